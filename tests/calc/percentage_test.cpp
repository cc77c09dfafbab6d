// The profit as a percentage of the buy total, from the two texts on show,
// and a wanted profit typed as a percentage of it.
#include <optional>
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
      // Of a negative total (a negative quantity) a loss is still a loss.
      {"-953.49", "-10,021.40", "-9.51 %"},
      {"953.49", "-10,021.40", "9.51 %"},
      // A profit typed as a percentage is shown as typed, whatever the total.
      {"5%", "10,054.25", "5.00 %"},
      {" -3 % ", "10,054.25", "-3.00 %"},
      {"5%", "0.00", "5.00 %"},
      {"5%", "", "5.00 %"},
      {"5%%", "10,054.25", kDash},
      {"%", "10,054.25", kDash},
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
  EXPECT_EQ(ProfitPercentText("2,5 %", "10.054,25"), "2,50 %");
  ASSERT_TRUE(SetSeparators({U'\u066B', U'\u202F'}));
  EXPECT_EQ(ProfitPercentText("66\xD9\xAB"
                              "23",
                              "10\xE2\x80\xAF"
                              "016\xD9\xAB"
                              "80"),
            "0\xD9\xAB"
            "66 %");
}

// The baht a percentage stands for, from the texts on show: of the buy
// total's size, written as a total; worked out by hand from the decimals.
TEST_F(CalcTest, TheAmountOfAPercentageTarget) {
  struct Row {
    const char* profit;
    const char* buyTotal;
    std::optional<std::string> amount;
  };
  const Row rows[] = {
      {"5%", "10,054.25", "502.71"},            // 502.7125
      {" -3 % ", "10,054.25", "-301.63"},       // -301.6275
      {"5%", "-10,021.40", "501.07"},           // a negative quantity's outlay: still a gain
      {"-3%", "-10,021.40", "-300.64"},         // -300.642
      {"12.5%", "1,234,567.89", "154,320.99"},  // 154,320.98625, grouped
      {"0.157%", "335,562.77", "526.83"},       // 526.8335489
      {"5%", "0.00", "0.00"},                   // of nothing bought, nothing
      {"500", "10,054.25", std::nullopt},       // baht, not a percentage
      {"5%%", "10,054.25", std::nullopt},
      {"1,000%", "10,054.25", std::nullopt},
      {"5%", "", std::nullopt},
      {"5%", "EditBuyTotal", std::nullopt},
      {"1E4932%", "1,000,000.00", std::nullopt},  // beyond the range: nothing, no failure
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.profit) + " of " + r.buyTotal);
    EXPECT_EQ(WantedProfitAmountText(r.profit, r.buyTotal), r.amount);
  }
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  EXPECT_EQ(WantedProfitAmountText("2,5 %", "10.054,25"), "251,36");  // 251.35625
  EXPECT_EQ(WantedProfitAmountText("2.5 %", "10.054,25"), std::nullopt);
}

// Which texts the profit field takes: every text without a trailing "%"
// reads exactly as a number does, and fails with the same message; a number
// followed by "%", blanks around it allowed, is a percentage; anything else
// ending in "%" fails with the message naming the whole text.
TEST_F(CalcTest, AWantedProfitIsANumberOrAPercentage) {
  struct Row {
    const char* text;
    bool accepted;
    bool isPercentage;
    Extended percent;  // of a percentage; a number is compared with ParseNumber's reading
  };
  const Row rows[] = {
      {"500", true, false, 0},    {" -1000 ", true, false, 0},  {"+2.5e1", true, false, 0},
      {"456.13", true, false, 0}, {"5%", true, true, 5},        {"5 %", true, true, 5},
      {" 5% ", true, true, 5},    {"  +5  %  ", true, true, 5}, {"-3%", true, true, -3},
      {"0.5%", true, true, 0.5L}, {".%", true, true, 0},        {"1e2%", true, true, 100},
      {"%", false, false, 0},     {" % ", false, false, 0},     {"5%%", false, false, 0},
      {"abc%", false, false, 0},  {"5 % 3", false, false, 0},   {"%5", false, false, 0},
      {"5,5%", false, false, 0},  // a comma is no decimal separator here
      {"1,000", false, false, 0}, {"- 5%", false, false, 0},    {"5\t%", false, false, 0},
      {"", false, false, 0},      {"1E5000%", false, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const std::string text = r.text;
    const bool percentage = text.find('%') != std::string::npos;
    if (!r.accepted) {
      ExpectFailure([&] { ParseWantedProfit(text); }, "EConvertError", NotValid(text));
      continue;
    }
    const WantedProfit wanted = ParseWantedProfit(text);
    EXPECT_EQ(wanted.isPercentage, r.isPercentage);
    const Extended expected = percentage ? r.percent : ParseNumber(text);
    EXPECT_TRUE(SameExtended(wanted.typed, expected));
  }
  // A text without "%" fails exactly as ParseNumber fails on it.
  for (const char* text : {"", " ", "abc", "1,000", "5 3", "%5", "5%3"}) {
    ExpectFailure([&] { ParseWantedProfit(text); }, "EConvertError", NotValid(text));
  }
}

TEST_F(CalcTest, AWantedPercentageUnderADecimalComma) {
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  EXPECT_TRUE(SameExtended(ParseWantedProfit("2,5 %").typed, 2.5L));
  EXPECT_TRUE(ParseWantedProfit("2,5 %").isPercentage);
  ExpectFailure([] { ParseWantedProfit("2.5%"); }, "EConvertError", NotValid("2.5%"));
}

}  // namespace
}  // namespace tallymint::testing
