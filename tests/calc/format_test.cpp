// The three output formats (docs/number-model.md, section 3): every worked
// example, the edge cases, other separators (comma decimal, multi-byte) and
// the exponent form.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "reference_model.h"
#include "tallymint/text.h"

namespace tallymint::testing {
namespace {

struct FormatRow {
  const char* what;
  Extended value;
  const char* total;
  const char* profit;
  const char* price;
};

void PrintTo(const FormatRow& r, std::ostream* os) { *os << r.what; }

// The worked examples of docs/number-model.md, 3.7, "." decimal and ","
// thousands; the doubles nearest to a decimal are written as double literals.
const std::vector<FormatRow>& WorkedExamples() {
  static const std::vector<FormatRow> rows = {
      {"1234.5", 1234.5L, "1,234.50", "1234.50", "1234.5"},
      {"-1234.5", -1234.5L, "-1,234.50", "-1234.50", "-1234.5"},
      {"0.125", 0.125L, "0.13", "0.13", "0.125"},
      {"double 2.675", static_cast<Extended>(2.675), "2.67", "2.67", "2.675"},
      {"double -0.004", static_cast<Extended>(-0.004), "0.00", "0.00", "-0.004"},
      {"double -0.005", static_cast<Extended>(-0.005), "-0.01", "-0.01", "-0.005"},
      {"0", 0.0L, "0.00", "0.00", "0"},
      {"-0", -0.0L, "0.00", "0.00", "0"},
      {"double 2/3", static_cast<Extended>(2.0 / 3.0), "0.67", "0.67", "0.666666666666667"},
      {"double 1234567.891", static_cast<Extended>(1234567.891), "1,234,567.89", "1234567.89",
       "1234567.891"},
      {"double 123456789012345.6", static_cast<Extended>(123456789012345.6),
       "123,456,789,012,345.59", "123456789012345.59", "123456789012346"},
      {"10^15", 1e15L, "1,000,000,000,000,000.00", "1000000000000000.00", "1E15"},
      {"10^18", 1e18L, "1E18", "1E18", "1E18"},
      {"2.5 x 10^20", 2.5e20L, "2.5E20", "2.5E20", "2.5E20"},
      {"double 0.0001", static_cast<Extended>(0.0001), "0.00", "0.00", "0.0001"},
      {"double 0.000015", static_cast<Extended>(0.000015), "0.00", "0.00", "1.5E-5"},
      {"double -1e-10", static_cast<Extended>(-1e-10), "0.00", "0.00", "-1E-10"},
  };
  return rows;
}

class FormatWorkedExample : public CalcTest, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(FormatWorkedExample, AllThreeFormats) {
  const FormatRow& row = GetParam();
  EXPECT_EQ(FormatTotal(row.value), row.total) << row.what;
  EXPECT_EQ(FormatProfit(row.value), row.profit) << row.what;
  EXPECT_EQ(FormatPrice(row.value), row.price) << row.what;
}

// The reference model gives the same texts, so that where the property tests
// find the engine and the model apart, the model is not the one to doubt.
TEST_P(FormatWorkedExample, ReferenceModelAgrees) {
  const FormatRow& row = GetParam();
  const model::ModelSeparators seps;
  EXPECT_EQ(model::Total(row.value, seps), row.total) << row.what;
  EXPECT_EQ(model::Profit(row.value, seps), row.profit) << row.what;
  EXPECT_EQ(model::Price(row.value, seps), row.price) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatWorkedExample, ::testing::ValuesIn(WorkedExamples()));

// The worked examples' line for "," as decimal and "." as thousands separator.
TEST_F(CalcTest, FormatCommaDecimalRow) {
  SetSeparators({U',', U'.'});
  EXPECT_EQ(FormatTotal(1234.5L), "1.234,50");
  EXPECT_EQ(FormatProfit(1234.5L), "1234,50");
  EXPECT_EQ(FormatPrice(1234.5L), "1234,5");
  const model::ModelSeparators comma{",", "."};
  EXPECT_EQ(model::Total(1234.5L, comma), "1.234,50");
  EXPECT_EQ(model::Profit(1234.5L, comma), "1234,50");
  EXPECT_EQ(model::Price(1234.5L, comma), "1234,5");
}

// The averages and the shares of a position: four decimals and whole
// shares, rounded half away from zero on the raw digits as the totals are,
// grouped by thousands in the current separators.
TEST_F(CalcTest, AverageAndSharesFormats) {
  const struct {
    Extended value;
    const char* average;
    const char* shares;
  } rows[] = {
      {static_cast<Extended>(22.3708511), "22.3709", "22"},
      {static_cast<Extended>(21.99546814), "21.9955", "22"},
      {1900.5L, "1,900.5000", "1,901"},
      {-1234.56785L, "-1,234.5679", "-1,235"},
      {static_cast<Extended>(-0.00004), "0.0000", "0"},
      {0.0L, "0.0000", "0"},
      {1e18L, "1E18", "1E18"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatAverage(row.value), row.average);
    EXPECT_EQ(FormatShares(row.value), row.shares);
  }
  SetSeparators({U',', U'.'});
  EXPECT_EQ(FormatAverage(1234.5L), "1.234,5000");
  EXPECT_EQ(FormatShares(1234567.0L), "1.234.567");
}

// Edge cases on the formats.
struct FormatEdge {
  const char* what;
  Extended value;
  const char* expected;
  enum Which { Total, Profit, Price } which;
};

void PrintTo(const FormatEdge& e, std::ostream* os) { *os << e.what; }

class FormatEdgeCase : public CalcTest, public ::testing::WithParamInterface<FormatEdge> {};

TEST_P(FormatEdgeCase, Text) {
  const FormatEdge& e = GetParam();
  std::string got = e.which == FormatEdge::Total    ? FormatTotal(e.value)
                    : e.which == FormatEdge::Profit ? FormatProfit(e.value)
                                                    : FormatPrice(e.value);
  EXPECT_EQ(got, e.expected) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatEdgeCase,
    ::testing::Values(
        // 999999999999999.5: "1E15" from FormatPrice, grouped from FormatTotal.
        FormatEdge{"price 999999999999999.5", 999999999999999.5L, "1E15", FormatEdge::Price},
        FormatEdge{"total 999999999999999.5", 999999999999999.5L, "999,999,999,999,999.50",
                   FormatEdge::Total},
        FormatEdge{"profit 999999999999999.5", 999999999999999.5L, "999999999999999.50",
                   FormatEdge::Profit},
        // Values of 10^18 or more print in the exponent form, never grouped.
        FormatEdge{"total -10^18", -1e18L, "-1E18", FormatEdge::Total},
        FormatEdge{"total 1.5e30", 1.5e30L, "1.5E30", FormatEdge::Total},
        FormatEdge{"profit 123456789012345678901", 123456789012345678901.0L,
                   "1.23456789012345679E20", FormatEdge::Profit},
        FormatEdge{"total 10^4932", 1e4932L, "1E4932", FormatEdge::Total},
        FormatEdge{"price 10^500", 1e500L, "1E500", FormatEdge::Price},
        FormatEdge{"price 10^-500", 1e-500L, "1E-500", FormatEdge::Price},
        FormatEdge{"price -2.5e-300", -2.5e-300L, "-2.5E-300", FormatEdge::Price},
        // Fixed form boundaries of the general format: E in [-3, 15].
        FormatEdge{"price 0.00012345", 0.00012345L, "0.00012345", FormatEdge::Price},
        FormatEdge{"price 0.000099999", 0.000099999L, "9.9999E-5", FormatEdge::Price},
        FormatEdge{"price 0.00009999999999999999", 0.00009999999999999999L, "0.0001",
                   FormatEdge::Price},
        FormatEdge{"price 123456789012345", 123456789012345.0L, "123456789012345",
                   FormatEdge::Price},
        FormatEdge{"price 1234567890123456", 1234567890123456.0L, "1.23456789012346E15",
                   FormatEdge::Price},
        FormatEdge{"price 100", 100.0L, "100", FormatEdge::Price},
        FormatEdge{"price 10.5", 10.5L, "10.5", FormatEdge::Price},
        FormatEdge{"price 1E400 extended", 1e400L, "1E400", FormatEdge::Price},
        // Fixed form details: two decimals, zeros filled, grouping of the integer part.
        FormatEdge{"total 0.5", 0.5L, "0.50", FormatEdge::Total},
        FormatEdge{"total 0.05", 0.05L, "0.05", FormatEdge::Total},
        FormatEdge{"total 0.005 extended", 0.005L, "0.01", FormatEdge::Total},
        FormatEdge{"total 0.0049", 0.0049L, "0.00", FormatEdge::Total},
        FormatEdge{"total 999.995", 999.995L, "1,000.00", FormatEdge::Total},
        FormatEdge{"total 100", 100.0L, "100.00", FormatEdge::Total},
        FormatEdge{"total 1000", 1000.0L, "1,000.00", FormatEdge::Total},
        FormatEdge{"total 100000", 100000.0L, "100,000.00", FormatEdge::Total},
        FormatEdge{"total -999999.999", -999999.999L, "-1,000,000.00", FormatEdge::Total},
        FormatEdge{"total 2062003264000", 2062003264000.0L, "2,062,003,264,000.00",
                   FormatEdge::Total},
        FormatEdge{"profit -10021.4", -10021.4L, "-10021.40", FormatEdge::Profit},
        // 17 or 18 digits before the point: zeros where the raw digits end.
        FormatEdge{"total 12345678901234567.89", 12345678901234567.89L, "12,345,678,901,234,567.90",
                   FormatEdge::Total},
        FormatEdge{"profit 123456789012345678.9", 123456789012345678.9L, "123456789012345679.00",
                   FormatEdge::Profit},
        FormatEdge{"profit 999999999999999999.6 -> 1E18", 999999999999999999.6L, "1E18",
                   FormatEdge::Profit}));

TEST_F(CalcTest, FormatDoubleMaxInTheExponentForm) {
  EXPECT_EQ(FormatTotal(static_cast<Extended>(DBL_MAX)), "1.79769313486231571E308");
  EXPECT_EQ(FormatProfit(static_cast<Extended>(DBL_MAX)), "1.79769313486231571E308");
  EXPECT_EQ(FormatPrice(static_cast<Extended>(DBL_MAX)), "1.79769313486232E308");
}

TEST_F(CalcTest, FormatExtremesDoNotFail) {
  const Extended values[] = {LDBL_MAX,       -LDBL_MAX, LDBL_MIN,    LDBL_TRUE_MIN,
                             -LDBL_TRUE_MIN, DBL_MIN,   DBL_TRUE_MIN};
  for (Extended v : values) {
    EXPECT_FALSE(FormatTotal(v).empty());
    EXPECT_FALSE(FormatProfit(v).empty());
    EXPECT_FALSE(FormatPrice(v).empty());
  }
  EXPECT_EQ(FormatPrice(LDBL_MAX), "1.18973149535723E4932");
  EXPECT_EQ(FormatProfit(LDBL_TRUE_MIN), "0.00");
  EXPECT_EQ(FormatPrice(-LDBL_TRUE_MIN), "-3.64519953188247E-4951");
}

// A multi-byte pair: U+066B ARABIC DECIMAL SEPARATOR and U+202F NARROW
// NO-BREAK SPACE as thousands separator.
TEST_F(CalcTest, FormatMultiByteSeparators) {
  SetSeparators({U'\u066B', U'\u202F'});
  const std::string dec = "\xD9\xAB";
  const std::string th = "\xE2\x80\xAF";
  const Extended v = static_cast<Extended>(1234567.891);
  EXPECT_EQ(FormatTotal(v), "1" + th + "234" + th + "567" + dec + "89");
  EXPECT_EQ(FormatProfit(v), "1234567" + dec + "89");
  EXPECT_EQ(FormatPrice(v), "1234567" + dec + "891");
  EXPECT_EQ(FormatTotal(-1234.5L), "-1" + th + "234" + dec + "50");
  EXPECT_EQ(FormatTotal(0), "0" + dec + "00");
  EXPECT_EQ(FormatPrice(static_cast<Extended>(0.000015)), "1" + dec + "5E-5");
  EXPECT_EQ(FormatTotal(2.5e20L), "2" + dec + "5E20");
  EXPECT_EQ(FormatPrice(100.0L), "100");
}

TEST_F(CalcTest, FormatFourByteSeparators) {
  // Outside the basic plane: U+1D7CE (a mathematical digit zero, no ASCII digit)
  // as decimal separator, U+1F4B0 as thousands separator.
  SetSeparators({U'\U0001D7CE', U'\U0001F4B0'});
  const std::string dec = "\xF0\x9D\x9F\x8E";
  const std::string th = "\xF0\x9F\x92\xB0";
  EXPECT_EQ(FormatTotal(1234.5L), "1" + th + "234" + dec + "50");
  EXPECT_EQ(FormatProfit(1234.5L), "1234" + dec + "50");
  EXPECT_EQ(FormatPrice(1234.5L), "1234" + dec + "5");
}

}  // namespace
}  // namespace tallymint::testing
