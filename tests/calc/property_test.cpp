// Properties over many values that no single example shows:
//  - every text FormatPrice and FormatProfit produce reads back through
//    ParseNumber as the value it shows (same text when formatted again, and
//    the value the steps of "ParseNumber: value" give; the nearest extended
//    number in the common case);
//  - the three formats follow the documented digit-form steps (compared
//    with a plain model of those steps, tests/calc/reference_model.cpp);
//  - ParseNumber's common case is the nearest extended number (glibc's
//    strtold in the "C" locale is the reference).
// Deterministic pseudo-random sweeps, both separator settings.
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_fields.h"
#include "reference_model.h"
#include "tallymint/text.h"

namespace tallymint::testing {
namespace {

class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

 private:
  std::uint64_t s_;
};

// glibc's correctly rounded strtold, independent of the process locale.
Extended NearestExtended(const std::string& dotted) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtold_l(dotted.c_str(), nullptr, c_locale);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  if (from == to) return s;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

std::string Show(Extended v) {
  char b[80];
  std::snprintf(b, sizeof b, "%.21Lg (%La)", v, v);
  return b;
}

bool Same(Extended a, Extended b) { return a == b && std::signbit(a) == std::signbit(b); }

// Finite values across the whole double range and beyond, plus the
// shapes that matter for money: whole cents and half cents.
std::vector<Extended> SweepValues(std::uint64_t seed, int count, bool extended_too) {
  SplitMix rng(seed);
  std::vector<Extended> values;
  values.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(values.size()) < count) {
    switch (rng.Below(extended_too ? 6 : 5)) {
      case 0: {  // any finite double, by its bits
        std::uint64_t bits = rng.Next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
        break;
      }
      case 1: {  // a double of any decimal magnitude 1e-330 .. 1e330
        const int e = static_cast<int>(rng.Below(661)) - 330;
        const double m = 1.0 + static_cast<double>(rng.Next() >> 11) * 0x1p-53 * 9.0;
        double d = static_cast<double>(m * std::pow(10.0L, e));
        if (rng.Below(2)) d = -d;
        if (std::isfinite(d)) values.push_back(d);
        break;
      }
      case 2: {  // whole cents up to 10^16, as doubles
        const double cents = static_cast<double>(rng.Below(10000000000000000ull));
        values.push_back(static_cast<double>(cents / 100.0) * (rng.Below(2) ? -1 : 1));
        break;
      }
      case 3: {  // half cents: the rounding decision of the fixed formats
        const double cents = static_cast<double>(rng.Below(100000000000ull)) + 0.5;
        values.push_back(static_cast<double>(cents / 100.0));
        break;
      }
      case 4: {  // short decimals, as a user types prices: up to 6 digits, up to 4 decimals
        const std::uint64_t digits = rng.Below(1000000);
        const int decimals = static_cast<int>(rng.Below(5));
        values.push_back(static_cast<double>(static_cast<double>(digits) / std::pow(10.0, decimals)));
        break;
      }
      default: {  // any extended value with a decimal exponent within +-4900
        const int e = static_cast<int>(rng.Below(9801)) - 4900;
        volatile Extended m = 1.0L + static_cast<Extended>(rng.Next()) * 0x1p-64L * 9.0L;
        Extended v = m * std::pow(10.0L, static_cast<Extended>(e));
        if (std::isfinite(v) && v != 0) values.push_back(rng.Below(2) ? -v : v);
        break;
      }
    }
  }
  return values;
}

struct Problems {
  int count = 0;
  std::ostringstream first;
  void Add(const std::string& what) {
    if (++count <= 12) first << "  " << what << "\n";
  }
};

std::size_t SignificantDigits(const std::string& text) {
  std::size_t n = 0;
  bool leading = true;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}

void CheckReadBack(const char* format_name, std::string (*format)(Extended), Extended v,
                   const model::ModelSeparators& seps, Problems& problems) {
  const std::string text = format(v);
  Extended w = 0;
  try {
    w = ParseNumber(text);
  } catch (const Failure& f) {
    problems.Add(std::string(format_name) + "(" + Show(v) + ") = \"" + text + "\" does not read back: " +
                 f.Message());
    return;
  }
  const std::string again = format(w);
  if (again != text) {
    problems.Add(std::string(format_name) + "(" + Show(v) + ") = \"" + text + "\" reads as " + Show(w) +
                 " which formats as \"" + again + "\"");
  }
  const auto by_steps = model::Parse(text, seps);
  if (!by_steps || !Same(w, *by_steps)) {
    problems.Add("ParseNumber(\"" + text + "\") = " + Show(w) + ", the value steps give " +
                 (by_steps ? Show(*by_steps) : std::string("invalid")));
  }
  // The common case: no exponent, at most 19 significant digits (and the
  // formats never write more than 27 decimals): the nearest extended number.
  if (text.find('E') == std::string::npos && SignificantDigits(text) <= 19) {
    const Extended nearest = NearestExtended(Replace(text, seps.decimal, "."));
    if (!Same(w, nearest) && !(w == 0 && nearest == 0)) {
      problems.Add("ParseNumber(\"" + text + "\") = " + Show(w) + ", nearest is " + Show(nearest));
    }
  }
}

struct SepCase {
  const char* name;
  Separators engine;
  model::ModelSeparators model;
};

void PrintTo(const SepCase& c, std::ostream* os) { *os << c.name; }

class FormatProperty : public CalcTest, public ::testing::WithParamInterface<SepCase> {};

TEST_P(FormatProperty, PriceAndProfitTextsReadBackAsTheValueTheyShow) {
  SetSeparators(GetParam().engine);
  const model::ModelSeparators& seps = GetParam().model;
  Problems problems;
  for (Extended v : SweepValues(20240601, 30000, false)) {
    CheckReadBack("FormatPrice", &FormatPrice, v, seps, problems);
    CheckReadBack("FormatProfit", &FormatProfit, v, seps, problems);
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

TEST_P(FormatProperty, ExtendedValuesReadBackToo) {
  SetSeparators(GetParam().engine);
  const model::ModelSeparators& seps = GetParam().model;
  Problems problems;
  SplitMix rng(77);
  for (int i = 0; i < 20000; ++i) {
    const int e = static_cast<int>(rng.Below(9801)) - 4900;
    volatile Extended m = 1.0L + static_cast<Extended>(rng.Next()) * 0x1p-64L * 9.0L;
    const Extended v = m * std::pow(10.0L, static_cast<Extended>(e));
    if (!std::isfinite(v) || v == 0) continue;
    CheckReadBack("FormatPrice", &FormatPrice, v, seps, problems);
    CheckReadBack("FormatProfit", &FormatProfit, v, seps, problems);
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

TEST_P(FormatProperty, FormatsFollowTheDigitFormSteps) {
  SetSeparators(GetParam().engine);
  const model::ModelSeparators& seps = GetParam().model;
  Problems problems;
  for (Extended v : SweepValues(99, 30000, true)) {
    const std::string total = FormatTotal(v);
    const std::string profit = FormatProfit(v);
    const std::string price = FormatPrice(v);
    if (total != model::Total(v, seps)) {
      problems.Add("FormatTotal(" + Show(v) + ") = \"" + total + "\", steps give \"" + model::Total(v, seps) + "\"");
    }
    if (profit != model::Profit(v, seps)) {
      problems.Add("FormatProfit(" + Show(v) + ") = \"" + profit + "\", steps give \"" +
                   model::Profit(v, seps) + "\"");
    }
    if (price != model::Price(v, seps)) {
      problems.Add("FormatPrice(" + Show(v) + ") = \"" + price + "\", steps give \"" + model::Price(v, seps) + "\"");
    }
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

INSTANTIATE_TEST_SUITE_P(
    Separators, FormatProperty,
    ::testing::Values(SepCase{"PointComma", {U'.', U','}, {".", ","}},
                      SepCase{"CommaPoint", {U',', U'.'}, {",", "."}},
                      SepCase{"ArabicNarrowSpace", {U'\u066B', U'\u202F'}, {"\xD9\xAB", "\xE2\x80\xAF"}}),
    [](const ::testing::TestParamInfo<SepCase>& info) { return std::string(info.param.name); });

// The model itself reproduces the worked examples, so that a disagreement
// above points at the engine rather than at the model.
TEST(ReferenceModel, ReproducesTheWorkedExamples) {
  const model::ModelSeparators s;
  EXPECT_EQ(model::Total(1234.5L, s), "1,234.50");
  EXPECT_EQ(model::Profit(-1234.5L, s), "-1234.50");
  EXPECT_EQ(model::Price(static_cast<Extended>(2.0 / 3.0), s), "0.666666666666667");
  EXPECT_EQ(model::Total(static_cast<Extended>(2.675), s), "2.67");
  EXPECT_EQ(model::Raw(static_cast<Extended>(2.675)).digits, "267499999999999982");
  EXPECT_EQ(model::Total(static_cast<Extended>(-0.005), s), "-0.01");
  EXPECT_EQ(model::Profit(static_cast<Extended>(-0.004), s), "0.00");
  EXPECT_EQ(model::Total(static_cast<Extended>(123456789012345.6), s), "123,456,789,012,345.59");
  EXPECT_EQ(model::Price(static_cast<Extended>(123456789012345.6), s), "123456789012346");
  EXPECT_EQ(model::Total(1e15L, s), "1,000,000,000,000,000.00");
  EXPECT_EQ(model::Price(1e15L, s), "1E15");
  EXPECT_EQ(model::Profit(1e18L, s), "1E18");
  EXPECT_EQ(model::Price(2.5e20L, s), "2.5E20");
  EXPECT_EQ(model::Price(static_cast<Extended>(0.0001), s), "0.0001");
  EXPECT_EQ(model::Price(static_cast<Extended>(0.000015), s), "1.5E-5");
  EXPECT_EQ(model::Price(static_cast<Extended>(-1e-10), s), "-1E-10");
  EXPECT_EQ(model::Price(999999999999999.5L, s), "1E15");
  EXPECT_EQ(model::Total(999999999999999.5L, s), "999,999,999,999,999.50");
  EXPECT_EQ(model::Price(0.0L, s), "0");
  EXPECT_EQ(model::Profit(-0.0L, s), "0.00");
  EXPECT_EQ(model::Total(static_cast<Extended>(DBL_MAX), s), "1.79769313486231571E308");
  const model::ModelSeparators comma{",", "."};
  EXPECT_EQ(model::Total(1234.5L, comma), "1.234,50");
  EXPECT_EQ(model::Profit(1234.5L, comma), "1234,50");
  EXPECT_EQ(model::Price(1234.5L, comma), "1234,5");
  EXPECT_EQ(*model::Parse(" 12.5 ", s), 12.5L);
  EXPECT_FALSE(model::Parse("1E5000", s).has_value());
  EXPECT_FALSE(model::Parse("1E4933", s).has_value());
  EXPECT_FALSE(model::Parse("2E4932", s).has_value());
  EXPECT_TRUE(model::Parse("1E0500", s).has_value());
  EXPECT_FALSE(model::Parse("\t5", s).has_value());
  EXPECT_EQ(*model::Parse("1E4932", s), 1e4932L);
}

// The common case of ParseNumber: a text of at most 19 significant digits,
// at most 27 decimals and no exponent reads as the nearest extended number.
TEST_F(CalcTest, ParseCommonCaseIsNearest) {
  SplitMix rng(4242);
  Problems problems;
  for (int i = 0; i < 50000; ++i) {
    const int digits = 1 + static_cast<int>(rng.Below(19));
    std::string d;
    for (int k = 0; k < digits; ++k) d += static_cast<char>('0' + rng.Below(10));
    const int decimals = static_cast<int>(rng.Below(28));
    std::string text;
    if (decimals >= digits) {
      text = "0." + std::string(static_cast<std::size_t>(decimals - digits), '0') + d;
    } else {
      text = d.substr(0, d.size() - static_cast<std::size_t>(decimals));
      if (decimals > 0) text += "." + d.substr(d.size() - static_cast<std::size_t>(decimals));
    }
    if (rng.Below(4) == 0) text = "-" + text;
    Extended got = 0;
    try {
      got = ParseNumber(text);
    } catch (const Failure& f) {
      problems.Add("\"" + text + "\" refused: " + f.Message());
      continue;
    }
    const Extended nearest = NearestExtended(text);
    if (!Same(got, nearest)) problems.Add("\"" + text + "\" = " + Show(got) + ", nearest " + Show(nearest));
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

// Texts with exponents and long mantissas: the value the steps give, bit for bit.
TEST_F(CalcTest, ParseFollowsTheValueSteps) {
  SplitMix rng(515);
  Problems problems;
  const model::ModelSeparators seps;
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    const int lead = static_cast<int>(rng.Below(30));
    for (int k = 0; k < lead; ++k) text += static_cast<char>('0' + rng.Below(10));
    if (rng.Below(2)) {
      text += '.';
      const int frac = static_cast<int>(rng.Below(30));
      for (int k = 0; k < frac; ++k) text += static_cast<char>('0' + rng.Below(10));
    }
    if (text.empty()) text = "7";
    if (rng.Below(4)) {
      text += rng.Below(2) ? 'E' : 'e';
      const std::uint64_t sign = rng.Below(3);
      if (sign == 1) text += '-';
      if (sign == 2) text += '+';
      text += std::to_string(rng.Below(5000));
    }
    if (rng.Below(3) == 0) text = "-" + text;
    const auto expected = model::Parse(text, seps);
    try {
      const Extended got = ParseNumber(text);
      if (!expected) {
        problems.Add("\"" + text + "\" accepted as " + Show(got) + ", steps say invalid");
      } else if (!Same(got, *expected)) {
        problems.Add("\"" + text + "\" = " + Show(got) + ", steps give " + Show(*expected));
      }
    } catch (const EConvertError& e) {
      if (expected) problems.Add("\"" + text + "\" refused, steps give " + Show(*expected));
      if (e.Message() != NotValid(text)) problems.Add("message for \"" + text + "\": " + e.Message());
    }
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

}  // namespace
}  // namespace tallymint::testing
