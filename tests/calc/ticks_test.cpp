// The tick table beside the sell price: which band a price text falls in,
// whether it can be placed, the ladder of the next tradable prices, and the
// profit at each of them.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine_test.h"
#include "memory_fields.h"

namespace tallymint::testing {
namespace {

using F = Field;

// The user's guide's trade: buy 1,000 at 10.00 with 0.2 % commission and 7 % VAT.
Texts GuideTrade(const std::string& sellPrice) {
  return {{F::BuyUnit, "1000"},      {F::BuyPrice, "10.00"}, {F::BuyCom, "0.2"},
          {F::BuyTax, "7"},          {F::BuyTotal, ""},      {F::SellUnit, "1000"},
          {F::SellPrice, sellPrice}, {F::SellCom, "0.2"},    {F::SellTax, "7"},
          {F::SellTotal, ""},        {F::Profit, ""}};
}

std::optional<SellPriceTicks> TicksAt(const std::string& sellPrice) {
  const MemoryFields fields(GuideTrade(sellPrice));
  return TicksOfSellPrice(fields);
}

struct TickRow {
  const char* text;
  const char* step;
  bool onTick;
  std::array<const char*, 3> ladder;
};

void ExpectTicks(const TickRow& row) {
  SCOPED_TRACE(std::string("sell price \"") + row.text + "\"");
  const std::optional<SellPriceTicks> ticks = TicksAt(row.text);
  ASSERT_TRUE(ticks.has_value());
  EXPECT_EQ(ticks->step, row.step);
  EXPECT_EQ(ticks->onTick, row.onTick);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ticks->ladder[i].price, row.ladder[i]) << "rung " << i;
    // A rung with no price has no profit either.
    if (ticks->ladder[i].price.empty()) {
      EXPECT_EQ(ticks->ladder[i].profit, "") << "rung " << i;
    }
  }
  EXPECT_EQ(IsTradablePrice(row.text), std::optional<bool>(row.onTick));
}

// Each boundary with the prices just below, on and above it; a boundary
// belongs to the band above, and a ladder that reaches a boundary goes on
// in the steps of the band above.
TEST_F(CalcTest, BandBoundariesAndLaddersThatCrossThem) {
  const TickRow rows[] = {
      {"0.01", "0.01", true, {"0.01", "0.02", "0.03"}},
      {"0.001", "0.01", false, {"0.01", "0.02", "0.03"}},
      {"1.99", "0.01", true, {"1.99", "2.00", "2.02"}},
      {"1.995", "0.01", false, {"2.00", "2.02", "2.04"}},
      {"2", "0.02", true, {"2.00", "2.02", "2.04"}},
      {"2.01", "0.02", false, {"2.02", "2.04", "2.06"}},
      {"4.98", "0.02", true, {"4.98", "5.00", "5.05"}},
      {"4.99", "0.02", false, {"5.00", "5.05", "5.10"}},
      {"5.00", "0.05", true, {"5.00", "5.05", "5.10"}},
      {"9.96", "0.05", false, {"10.00", "10.10", "10.20"}},
      {"10", "0.10", true, {"10.00", "10.10", "10.20"}},
      {"24.95", "0.10", false, {"25.00", "25.25", "25.50"}},
      {"24.9", "0.10", true, {"24.90", "25.00", "25.25"}},
      {"25", "0.25", true, {"25.00", "25.25", "25.50"}},
      {"99.8", "0.25", false, {"100.00", "100.50", "101.00"}},
      {"100.25", "0.50", false, {"100.50", "101.00", "101.50"}},
      {"199.5", "0.50", true, {"199.50", "200.00", "201.00"}},
      {"200.5", "1.00", false, {"201.00", "202.00", "203.00"}},
      {"399", "1.00", true, {"399.00", "400.00", "402.00"}},
      {"399.01", "1.00", false, {"400.00", "402.00", "404.00"}},
      {"400", "2.00", true, {"400.00", "402.00", "404.00"}},
      {"401", "2.00", false, {"402.00", "404.00", "406.00"}},
      // The ladder ends at the largest price served, 1,000,000.00.
      {"999996", "2.00", true, {"999996.00", "999998.00", "1000000.00"}},
      {"999998.01", "2.00", false, {"1000000.00", "", ""}},
      {"1000000", "2.00", true, {"1000000.00", "", ""}},
  };
  for (const TickRow& row : rows) ExpectTicks(row);
}

// The exact decimal of the text decides, whatever its spelling: a unit in
// the last of 15 or 22 digits either side of a tick is off the tick, even
// where extended precision cannot tell the text from the tick.
TEST_F(CalcTest, TheExactDecimalOfTheTextDecides) {
  constexpr std::array<const char*, 3> kFromTenTen = {"10.10", "10.20", "10.30"};
  constexpr std::array<const char*, 3> kFromTenTwenty = {"10.20", "10.30", "10.40"};
  const TickRow rows[] = {
      {"10.1", "0.10", true, kFromTenTen},
      {"10.10", "0.10", true, kFromTenTen},
      {" +1.01e1 ", "0.10", true, kFromTenTen},
      {"1010e-2", "0.10", true, kFromTenTen},
      {".101E+2", "0.10", true, kFromTenTen},
      {"0000010.1000000000000000000000000000", "0.10", true, kFromTenTen},
      {"10.0428917884272", "0.10", false, kFromTenTen},
      {"10.0999999999999", "0.10", false, kFromTenTen},
      {"10.1000000000001", "0.10", false, kFromTenTwenty},
      {"10.099999999999999999999", "0.10", false, kFromTenTen},
      {"10.10000000000000000001", "0.10", false, kFromTenTwenty},
      {"1.99999999999999999999", "0.01", false, {"2.00", "2.02", "2.04"}},
      {"2.00000000000000000001", "0.02", false, {"2.02", "2.04", "2.06"}},
      {"24.99999999999999999999", "0.10", false, {"25.00", "25.25", "25.50"}},
      {"25.00000000000000000001", "0.25", false, {"25.25", "25.50", "25.75"}},
      {"1E-4999", "0.01", false, {"0.01", "0.02", "0.03"}},
      {"100000000e-2", "2.00", true, {"1000000.00", "", ""}},
  };
  ASSERT_EQ(ParseNumber("10.099999999999999999999"), ParseNumber("10.1"))
      << "the case where binary rounding would put the price on the tick";
  for (const TickRow& row : rows) ExpectTicks(row);
}

TEST_F(CalcTest, PricesUnderACommaSeparatorAreReadAndWrittenWithIt) {
  SetSeparators({U',', U'.'});
  ExpectTicks({"10,1", "0,10", true, {"10,10", "10,20", "10,30"}});
  ExpectTicks({"24,95", "0,10", false, {"25,00", "25,25", "25,50"}});
  EXPECT_FALSE(TicksAt("10.1").has_value()) << "a point is no decimal separator here";
  SetSeparators({U'\u066B', U'\u066C'});  // a separator of two UTF-8 bytes
  ExpectTicks({"2\u066B01", "0\u066B02", false, {"2\u066B02", "2\u066B04", "2\u066B06"}});
}

TEST_F(CalcTest, NoTicksForATextThatIsNoPriceServed) {
  for (const char* text : {"", " ", "abc", "10,1", "1.2.3", "+", "e5", "0", "-0", "0.000", "+.0e9",
                           "-10", "-0.01", "1e5000", "1000000.01", "1000000.000000000000000000001",
                           "1.000001e6", "1e9", "99999999999999999999"}) {
    SCOPED_TRACE(std::string("sell price \"") + text + "\"");
    EXPECT_FALSE(TicksAt(text).has_value());
    EXPECT_FALSE(IsTradablePrice(text).has_value());
  }
}

// The worked example: after break-even the price is off the tick, and the
// ladder carries the profit that the profit command gives at each rung.
TEST_F(CalcTest, LadderProfitsOfTheWorkedExample) {
  MemoryFields fields(GuideTrade("0"));
  FindZero(fields);
  ASSERT_EQ(fields.Get(F::SellPrice), "10.0428917884272");
  fields.ClearLog();
  const Texts before = fields.AllTexts();
  const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(fields);
  ASSERT_TRUE(ticks.has_value());
  EXPECT_TRUE(fields.Writes().empty()) << "the ladder writes no field";
  EXPECT_EQ(fields.AllTexts(), before);
  EXPECT_EQ(ticks->step, "0.10");
  EXPECT_FALSE(ticks->onTick);
  const std::array<std::pair<const char*, const char*>, 3> tenTen = {
      {{"10.10", "56.99"}, {"10.20", "156.77"}, {"10.30", "256.56"}}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ticks->ladder[i].price, tenTen[i].first);
    EXPECT_EQ(ticks->ladder[i].profit, tenTen[i].second);
  }

  const std::optional<SellPriceTicks> above = TicksAt("24.95");
  ASSERT_TRUE(above.has_value());
  const std::array<std::pair<const char*, const char*>, 3> twentyFive = {
      {{"25.00", "14925.10"}, {"25.25", "15174.57"}, {"25.50", "15424.03"}}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(above->ladder[i].price, twentyFive[i].first);
    EXPECT_EQ(above->ladder[i].profit, twentyFive[i].second);
  }
}

// Each rung's profit is the text that the profit command writes once the
// rung's price is typed into EditSellPrice, and "" where it fails.
void ExpectLadderProfitsAsTheProfitCommand(const Texts& trade) {
  const MemoryFields fields(trade);
  const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(fields);
  ASSERT_TRUE(ticks.has_value()) << trade.at(F::SellPrice);
  for (const TradablePrice& rung : ticks->ladder) {
    MemoryFields typed(trade);
    typed.Set(F::SellPrice, rung.price);
    std::string expected;
    try {
      FindProfit(typed);
      expected = typed.Get(F::Profit);
    } catch (const Failure&) {
      expected = "";
    }
    EXPECT_EQ(rung.profit, expected)
        << "at " << rung.price << " for sell price " << trade.at(F::SellPrice);
  }
}

TEST_F(CalcTest, LadderProfitsAreWhatTheProfitCommandWrites) {
  const auto trade = [](Texts changes) {
    Texts t = GuideTrade("10.0428917884272");
    for (const auto& [field, text] : changes) t[field] = text;
    return t;
  };
  const Texts trades[] = {
      trade({}),
      trade({{F::SellUnit, "500"}, {F::SellPrice, "4.99"}}),
      trade({{F::BuyUnit, "123456789"},
             {F::SellUnit, "123456789"},
             {F::BuyPrice, "399.5"},
             {F::SellPrice, "399.5"}}),
      trade({{F::BuyCom, "0.157"}, {F::SellCom, "0.157"}, {F::SellPrice, "1.999"}}),
      trade({{F::SellCom, "100"}, {F::SellTax, "0"}}),  // the sale nets nothing
      trade({{F::SellUnit, "0"}}),
      trade({{F::BuyPrice, "abc"}}),                        // every rung fails at the buy price
      trade({{F::SellTax, "7,0"}}),                         // ... at the sell side's VAT
      trade({{F::BuyUnit, "1e4900"}}),                      // ... with an overflow
      trade({{F::Profit, "garbage"}, {F::BuyTotal, "x"}}),  // outputs are not read
  };
  for (const Texts& t : trades) ExpectLadderProfitsAsTheProfitCommand(t);

  SetSeparators({U',', U'.'});
  ExpectLadderProfitsAsTheProfitCommand({{F::BuyUnit, "1000"},
                                         {F::BuyPrice, "10,00"},
                                         {F::BuyCom, "0,2"},
                                         {F::BuyTax, "7"},
                                         {F::BuyTotal, ""},
                                         {F::SellUnit, "1000"},
                                         {F::SellPrice, "24,95"},
                                         {F::SellCom, "0,2"},
                                         {F::SellTax, "7"},
                                         {F::SellTotal, ""},
                                         {F::Profit, ""}});
}

// Over many prices and trades: the first rung is the lowest tradable price
// at or above the sell price, the rungs are tradable and one step of their
// band apart, and each profit is the profit command's.
TEST_F(CalcTest, SweepOfPricesAndTrades) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<std::int64_t> satang(1, 60'000);
  std::uniform_int_distribution<int> quantity(1, 100'000);
  const char* const tails[] = {"", "0", "000000000000000000001", "5", "9999999999999999999999"};
  for (int i = 0; i < 3'000; ++i) {
    const std::int64_t cents = satang(random);
    std::string price = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                        std::to_string(cents % 10) + tails[i % 5];
    Texts trade = GuideTrade(price);
    trade[F::BuyUnit] = std::to_string(quantity(random));
    trade[F::SellUnit] = std::to_string(quantity(random));
    trade[F::BuyPrice] = std::to_string(cents / 100) + ".5";
    SCOPED_TRACE(price);

    const MemoryFields fields(trade);
    const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(fields);
    ASSERT_TRUE(ticks.has_value());
    const bool exact = tails[i % 5][0] == '\0' || tails[i % 5] == std::string("0");
    // Every whole satang from the price up to the first rung, which alone
    // is tradable among them.
    const auto satangOf = [](const std::string& text) {
      return static_cast<std::int64_t>(std::llround(ParseNumber(text) * 100));
    };
    const std::int64_t first = satangOf(ticks->ladder[0].price);
    EXPECT_EQ(ticks->onTick, exact && first == cents);
    for (std::int64_t c = exact ? cents : cents + 1; c < first; ++c) {
      const std::string text =
          std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10);
      ASSERT_EQ(IsTradablePrice(text), std::optional<bool>(false)) << text;
    }
    for (std::size_t r = 0; r < 3; ++r) {
      const std::string& rung = ticks->ladder[r].price;
      ASSERT_EQ(IsTradablePrice(rung), std::optional<bool>(true)) << rung;
      if (r > 0) {
        const std::optional<SellPriceTicks> previous = TicksAt(ticks->ladder[r - 1].price);
        ASSERT_TRUE(previous.has_value());
        EXPECT_EQ(satangOf(rung) - satangOf(ticks->ladder[r - 1].price), satangOf(previous->step));
      }
    }
    if (i % 10 == 0) ExpectLadderProfitsAsTheProfitCommand(trade);
  }
}

}  // namespace
}  // namespace tallymint::testing
