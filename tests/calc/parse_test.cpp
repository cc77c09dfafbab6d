// ParseNumber (docs/number-model.md, section 2): the examples table, the
// edge cases, the exact failure message, other separators and very long texts.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "reference_model.h"
#include "tallymint/text.h"

namespace tallymint::testing {
namespace {

// Expects ParseNumber to fail with EConvertError quoting the whole text.
void ExpectInvalid(const std::string& text) {
  SCOPED_TRACE("text: [" + text.substr(0, 80) + "]");
  ExpectFailure([&] { ParseNumber(text); }, "EConvertError", NotValid(text));
}

struct ValidRow {
  const char* text;
  Extended value;
};

void PrintTo(const ValidRow& r, std::ostream* os) { *os << "[" << r.text << "]"; }

class ParseValid : public CalcTest, public ::testing::WithParamInterface<ValidRow> {};

TEST_P(ParseValid, Value) {
  const ValidRow& row = GetParam();
  SCOPED_TRACE(std::string("text: [") + row.text + "]");
  Extended got = 0;
  ASSERT_NO_THROW(got = ParseNumber(row.text));
  EXPECT_TRUE(SameExtended(got, row.value));
}

// The ParseNumber examples of docs/number-model.md, 2.4, and further edge
// cases; the common case of 2.2 (at most 19 significant digits, at most 27
// decimals, no exponent) gives the extended number nearest to the decimal
// value, which is the long double literal.
INSTANTIATE_TEST_SUITE_P(
    Examples, ParseValid,
    ::testing::Values(ValidRow{" 12.5 ", 12.5L}, ValidRow{"+3", 3.0L}, ValidRow{"-0.5", -0.5L},
                      ValidRow{"1e3", 1000.0L}, ValidRow{"1E+3", 1000.0L}, ValidRow{"5.", 5.0L},
                      ValidRow{".5", 0.5L}, ValidRow{"1E", 1.0L}, ValidRow{"1e-", 1.0L},
                      ValidRow{".", 0.0L}, ValidRow{"-0", -0.0L}, ValidRow{"-.", -0.0L},
                      ValidRow{"+0", 0.0L}, ValidRow{"1E4932", 1e4932L}, ValidRow{"1E-4999", 0.0L},
                      ValidRow{"0.2", 0.2L}, ValidRow{"12.75", 12.75L}, ValidRow{"10.00", 10.0L},
                      ValidRow{"1000", 1000.0L}, ValidRow{"10.0428917884272", 10.0428917884272L},
                      ValidRow{"-10021.4", -10021.4L}, ValidRow{"456.13", 456.13L},
                      ValidRow{"9223372036854775807", 9223372036854775807.0L},
                      ValidRow{"1844674407370955161.5", 1844674407370955161.5L},
                      ValidRow{"0.000000000000000000000000001", 1e-27L},
                      ValidRow{"   -7   ", -7.0L}, ValidRow{"007", 7.0L},
                      ValidRow{"1E-00000000000001", 0.1L}, ValidRow{"0E4999", 0.0L},
                      ValidRow{"-0E4999", -0.0L}, ValidRow{"0e-4999", 0.0L}, ValidRow{"5e0", 5.0L},
                      ValidRow{"2.5E20", 2.5e20L}, ValidRow{"1.5E-5", 1.5e-5L},
                      ValidRow{".E5", 0.0L}, ValidRow{"-.e-7", -0.0L}, ValidRow{"1E15", 1e15L},
                      ValidRow{"1E18", 1e18L}, ValidRow{"-1E-10", -1e-10L}));

// Each text is valid and reads bit for bit as the reference model's steps give.
void ExpectParsedAsTheModelDoes(std::initializer_list<const char*> texts) {
  const model::ModelSeparators seps;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Extended got = 0;
    ASSERT_NO_THROW(got = ParseNumber(text));
    auto expected = model::Parse(text, seps);
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(SameExtended(got, *expected));
  }
}

// "1E500" reads as 10^500 by the value steps (docs/number-model.md, 2.2):
// 10^20 x (nearest 10^480), rounded.
TEST_F(CalcTest, ParseHugeExponentsFollowTheScalingSteps) {
  ExpectParsedAsTheModelDoes({"1E500", "1E0500", "1e499", "1E4932", "1E-4932", "1E-4950", "3E-4951",
                              "1E-4951", "1.18973149535723E4932", "9.9E-4940", "1E-4998", "1.5E300",
                              "123456789E-350", "1E4931", "-1E4932"});
  // And close to the exact value: within a few units in the last place.
  Extended v = ParseNumber("1E500");
  EXPECT_NEAR(static_cast<double>(v / 1e500L), 1.0, 1e-17);
  EXPECT_TRUE(SameExtended(ParseNumber("1E-4999"), 0.0L));
  EXPECT_TRUE(SameExtended(ParseNumber("-1E-4999"), -0.0L));
}

class ParseInvalid : public CalcTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ParseInvalid, FailsQuotingTheWholeText) { ExpectInvalid(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, ParseInvalid,
                         ::testing::Values("", "   ", "1,234", "12 5", "- 5", "5-", "E5", "+",
                                           "1E5000", "0E5000", "1E4933", "\t5", "2E4932", "-1E4933",
                                           "1E4999", "-", "e", "E", "+-1", "--1", "++1", "1..2",
                                           "1.2.3", "0x10", "inf", "-inf", "nan", "NaN", "Infinity",
                                           "1e5e5", "1E+-5", "1E 5", "5\t", "\n5", "5\n", " 5 x",
                                           "1 000", "10,50", "1,000", "1_000", "1E5.5", "1E500 0",
                                           "1e0500 0", "abc",
                                           "\xD9\xA1",      // ARABIC-INDIC DIGIT ONE
                                           "\xEF\xBC\x95",  // FULLWIDTH DIGIT FIVE
                                           "\xE0\xB9\x95",  // THAI DIGIT FIVE
                                           "1\xC2\xA0",
                                           "\xC2\xA0"
                                           "1",  // no-break space is not a blank
                                           "5\xD9\xAB"
                                           "5",  // U+066B while "." is the separator
                                           "1\xE2\x80\xAF"
                                           "000"));  // U+202F while "," is the separator

// The message written out in full, once; the other texts go through NotValid.
TEST_F(CalcTest, ParseMessageQuotesTheTextAsTyped) {
  ExpectFailure([] { ParseNumber("  1,234\t"); }, "EConvertError",
                "'  1,234\t' is not a valid floating point value");
}

// A text with an embedded NUL is quoted whole, past the NUL.
TEST_F(CalcTest, ParseEmbeddedNul) {
  ExpectInvalid(
      std::string("5\0"
                  "5",
                  3));
}

// "1,234" is invalid while "," is the thousands separator; with "," as
// decimal separator it reads as 1.234, and "1.234" is invalid.
TEST_F(CalcTest, ParseCommaDecimal) {
  SetSeparators({U',', U'.'});
  EXPECT_TRUE(SameExtended(ParseNumber("1,234"), 1.234L));
  EXPECT_TRUE(SameExtended(ParseNumber("10,0428917884272"), 10.0428917884272L));
  EXPECT_TRUE(SameExtended(ParseNumber("-,5"), -0.5L));
  EXPECT_TRUE(SameExtended(ParseNumber(","), 0.0L));
  EXPECT_TRUE(SameExtended(ParseNumber("1,5E-5"), ParseNumber("15E-6")));
  ExpectInvalid("1.234");
  ExpectInvalid("12.5");
  ExpectInvalid("1.234,5");
  ExpectInvalid(".");
}

TEST_F(CalcTest, ParseSeparatorChangeMakesOldTextInvalid) {
  EXPECT_TRUE(SameExtended(ParseNumber("12.5"), 12.5L));
  SetSeparators({U',', U'.'});
  ExpectInvalid("12.5");
  SetSeparators({});
  EXPECT_TRUE(SameExtended(ParseNumber("12.5"), 12.5L));
}

TEST_F(CalcTest, ParseMultiByteSeparators) {
  SetSeparators({U'\u066B', U'\u202F'});
  const std::string dec = "\xD9\xAB";
  const std::string th = "\xE2\x80\xAF";
  EXPECT_TRUE(SameExtended(ParseNumber("12" + dec + "5"), 12.5L));
  EXPECT_TRUE(SameExtended(ParseNumber(" -" + dec + "25 "), -0.25L));
  EXPECT_TRUE(SameExtended(ParseNumber(dec), 0.0L));
  EXPECT_TRUE(SameExtended(ParseNumber("-" + dec), -0.0L));
  EXPECT_TRUE(SameExtended(ParseNumber("1" + dec + "5E-5"), ParseNumber("15E-6")));
  EXPECT_TRUE(SameExtended(ParseNumber("10" + dec + "0428917884272"), 10.0428917884272L));
  ExpectInvalid("12.5");
  ExpectInvalid("1" + th + "234");
  ExpectInvalid("1" + th + "234" + dec + "5");
  ExpectInvalid("12\xD9");  // a truncated separator
  ExpectInvalid(
      "12\xD9\xAC"
      "5");  // U+066C, a different character
  ExpectInvalid(
      "12\xD9\xAB\xAB"
      "5");  // a stray continuation byte
  ExpectInvalid("12" + dec + dec + "5");
  ExpectInvalid(th);
  // Text a format wrote reads back.
  const Extended v = static_cast<Extended>(1234567.891);
  EXPECT_TRUE(SameExtended(ParseNumber(FormatPrice(v)), 1234567.891L));
  EXPECT_TRUE(SameExtended(ParseNumber(FormatProfit(v)), 1234567.89L));
  ExpectInvalid(FormatTotal(v));
}

// A decimal separator that a number holds anyway, or one that is no single
// character, is refused, and the separators in force stay: under "E" a
// written "3E20" would read back as 3.2, under a blank "5 " as 5.
TEST_F(CalcTest, SetSeparatorsRefusesWhatANumberCouldHold) {
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  const Separators refused[] = {
      {U'E', U','},
      {U'e', U'.'},
      {U'+', U','},
      {U'-', U'\u202F'},
      {U' ', U','},
      {U'0', U','},
      {U'9', U','},
      {U'.', U'.'},
      {U',', U','},
      {U'\0', U','},
      {U'.', U'\0'},
      {char32_t{0xD800}, U','},
      {U'.', char32_t{0xDFFF}},
      {char32_t{0x110000}, U','},
  };
  for (const Separators& separators : refused) {
    SCOPED_TRACE(::testing::Message()
                 << "decimal U+" << std::hex << static_cast<unsigned>(separators.decimal)
                 << ", thousands U+" << static_cast<unsigned>(separators.thousands));
    EXPECT_FALSE(AreUsableSeparators(separators));
    EXPECT_FALSE(SetSeparators(separators));
    EXPECT_EQ(CurrentSeparators().decimal, U',');
    EXPECT_EQ(CurrentSeparators().thousands, U'.');
    EXPECT_TRUE(SameExtended(ParseNumber("1,5"), 1.5L));
  }
  // A blank may group digits, and a letter other than "E" or "e" may stand
  // between them: no number is read with the thousands separator.
  for (const Separators& usable :
       {Separators{U'\'', U' '}, Separators{U'\u066B', U'\u202F'},
        Separators{U'\U0001D7CE', U'\U0001F4B0'}, Separators{U'd', U'5'}}) {
    EXPECT_TRUE(AreUsableSeparators(usable));
  }
}

// A three-byte decimal separator whose first byte is shared with the
// thousands separator (U+2008 and U+202F both start E2 80).
TEST_F(CalcTest, ParseSeparatorsSharingLeadBytes) {
  SetSeparators({U'\u2008', U'\u202F'});
  EXPECT_TRUE(SameExtended(ParseNumber("1\xE2\x80\x88"
                                       "5"),
                           1.5L));
  ExpectInvalid(
      "1\xE2\x80\xAF"
      "5");
  EXPECT_EQ(FormatTotal(1234.5L),
            "1\xE2\x80\xAF"
            "234\xE2\x80\x88"
            "50");
}

// A text of a million digits is parsed or refused without a crash; by the
// value steps (docs/number-model.md, 2.2) each outcome is also fixed.
TEST_F(CalcTest, ParseMillionDigits) {
  const std::size_t n = 1000000;
  // 10^999999: the digits alone go beyond the extended range.
  ExpectInvalid("1" + std::string(n - 1, '0'));
  // 0.000...01: X <= -5120, the value is zero.
  {
    std::string t = "0." + std::string(n - 1, '0') + "1";
    Extended v = -1;
    ASSERT_NO_THROW(v = ParseNumber(t));
    EXPECT_TRUE(SameExtended(v, 0.0L));
  }
  // A million nines after the point: the mantissa digits alone overflow.
  ExpectInvalid("0." + std::string(n, '9'));
  // A million zeros then 5: zero.
  {
    std::string t = std::string(n, '0') + "5";
    Extended v = -1;
    ASSERT_NO_THROW(v = ParseNumber(t));
    EXPECT_TRUE(SameExtended(v, 5.0L));
  }
  // 4000 digits scaled back by E-4000: about 1, exactly as the steps say.
  {
    std::string t = "1" + std::string(4000, '0') + "E-4000";
    Extended v = 0;
    ASSERT_NO_THROW(v = ParseNumber(t));
    auto m = model::Parse(t, {});
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(SameExtended(v, *m));
    EXPECT_NEAR(static_cast<double>(v), 1.0, 1e-15);
  }
  // A million digits of junk, and a million blanks.
  ExpectInvalid(std::string(n, '7') + "x");
  ExpectInvalid(std::string(n, ' '));
  {
    std::string t = std::string(n, ' ') + "1" + std::string(n, ' ');
    Extended v = 0;
    ASSERT_NO_THROW(v = ParseNumber(t));
    EXPECT_TRUE(SameExtended(v, 1.0L));
  }
}

// Beyond 19 digits each step of the digit accumulation rounds.
TEST_F(CalcTest, ParseManyDigitsFollowsTheAccumulation) {
  ExpectParsedAsTheModelDoes(
      {"18446744073709551616", "18446744073709551617", "123456789012345678901234567890",
       "0.1234567890123456789012345678901234567890", "99999999999999999999999999999.5",
       "3.14159265358979323846264338327950288419716939937510", "1.0000000000000000000000001",
       "0.0000000000000000000000000001", "1234567890123456789.123456789"});
}

TEST_F(CalcTest, ParseLeavesNoFloatingPointStateBehind) {
  // Parsing texts at the range limits raises nothing and the next
  // calculation still divides normally.
  ExpectInvalid("1E4933");
  EXPECT_TRUE(SameExtended(ParseNumber("1E-4999"), 0.0L));
  EXPECT_EQ(Div(1, 4), 0.25L);
  EXPECT_THROW(Div(1, 0), EZeroDivide);
}

}  // namespace
}  // namespace tallymint::testing
