// Properties over many values that no single example shows:
//  - every text FormatPrice and FormatProfit produce reads back through
//    ParseNumber as the value it shows (same text when formatted again, and
//    the value the steps of docs/number-model.md, 2.2 give; the nearest
//    extended number in the common case);
//  - the three formats follow the digit-form, rounding and layout steps of
//    docs/number-model.md, 3.1 to 3.5 (compared with a plain model of those
//    steps, tests/calc/reference_model.cpp);
//  - ParseNumber's common case is the nearest extended number (glibc's
//    strtold in the "C" locale is the reference).
// Deterministic pseudo-random sweeps under several separator pairs: blanks,
// signs and the exponent letter as decimal separator, and multi-byte ones.
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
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

// A written text with its decimal separator, the first after the sign, as
// "." for strtold.
std::string Dotted(std::string text, const std::string& decimal) {
  const std::size_t at = text.find(decimal, text.starts_with('-') ? 1 : 0);
  if (at != std::string::npos) text.replace(at, decimal.size(), ".");
  return text;
}

// One way of drawing a value; nothing when the draw is not finite or is
// zero.
using Shape = std::optional<Extended> (*)(SplitMix&);

std::optional<Extended> FiniteNonzero(Extended v) {
  if (!std::isfinite(v) || v == 0) return std::nullopt;
  return v;
}

// Any double, by its bits.
std::optional<Extended> AnyDouble(SplitMix& rng) {
  const std::uint64_t bits = rng.Next();
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return FiniteNonzero(d);
}

// A double of any decimal magnitude 1e-330 .. 1e330.
std::optional<Extended> DoubleOfAnyMagnitude(SplitMix& rng) {
  const int e = static_cast<int>(rng.Below(661)) - 330;
  const double m = 1.0 + static_cast<double>(rng.Next() >> 11) * 0x1p-53 * 9.0;
  const double d = static_cast<double>(m * std::pow(10.0L, e));
  return FiniteNonzero(rng.Below(2) ? -d : d);
}

// Whole cents up to 10^16, as doubles.
std::optional<Extended> WholeCents(SplitMix& rng) {
  const double cents = static_cast<double>(rng.Below(10000000000000000ull));
  return static_cast<double>(cents / 100.0) * (rng.Below(2) ? -1 : 1);
}

// Half cents: the rounding decision of the fixed formats.
std::optional<Extended> HalfCents(SplitMix& rng) {
  const double cents = static_cast<double>(rng.Below(100000000000ull)) + 0.5;
  return static_cast<double>(cents / 100.0);
}

// Short decimals, as a user types prices: up to 6 digits, up to 4 decimals.
std::optional<Extended> TypedPrice(SplitMix& rng) {
  const std::uint64_t digits = rng.Below(1000000);
  const int decimals = static_cast<int>(rng.Below(5));
  return static_cast<double>(static_cast<double>(digits) / std::pow(10.0, decimals));
}

// Any extended value with a decimal exponent within +-4900.
std::optional<Extended> AnyExtended(SplitMix& rng) {
  const int e = static_cast<int>(rng.Below(9801)) - 4900;
  volatile Extended m = 1.0L + static_cast<Extended>(rng.Next()) * 0x1p-64L * 9.0L;
  const Extended v = m * std::pow(10.0L, static_cast<Extended>(e));
  return FiniteNonzero(rng.Below(2) ? -v : v);
}

// Values across the whole double range, and the shapes that matter for
// money: whole cents and half cents.
constexpr Shape kDoubleShapes[] = {AnyDouble, DoubleOfAnyMagnitude, WholeCents, HalfCents,
                                   TypedPrice};
constexpr Shape kExtendedShapes[] = {AnyExtended};
constexpr Shape kAllShapes[] = {AnyDouble, DoubleOfAnyMagnitude, WholeCents,
                                HalfCents, TypedPrice,           AnyExtended};

std::vector<Extended> SweepValues(std::uint64_t seed, std::size_t count,
                                  std::span<const Shape> shapes) {
  SplitMix rng(seed);
  std::vector<Extended> values;
  values.reserve(count);
  while (values.size() < count) {
    if (const auto v = shapes[rng.Below(shapes.size())](rng)) values.push_back(*v);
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

void CheckReadBack(const char* formatName, std::string (*format)(Extended), Extended v,
                   const model::ModelSeparators& seps, Problems& problems) {
  const std::string text = format(v);
  Extended w = 0;
  try {
    w = ParseNumber(text);
  } catch (const Failure& f) {
    problems.Add(std::string(formatName) + "(" + Show(v) + ") = \"" + text +
                 "\" does not read back: " + f.Message());
    return;
  }
  const std::string again = format(w);
  if (again != text) {
    problems.Add(std::string(formatName) + "(" + Show(v) + ") = \"" + text + "\" reads as " +
                 Show(w) + " which formats as \"" + again + "\"");
  }
  const auto byTheSteps = model::Parse(text, seps);
  if (!byTheSteps || !SameExtended(w, *byTheSteps)) {
    problems.Add("ParseNumber(\"" + text + "\") = " + Show(w) + ", the value steps give " +
                 (byTheSteps ? Show(*byTheSteps) : std::string("invalid")));
  }
  // The common case: no exponent, at most 19 significant digits (and the
  // formats never write more than 27 decimals): the nearest extended number.
  if (text.find('E') == std::string::npos && SignificantDigits(text) <= 19) {
    const Extended nearest = NearestExtended(Dotted(text, seps.decimal));
    if (!SameExtended(w, nearest) && !(w == 0 && nearest == 0)) {
      problems.Add("ParseNumber(\"" + text + "\") = " + Show(w) + ", nearest is " + Show(nearest));
    }
  }
}

struct SepCase {
  const char* name;
  Separators separators;
};

void PrintTo(const SepCase& c, std::ostream* os) { *os << c.name; }
std::string SepCaseName(const ::testing::TestParamInfo<SepCase>& info) { return info.param.name; }

// Separators of one to four UTF-8 bytes, two sharing their lead bytes.
const SepCase kSeparators[] = {
    {"PointComma", {U'.', U','}},
    {"CommaPoint", {U',', U'.'}},
    {"ArabicNarrowSpace", {U'\u066B', U'\u202F'}},
    {"SharedLeadBytes", {U'\u2008', U'\u202F'}},
    {"FourBytes", {U'\U0001D7CE', U'\U0001F4B0'}},
};

// The engine and the model under the same separators.
class SeparatorProperty : public CalcTest, public ::testing::WithParamInterface<SepCase> {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    const Separators& separators = GetParam().separators;
    ASSERT_TRUE(SetSeparators(separators));
    seps_ = {model::Utf8(separators.decimal), model::Utf8(separators.thousands)};
  }
  const model::ModelSeparators& ModelSeps() const { return seps_; }

 private:
  model::ModelSeparators seps_;
};

class ReadBack : public SeparatorProperty {};

TEST_P(ReadBack, PriceAndProfitTextsReadBackAsTheValueTheyShow) {
  Problems problems;
  for (const auto& sweep :
       {SweepValues(20240601, 30000, kDoubleShapes), SweepValues(77, 20000, kExtendedShapes)}) {
    for (Extended v : sweep) {
      CheckReadBack("FormatPrice", &FormatPrice, v, ModelSeps(), problems);
      CheckReadBack("FormatProfit", &FormatProfit, v, ModelSeps(), problems);
    }
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

INSTANTIATE_TEST_SUITE_P(Separators, ReadBack, ::testing::ValuesIn(kSeparators), SepCaseName);

class FollowsTheSteps : public SeparatorProperty {};

TEST_P(FollowsTheSteps, FormatsFollowTheDigitFormSteps) {
  Problems problems;
  for (Extended v : SweepValues(99, 30000, kAllShapes)) {
    const std::string total = FormatTotal(v);
    const std::string profit = FormatProfit(v);
    const std::string price = FormatPrice(v);
    if (total != model::Total(v, ModelSeps())) {
      problems.Add("FormatTotal(" + Show(v) + ") = \"" + total + "\", steps give \"" +
                   model::Total(v, ModelSeps()) + "\"");
    }
    if (profit != model::Profit(v, ModelSeps())) {
      problems.Add("FormatProfit(" + Show(v) + ") = \"" + profit + "\", steps give \"" +
                   model::Profit(v, ModelSeps()) + "\"");
    }
    if (price != model::Price(v, ModelSeps())) {
      problems.Add("FormatPrice(" + Show(v) + ") = \"" + price + "\", steps give \"" +
                   model::Price(v, ModelSeps()) + "\"");
    }
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

std::string Digits(SplitMix& rng, std::uint64_t most) {
  std::string digits(rng.Below(most + 1), '0');
  for (char& d : digits) d = static_cast<char>('0' + rng.Below(10));
  return digits;
}

// Blanks, a sign, a mantissa with the separator, an exponent and blanks,
// each part perhaps missing, so that a separator that is also a blank, a
// sign or the exponent letter meets them.
std::string NumberShapedText(SplitMix& rng, const std::string& separator) {
  std::string text(rng.Below(4) == 0 ? 1 + rng.Below(2) : 0, ' ');
  if (const std::uint64_t sign = rng.Below(4); sign > 1) text += sign == 2 ? '-' : '+';
  std::string mantissa = Digits(rng, 29);
  if (rng.Below(2)) mantissa += separator + Digits(rng, 29);
  text += mantissa.empty() ? "7" : mantissa;
  if (rng.Below(4)) {
    text += rng.Below(2) ? 'E' : 'e';
    if (const std::uint64_t sign = rng.Below(3); sign > 0) text += sign == 1 ? '-' : '+';
    text += std::to_string(rng.Below(5000));
  }
  return text + std::string(rng.Below(4) == 0 ? 1 + rng.Below(2) : 0, ' ');
}

// Texts with blanks, signs, exponents and long mantissas: the value the steps
// give, bit for bit, or invalid as they say.
TEST_P(FollowsTheSteps, ParseFollowsTheValueSteps) {
  SplitMix rng(515);
  Problems problems;
  for (int i = 0; i < 30000; ++i) {
    const std::string text = NumberShapedText(rng, ModelSeps().decimal);
    const auto expected = model::Parse(text, ModelSeps());
    try {
      const Extended got = ParseNumber(text);
      if (!expected) {
        problems.Add("\"" + text + "\" accepted as " + Show(got) + ", steps say invalid");
      } else if (!SameExtended(got, *expected)) {
        problems.Add("\"" + text + "\" = " + Show(got) + ", steps give " + Show(*expected));
      }
    } catch (const EConvertError& e) {
      if (expected) problems.Add("\"" + text + "\" refused, steps give " + Show(*expected));
      if (e.Message() != NotValid(text))
        problems.Add("message for \"" + text + "\": " + e.Message());
    }
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

INSTANTIATE_TEST_SUITE_P(Separators, FollowsTheSteps, ::testing::ValuesIn(kSeparators),
                         SepCaseName);

// The model itself reproduces the cases of docs/number-model.md (2.4, 3.2,
// 3.7) that the worked examples (checked against the model in
// format_test.cpp) do not show, so that a disagreement above points at the
// engine rather than at the model.
TEST(ReferenceModel, ReproducesTheDocumentedCases) {
  const model::ModelSeparators s;
  EXPECT_EQ(model::Raw(static_cast<Extended>(2.675)).digits, "267499999999999982");
  EXPECT_EQ(model::Price(999999999999999.5L, s), "1E15");
  EXPECT_EQ(model::Total(999999999999999.5L, s), "999,999,999,999,999.50");
  EXPECT_EQ(model::Total(static_cast<Extended>(DBL_MAX), s), "1.79769313486231571E308");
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
    const std::string d =
        Digits(rng, 18) + static_cast<char>('0' + rng.Below(10));  // 1 to 19 digits
    const std::size_t decimals = rng.Below(28);
    const std::size_t whole = d.size() > decimals ? d.size() - decimals : 0;
    std::string text = whole > 0 ? d.substr(0, whole) : "0";
    if (decimals > 0) {
      text += '.';
      text.append(decimals > d.size() ? decimals - d.size() : 0, '0');  // zeros after the point
      text.append(d, whole);
    }
    if (rng.Below(4) == 0) text.insert(text.begin(), '-');
    Extended got = 0;
    try {
      got = ParseNumber(text);
    } catch (const Failure& f) {
      problems.Add("\"" + text + "\" refused: " + f.Message());
      continue;
    }
    const Extended nearest = NearestExtended(text);
    if (!SameExtended(got, nearest))
      problems.Add("\"" + text + "\" = " + Show(got) + ", nearest " + Show(nearest));
  }
  EXPECT_EQ(problems.count, 0) << problems.first.str();
}

}  // namespace
}  // namespace tallymint::testing
