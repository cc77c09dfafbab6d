// The engine's conversions against glibc's on the same inputs, and one whole
// command on an in-memory field store.
//
//   ParseNumber  vs strtold            on field texts
//   FormatPrice  vs snprintf("%.15Lg") on the same values
//   FormatTotal  vs snprintf("%.2Lf")  on the same values
//   FormatProfit vs snprintf("%.2Lf")  on the same values
//   FindZero     on an in-memory field store
//
// The project's goal: the engine's conversions at least twice as fast as
// glibc's. After the usual table, a summary prints glibc time / engine time
// for every pair (>= 2.00 meets the goal). glibc runs in the "C" locale.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tallymint/calc.h"

namespace {

using tallymint::Extended;

struct ParseInput {
  const char* label;
  const char* text;
};

const ParseInput kParseInputs[] = {
    {"short price", "10.50"},
    {"whole number", "1000"},
    {"rate", "0.2"},
    {"15-digit price", "10.0428917884272"},
    {"negative profit", "-10021.40"},
    {"19 digits", "1234567890123456789"},
    {"exponent small", "1.5E-5"},
    {"exponent large", "2.5E20"},
    {"exponent 1E300", "1E300"},
};

struct FormatInput {
  const char* label;
  Extended value;
};

const FormatInput kFormatInputs[] = {
    {"10.0428917884272", static_cast<Extended>(10.0428917884272)},
    {"10.5", 10.5L},
    {"1234.5", 1234.5L},
    {"2/3", static_cast<Extended>(2.0 / 3.0)},
    {"10021.4", static_cast<Extended>(10021.4)},
    {"-541.73", static_cast<Extended>(-541.73)},
    {"2062003264000", 2062003264000.0L},
    {"123456789012345.6", static_cast<Extended>(123456789012345.6)},
    {"1.5E-5", static_cast<Extended>(0.000015)},
    {"2.5E20", 2.5e20L},
};

void BM_ParseNumber(benchmark::State& state, std::string text) {
  for (auto _ : state) {
    std::string_view view = text;
    benchmark::DoNotOptimize(view);
    Extended v = tallymint::ParseNumber(view);
    benchmark::DoNotOptimize(v);
  }
}

void BM_Strtold(benchmark::State& state, std::string text) {
  for (auto _ : state) {
    const char* p = text.c_str();
    benchmark::DoNotOptimize(p);
    Extended v = std::strtold(p, nullptr);
    benchmark::DoNotOptimize(v);
  }
}

template <std::string (*Format)(Extended)>
void BM_Format(benchmark::State& state, Extended value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string s = Format(value);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_Snprintf(benchmark::State& state, const char* format, Extended value) {
  char buffer[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer);
  }
}

class ArrayFields : public tallymint::FieldAccess {
 public:
  std::string ReadField(tallymint::Field f) const override { return texts_[static_cast<std::size_t>(f)]; }
  void WriteField(tallymint::Field f, const std::string& text) override {
    texts_[static_cast<std::size_t>(f)] = text;
  }
  void Set(tallymint::Field f, const char* text) { texts_[static_cast<std::size_t>(f)] = std::string(text); }

 private:
  std::array<std::string, 11> texts_;
};

void BM_FindZero(benchmark::State& state) {
  using tallymint::Field;
  ArrayFields fields;
  fields.Set(Field::BuyUnit, "1000");
  fields.Set(Field::BuyPrice, "10.00");
  fields.Set(Field::BuyCom, "0.2");
  fields.Set(Field::BuyTax, "7");
  fields.Set(Field::SellUnit, "1000");
  fields.Set(Field::SellCom, "0.2");
  fields.Set(Field::SellTax, "7");
  for (auto _ : state) {
    tallymint::FindZero(fields);
    benchmark::ClobberMemory();
  }
  if (fields.ReadField(Field::SellPrice) != "10.0428917884272") state.SkipWithError("wrong break-even price");
}

// Collects the time per iteration of every run and prints the ratios of the
// pairs "<op>/glibc/<input>" to "<op>/engine/<input>" at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (times_.find(name) == times_.end()) order_.push_back(name);
      times_[name] = run.GetAdjustedRealTime();  // nanoseconds: every benchmark sets kNanosecond
    }
  }

  void PrintRatios() const {
    std::printf("\nglibc time / engine time on the same input (goal: >= 2.00)\n");
    std::printf("%-13s %-20s %10s %10s %7s\n", "conversion", "input", "engine ns", "glibc ns", "ratio");
    int below = 0;
    for (const std::string& name : order_) {
      const double engine = times_.at(name);
      const auto slash = name.find("/engine/");
      if (slash == std::string::npos) continue;
      const std::string op = name.substr(0, slash);
      const std::string input = name.substr(slash + 8);
      const auto glibc = times_.find(op + "/glibc/" + input);
      if (glibc == times_.end()) continue;
      const double ratio = glibc->second / engine;
      if (ratio < 2.0) ++below;
      std::printf("%-13s %-20s %10.1f %10.1f %6.2fx%s\n", op.c_str(), input.c_str(), engine, glibc->second,
                  ratio, ratio < 2.0 ? "  below the goal" : "");
    }
    std::printf("%d pair(s) below the goal\n", below);
  }

 private:
  std::map<std::string, double> times_;
  std::vector<std::string> order_;  // in the order run
};

void RegisterAll() {
  for (const ParseInput& in : kParseInputs) {
    benchmark::RegisterBenchmark((std::string("ParseNumber/engine/") + in.label).c_str(), BM_ParseNumber,
                                 std::string(in.text))
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("ParseNumber/glibc/") + in.label).c_str(), BM_Strtold,
                                 std::string(in.text))
        ->Unit(benchmark::kNanosecond);
  }
  for (const FormatInput& in : kFormatInputs) {
    benchmark::RegisterBenchmark((std::string("FormatPrice/engine/") + in.label).c_str(),
                                 BM_Format<tallymint::FormatPrice>, in.value)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("FormatPrice/glibc/") + in.label).c_str(), BM_Snprintf,
                                 "%.15Lg", in.value)
        ->Unit(benchmark::kNanosecond);
  }
  for (const FormatInput& in : kFormatInputs) {
    benchmark::RegisterBenchmark((std::string("FormatTotal/engine/") + in.label).c_str(),
                                 BM_Format<tallymint::FormatTotal>, in.value)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("FormatTotal/glibc/") + in.label).c_str(), BM_Snprintf,
                                 "%.2Lf", in.value)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("FormatProfit/engine/") + in.label).c_str(),
                                 BM_Format<tallymint::FormatProfit>, in.value)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark((std::string("FormatProfit/glibc/") + in.label).c_str(), BM_Snprintf,
                                 "%.2Lf", in.value)
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("FindZero/ordinary trade", BM_FindZero)->Unit(benchmark::kNanosecond);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
