// The engine's conversions against glibc's on the same inputs, and one whole
// command on an in-memory field store.
//
//   ParseNumber  vs strtold            on field texts
//   FormatPrice  vs snprintf("%.15Lg") on the same values
//   FormatTotal  vs snprintf("%.2Lf")  on the same values
//   FormatProfit vs snprintf("%.2Lf")  on the same values
//   FindZero     on an in-memory field store
//   Position     every figure of a position of 1,000 purchases, as one
//                keystroke in the purchases list recomputes them; its cost
//                alone
//   HowManyToBuy on that position, for a target far below its average
//                and one just below it
//   Holding      every figure of a holding of 1,000 rows of every kind,
//                as one keystroke in the list recomputes them, and of
//                300,000 rows, as many as a hostile file can hold
//
// The goal: the engine's conversions at least as fast as glibc's, which they
// pass by a wide margin; a command takes about a microsecond, so the code
// stays plain rather than chasing the last factor. After the usual table, a
// summary prints glibc time / engine time for every pair (>= 1.00 meets the
// goal). glibc runs in the "C" locale.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tallymint/calc.h"
#include "tallymint/holding.h"
#include "tallymint/position.h"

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
  std::string ReadField(tallymint::Field f) const override {
    return texts_[static_cast<std::size_t>(f)];
  }
  void WriteField(tallymint::Field f, const std::string& text) override {
    texts_[static_cast<std::size_t>(f)] = text;
  }
  void Set(tallymint::Field f, const char* text) {
    texts_[static_cast<std::size_t>(f)] = std::string(text);
  }

 private:
  std::array<std::string, tallymint::kAllFields.size()> texts_;
};

// The break-even of the ordinary trade, without fees (the fee factor's path)
// or with a 50-baht minimum and the exchange's 0.007 %.
void BM_FindZero(benchmark::State& state, const char* minimum, const char* fee,
                 const char* expected) {
  using tallymint::Field;
  ArrayFields fields;
  fields.Set(Field::BuyUnit, "1000");
  fields.Set(Field::BuyPrice, "10.00");
  fields.Set(Field::BuyCom, "0.2");
  fields.Set(Field::BuyTax, "7");
  fields.Set(Field::SellUnit, "1000");
  fields.Set(Field::SellCom, "0.2");
  fields.Set(Field::SellTax, "7");
  fields.Set(Field::MinCom, minimum);
  fields.Set(Field::MarketFee, fee);
  for (auto _ : state) {
    tallymint::FindZero(fields);
    benchmark::ClobberMemory();
  }
  if (fields.ReadField(Field::SellPrice).rfind(expected, 0) != 0)
    state.SkipWithError("wrong break-even price");
}

// The rates of a Thai online account, with the given minimum and exchange
// fees.
ArrayFields AccountFields(const char* minimum, const char* fee) {
  using tallymint::Field;
  ArrayFields fields;
  for (const Field side : {Field::BuyCom, Field::SellCom}) fields.Set(side, "0.15");
  for (const Field side : {Field::BuyTax, Field::SellTax}) fields.Set(side, "7");
  fields.Set(Field::MinCom, minimum);
  fields.Set(Field::MarketFee, fee);
  return fields;
}

// A position of 1,000 purchases, three to a trading day, prices stepping
// down from 24.00 as when averaging down.
struct PositionInputs {
  ArrayFields fields;
  std::vector<tallymint::HoldingRow> purchases;

  PositionInputs(const char* minimum, const char* fee) : fields(AccountFields(minimum, fee)) {
    for (int k = 0; k < 1000; ++k) {
      const std::string price = std::to_string(24 - k / 100) + "." + std::to_string(k % 10) + "0";
      purchases.push_back({std::to_string(100 + k % 7 * 100), price, k % 3 != 0});
    }
  }
};

// Every figure of the position, from the texts, as one keystroke in the
// purchases list recomputes them: its cost, both averages, the break-even,
// the tradable break-even and how many to buy.
void BM_Position(benchmark::State& state, const char* minimum, const char* fee) {
  const PositionInputs in(minimum, fee);
  for (auto _ : state) {
    const tallymint::Position position(in.purchases, in.fields);
    benchmark::DoNotOptimize(position.AverageCost());
    benchmark::DoNotOptimize(position.GrossAverage());
    benchmark::DoNotOptimize(tallymint::BreakEvenOfPosition(position, in.fields));
    benchmark::DoNotOptimize(tallymint::TradableBreakEven(position, in.fields));
    benchmark::DoNotOptimize(tallymint::HowManyToBuy(position, "14.00", "18.00"));
  }
  const tallymint::Position position(in.purchases, in.fields);
  if (tallymint::HowManyToBuy(position, "14.00", "18.00").outcome !=
      tallymint::TopUp::Outcome::Reachable)
    state.SkipWithError("the target should be reachable");
}

// The position's cost alone: every purchase read from its texts, the days
// summed with their charges.
void BM_PositionCost(benchmark::State& state, const char* minimum, const char* fee) {
  const PositionInputs in(minimum, fee);
  for (auto _ : state) {
    const tallymint::Position position(in.purchases, in.fields);
    benchmark::DoNotOptimize(position.Cost());
  }
}

// How many shares at 14.00 bring the average cost down to the target, on a
// position already worked out: far below the average (thousands of lots,
// on the rate's line) or just below it (one lot, where the minimum's charge
// per share decides).
void BM_HowManyToBuy(benchmark::State& state, const char* minimum, const char* fee,
                     bool justBelow) {
  const PositionInputs in(minimum, fee);
  const tallymint::Position position(in.purchases, in.fields);
  const std::string target =
      justBelow ? tallymint::FormatPrice(position.AverageCost() - 1e-4) : std::string("18.00");
  tallymint::TopUp answer;
  for (auto _ : state) {
    answer = tallymint::HowManyToBuy(position, "14.00", target);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["shares"] = static_cast<double>(answer.shares);
  if (answer.outcome != tallymint::TopUp::Outcome::Reachable)
    state.SkipWithError("the target should be reachable");
}

// A holding of this many rows, ten to a round: two purchases on one day,
// two sales on one day, a dividend, a purchase, a sale, rights, free shares
// and a sale, prices stepping down from 24.00 every ten rounds, with the
// rates of a Thai online account, the minimum and the exchange's fees. Each
// round adds 850 shares, so no sale is beyond the holding. In 1,000 rows the
// dividends pay back part of the cost, in 300,000 all of it.
struct HoldingInputs {
  ArrayFields fields = AccountFields("50", "0.007");
  std::vector<tallymint::HoldingRow> rows;

  explicit HoldingInputs(std::size_t count) {
    using tallymint::RowKind;
    struct Step {
      RowKind kind;
      const char* quantity;
      const char* satang;  // after the round's baht
      bool sameDay;
    };
    static const Step kRound[] = {
        {RowKind::Buy, "1000", "00", false}, {RowKind::Buy, "500", "10", true},
        {RowKind::Sell, "300", "50", false}, {RowKind::Sell, "200", "60", true},
        {RowKind::Dividend, "", "", false},  {RowKind::Buy, "400", "20", false},
        {RowKind::Sell, "600", "40", false}, {RowKind::Rights, "100", "", false},
        {RowKind::Free, "50", "", false},    {RowKind::Sell, "100", "30", false},
    };
    rows.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
      const Step& step = kRound[k % std::size(kRound)];
      const std::string baht = std::to_string(24 - k / 100 % 10);
      std::string price = baht + "." + step.satang;
      if (step.kind == RowKind::Dividend) price = "0.25";
      if (step.kind == RowKind::Rights) price = "12.00";
      if (step.kind == RowKind::Free) price = "";
      rows.push_back({step.quantity, price, step.sameDay, step.kind});
    }
  }
};

// Every figure of the holding from the texts: each row's, the shares held
// with their averages, break-evens and how many to buy, the realised profit,
// the dividends and the break-evens after them.
void BM_Holding(benchmark::State& state, std::size_t count) {
  const HoldingInputs in(count);
  const tallymint::FieldAccess& fields = in.fields;
  std::size_t rowsWorked = 0;
  for (auto _ : state) {
    const tallymint::Holding holding(in.rows, fields, "10");
    const tallymint::Position held = holding.Held();
    benchmark::DoNotOptimize(held.AverageCost());
    benchmark::DoNotOptimize(held.GrossAverage());
    benchmark::DoNotOptimize(tallymint::BreakEvenOfPosition(held, fields));
    benchmark::DoNotOptimize(tallymint::TradableBreakEven(held, fields));
    benchmark::DoNotOptimize(tallymint::HowManyToBuy(held, "14.00", "18.00"));
    benchmark::DoNotOptimize(holding.RealisedProfit());
    benchmark::DoNotOptimize(holding.NetDividends());
    benchmark::DoNotOptimize(holding.AverageAfterDividends());
    const std::optional<tallymint::Position> afterDividends = holding.HeldAfterDividends();
    if (afterDividends) {
      benchmark::DoNotOptimize(tallymint::BreakEvenOfPosition(*afterDividends, fields));
      benchmark::DoNotOptimize(tallymint::TradableBreakEven(*afterDividends, fields));
    }
    rowsWorked = holding.Rows().size();
  }
  // What the holding keeps for the window: one result per row.
  state.counters["result bytes"] = static_cast<double>(rowsWorked * sizeof(tallymint::RowResult));
  const tallymint::Holding holding(in.rows, fields, "10");
  if (holding.Fault()) return state.SkipWithError("every row should be worked out");
  state.counters["paid back"] = holding.PaidBackByDividends() ? 1 : 0;
}

constexpr double kGoal = 1.0;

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
    std::printf("\nglibc time / engine time on the same input (goal: >= %.2f)\n", kGoal);
    std::printf("%-13s %-20s %10s %10s %7s\n", "conversion", "input", "engine ns", "glibc ns",
                "ratio");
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
      if (ratio < kGoal) ++below;
      std::printf("%-13s %-20s %10.1f %10.1f %6.2fx%s\n", op.c_str(), input.c_str(), engine,
                  glibc->second, ratio, ratio < kGoal ? "  below the goal" : "");
    }
    std::printf("%d pair(s) below the goal\n", below);
  }

 private:
  std::map<std::string, double> times_;
  std::vector<std::string> order_;  // in the order run
};

// Registers the benchmark "<op>/<who>/<input>"; who is "engine" or "glibc".
template <class... Args>
void Register(const char* op, const char* who, const char* input, Args&&... args) {
  const std::string name = std::string(op) + "/" + who + "/" + input;
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Unit(benchmark::kNanosecond);
}

void RegisterAll() {
  for (const ParseInput& in : kParseInputs) {
    Register("ParseNumber", "engine", in.label, BM_ParseNumber, std::string(in.text));
    Register("ParseNumber", "glibc", in.label, BM_Strtold, std::string(in.text));
  }
  for (const FormatInput& in : kFormatInputs) {
    Register("FormatPrice", "engine", in.label, BM_Format<tallymint::FormatPrice>, in.value);
    Register("FormatPrice", "glibc", in.label, BM_Snprintf, "%.15Lg", in.value);
  }
  for (const FormatInput& in : kFormatInputs) {
    Register("FormatTotal", "engine", in.label, BM_Format<tallymint::FormatTotal>, in.value);
    Register("FormatTotal", "glibc", in.label, BM_Snprintf, "%.2Lf", in.value);
    Register("FormatProfit", "engine", in.label, BM_Format<tallymint::FormatProfit>, in.value);
    Register("FormatProfit", "glibc", in.label, BM_Snprintf, "%.2Lf", in.value);
  }
  benchmark::RegisterBenchmark("FindZero/ordinary trade", BM_FindZero, "0", "0", "10.0428917884272")
      ->Unit(benchmark::kNanosecond);
  // (10,054.249 + 53.5) / (1 - 0.00007 x 1.07) / 1,000: the minimum's line.
  benchmark::RegisterBenchmark("FindZero/with the minimum and fees", BM_FindZero, "50", "0.007",
                               "10.1085")
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("Position/1000 purchases", BM_Position, "0", "0")
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Position/1000 purchases, minimum and fees", BM_Position, "50",
                               "0.007")
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Position/cost of 1000 purchases, minimum and fees", BM_PositionCost,
                               "50", "0.007")
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("HowManyToBuy/1000 purchases, target far below", BM_HowManyToBuy,
                               "50", "0.007", false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("HowManyToBuy/1000 purchases, target just below", BM_HowManyToBuy,
                               "50", "0.007", true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Holding/1000 rows of every kind, minimum and fees", BM_Holding,
                               std::size_t{1000})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Holding/300000 rows of every kind, minimum and fees", BM_Holding,
                               std::size_t{300000})
      ->Unit(benchmark::kMillisecond);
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
