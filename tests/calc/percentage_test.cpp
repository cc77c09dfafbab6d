// The profit as a percentage of the buy total, from the two texts on show.
#include <string>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

struct PercentCase {
  const char* profit;
  const char* buyTotal;
  std::string shown;
};

const std::string kDash(kNoPercentage);

TEST_F(CalcTest, ProfitPercentOfTheBuyTotal) {
  const PercentCase cases[] = {
      {"66.23", "10,016.80", "0.66 %"},    // 0.6612...
      {"-8.51", "10,054.25", "-0.08 %"},   // -0.0846...
      {"456.13", "10,021.40", "4.55 %"},   // 4.5515...
      {"-5000", "10,000.00", "-50.00 %"},  // exact
      {"0.00", "10,021.40", "0.00 %"},     // nothing gained
      {"1", "0.03", "3333.33 %"},          // grows without grouping, like the profit
      {"2062003264000", "2,062,003,264,000.00", "100.00 %"},  // every group dropped
      {"1", "0.00", kDash},                                   // no purchase to compare with
      {"1", "-0", kDash},
      {"abc", "10,000.00", kDash},
      {"1,000", "10,000.00", kDash},  // the profit is never grouped
      {"", "10,000.00", kDash},
      {"1", "", kDash},
      {"1", "EditBuyTotal", kDash},
      {"1E4000", "1E-4000", kDash},  // beyond the range: no figure, no failure
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(std::string(c.profit) + " of " + c.buyTotal);
    EXPECT_EQ(ProfitPercentText(c.profit, c.buyTotal), c.shown);
  }
}

TEST_F(CalcTest, ProfitPercentInOtherSeparators) {
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  EXPECT_EQ(ProfitPercentText("-8,51", "10.054,25"), "-0,08 %");
  EXPECT_EQ(ProfitPercentText("-8.51", "10.054,25"), kDash) << "a point is no decimal here";
  ASSERT_TRUE(SetSeparators({U'\u066B', U'\u202F'}));
  EXPECT_EQ(ProfitPercentText("66\xD9\xAB"
                              "23",
                              "10\xE2\x80\xAF"
                              "016\xD9\xAB"
                              "80"),
            "0\xD9\xAB"
            "66 %");
}

}  // namespace
}  // namespace tallymint::testing
