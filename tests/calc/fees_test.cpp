// The broker's minimum commission per day and the exchange's fees in the
// three commands, against a model in exact fractions written from the
// charges as brokers state them, sharing nothing with the engine: on trades
// on both sides of the value where the commission at the rate reaches the
// minimum, the worked example of the user's guide, the fault policy and the read
// order of the two fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "engine_test.h"
#include "exact_fees.h"
#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

using F = Field;
// One trade: the same quantity and rates on both sides, one broker.
struct TradeTexts {
  const char* quantity;
  const char* buyPrice;
  const char* sellPrice;  // for the profit command
  const char* wanted;     // the profit for the sell price command
};

struct Case {
  TradeTexts trade;
  const char* commission;
  const char* minimum;
  const char* fee;
};

std::string Describe(const Case& c) {
  return std::string(c.trade.quantity) + " at " + c.trade.buyPrice + ", sold at " +
         c.trade.sellPrice + ", wanted " + c.trade.wanted + "; commission " + c.commission +
         ", minimum " + c.minimum + ", fees " + c.fee;
}

MemoryFields FieldsOf(const Case& c) {
  return MemoryFields(Texts{{F::BuyUnit, c.trade.quantity},
                            {F::BuyPrice, c.trade.buyPrice},
                            {F::BuyCom, c.commission},
                            {F::BuyTax, "7"},
                            {F::SellUnit, c.trade.quantity},
                            {F::SellPrice, c.trade.sellPrice},
                            {F::SellCom, c.commission},
                            {F::SellTax, "7"},
                            {F::Profit, c.trade.wanted},
                            {F::MinCom, c.minimum},
                            {F::MarketFee, c.fee}});
}

Schedule ScheduleOf(const Case& c) {
  return {Decimal(c.commission), Fraction(7), Decimal(c.minimum), Decimal(c.fee)};
}

// The commands against the exact model. The sale after a computed price is
// the sale at the price as shown, so the model takes that text too.
void CheckAgainstTheModel(const Case& c) {
  SCOPED_TRACE(Describe(c));
  const Schedule s = ScheduleOf(c);
  const Fraction quantity = Decimal(c.trade.quantity);
  const Fraction buyTotal = BuyTotal(s, quantity * Decimal(c.trade.buyPrice));
  const auto saleAtShownPrice = [&](const MemoryFields& f) {
    return SaleTotal(s, quantity * Shown(f.Get(F::SellPrice)));
  };
  // The buy total is held as double before it makes the target, so the
  // price is the exact one of a target anywhere within that rounding: it
  // shows where a wanted loss cancels most of the buy total.
  const Fraction heldBuyTotal = abs(buyTotal) * Exact(1, 1L << 52);
  const auto checkPrice = [&](const MemoryFields& f, const Fraction& target) {
    const Fraction value = SaleValueFor(s, target);
    ASSERT_EQ(SaleTotal(s, value), target) << "the model's sale value misses its target";
    const Fraction low = SaleValueFor(s, target - heldBuyTotal) / quantity;
    const Fraction high = SaleValueFor(s, target + heldBuyTotal) / quantity;
    const Fraction shown = Shown(f.Get(F::SellPrice));
    const Fraction nearest = shown < low ? low : shown > high ? high : shown;
    EXPECT_TRUE(To15Digits(f.Get(F::SellPrice), nearest))
        << "between " << Approximately(low) << " and " << Approximately(high);
  };
  {
    MemoryFields f = FieldsOf(c);
    FindProfit(f);
    const Fraction sale = SaleTotal(s, quantity * Decimal(c.trade.sellPrice));
    EXPECT_TRUE(ToTheSatang(f.Get(F::BuyTotal), buyTotal));
    EXPECT_TRUE(ToTheSatang(f.Get(F::SellTotal), sale));
    EXPECT_TRUE(ToTheSatang(f.Get(F::Profit), sale - buyTotal));
  }
  {
    MemoryFields f = FieldsOf(c);
    FindZero(f);
    EXPECT_TRUE(ToTheSatang(f.Get(F::BuyTotal), buyTotal));
    checkPrice(f, buyTotal);
    EXPECT_TRUE(ToTheSatang(f.Get(F::SellTotal), saleAtShownPrice(f)));
    EXPECT_TRUE(ToTheSatang(f.Get(F::Profit), saleAtShownPrice(f) - buyTotal));
  }
  {
    MemoryFields f = FieldsOf(c);
    FindSellPrice(f);
    EXPECT_TRUE(ToTheSatang(f.Get(F::BuyTotal), buyTotal));
    checkPrice(f, buyTotal + Decimal(c.trade.wanted));
    EXPECT_TRUE(ToTheSatang(f.Get(F::SellTotal), saleAtShownPrice(f)));
  }
}

// At a commission of 0.15 % a minimum of 50 stops mattering at a value of
// 33,333.33, and one of 100 at 66,666.67: the trades lie on both sides of
// those values, and some buy below and sell above them.
const TradeTexts kTrades[] = {
    {"1000", "10.00", "10.10", "0"},            // both sides below the minimum
    {"100", "2.50", "2.48", "-10"},             // tiny: the minimum outweighs the value's change
    {"3300", "10.00", "10.20", "500"},          // below, a sale above 50's value
    {"3330", "10.00", "10.00", "0"},            // just below 50's value; break-even above it
    {"3340", "10.00", "9.90", "-300"},          // just above it; a wanted loss sells below it
    {"6600", "10.10", "10.20", "1000"},         // between 50's and 100's values
    {"10000", "10.00", "10.50", "5000"},        // above both
    {"123456", "24.95", "25.25", "-12345.67"},  // large, across a price band
    {"7", "1.23", "1.24", "0.01"},              // a few shares
    // A sale without value pays no minimum; a wanted loss beyond the buy
    // total by less than the minimum and its VAT is netted by a small sale
    // that pays the minimum; by more, it needs a sale of negative value,
    // which pays none.
    {"1000", "10.00", "0", "-10074.25"},
    {"1000", "10.00", "-1.00", "-20000"},
};

const char* const kCommissions[] = {"0.15", "0.2"};
const char* const kMinimums[] = {"0", "50", "100"};
const char* const kExchangeFees[] = {"0", "0.007"};

TEST_F(CalcTest, CommandsAgreeWithTheExactModel) {
  for (const TradeTexts& trade : kTrades)
    for (const char* commission : kCommissions)
      for (const char* minimum : kMinimums)
        for (const char* fee : kExchangeFees)
          CheckAgainstTheModel({trade, commission, minimum, fee});
}

// A minimum with no commission rate, a negative minimum (none), fees alone,
// and a commission charged by the minimum alone on every value.
TEST_F(CalcTest, UnusualSchedulesAgreeWithTheExactModel) {
  const TradeTexts trade{"1000", "10.00", "10.10", "250"};
  for (const Case& c : {Case{trade, "0", "50", "0"}, Case{trade, "0", "50", "0.007"},
                        Case{trade, "0.15", "-50", "0.007"}, Case{trade, "0.15", "0", "0.007"},
                        Case{trade, "0.15", "1000", "0"}, Case{trade, "0.15", "0.01", "0"}})
    CheckAgainstTheModel(c);
}

// The worked example of the user's guide, in exact fractions worked out by hand:
// 1,000 bought at 10.00, commission 0.15 % and VAT 7 % on both sides,
// exchange fees 0.007 %.
TEST_F(CalcTest, WorkedExampleOfTheFees) {
  struct Row {
    const char* minimum;
    Fraction buyTotal;   // 10,000 + (commission + 0.70) x 1.07
    Fraction breakEven;  // per share
    Fraction profitAt10_10;
    std::string firstRungAfterBreakEven;
  };
  const Row rows[] = {
      // 10,000 + 15.70 x 1.07; 10,016.799 / (1 - 0.00157 x 1.07) / 1,000;
      // 10,100 - 15.857 x 1.07 - 10,016.799
      {"0", Exact(10016799, 1000), Exact(100167990, 9983201), Exact(6623401, 100000), "10.10"},
      // 10,000 + 50.70 x 1.07; (10,054.249 + 50 x 1.07) / (1 - 0.00007 x 1.07) / 1,000;
      // 10,100 - 50.707 x 1.07 - 10,054.249
      {"50", Exact(10054249, 1000), Exact(101077490, 9999251), Exact(-850549, 100000), "10.20"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("minimum ") + r.minimum);
    const Case c{{"1000", "10.00", "10.10", "0"}, "0.15", r.minimum, "0.007"};
    const Schedule s = ScheduleOf(c);
    // The model gives the hand-worked fractions.
    EXPECT_EQ(BuyTotal(s, 10000), r.buyTotal);
    EXPECT_EQ(Fraction(SaleValueFor(s, r.buyTotal) / 1000), r.breakEven);
    EXPECT_EQ(Fraction(SaleTotal(s, 10100) - r.buyTotal), r.profitAt10_10);

    MemoryFields zero = FieldsOf(c);
    FindZero(zero);
    EXPECT_TRUE(ToTheSatang(zero.Get(F::BuyTotal), r.buyTotal));
    EXPECT_TRUE(To15Digits(zero.Get(F::SellPrice), r.breakEven));
    const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(zero);
    ASSERT_TRUE(ticks.has_value());
    EXPECT_FALSE(ticks->onTick);
    EXPECT_EQ(ticks->ladder[0].price, r.firstRungAfterBreakEven);

    MemoryFields profit = FieldsOf(c);
    FindProfit(profit);
    EXPECT_TRUE(ToTheSatang(profit.Get(F::Profit), r.profitAt10_10));
    MemoryFields atTick = FieldsOf(c);
    atTick.Set(F::SellPrice, "10.00");
    const std::optional<SellPriceTicks> ladder = TicksOfSellPrice(atTick);
    ASSERT_TRUE(ladder.has_value());
    EXPECT_EQ(ladder->ladder[1].price, "10.10");
    EXPECT_EQ(ladder->ladder[1].profit, profit.Get(F::Profit)) << "the ladder's profit at 10.10";
  }
}

// A wanted loss that a sale of small value nets, once it pays the minimum:
// the profit command's answer at 0.01 asked back of the sell price command
// gives a positive price near 0.01 (the rate's line gave about -0.0436).
// Proceeds of exactly 0 keep the price 0, and a loss beyond the minimum and
// its VAT keeps the rate's negative price.
TEST_F(CalcTest, AWantedLossWithinTheMinimumSellsAtAPositivePrice) {
  const Case example{{"1000", "10.00", "0.01", "0"}, "0.15", "50", "0.007"};
  MemoryFields atCent = FieldsOf(example);
  FindProfit(atCent);
  ASSERT_EQ(atCent.Get(F::Profit), "-10097.75");
  MemoryFields back = FieldsOf(example);
  back.Set(F::Profit, atCent.Get(F::Profit));
  FindSellPrice(back);
  const Schedule s = ScheduleOf(example);
  const Fraction target = Exact(10054249, 1000) - Decimal("10097.75");
  // (-43.501 + 50 x 1.07) / (1 - 0.00007 x 1.07) / 1,000
  const Fraction price = Exact(99990000, 9999251) / 1000;
  EXPECT_EQ(Fraction(SaleValueFor(s, target) / 1000), price);
  // The profit typed cancels most of the buy total, which is held as double
  // before it makes the target: the price is the exact one to within that
  // rounding, 10,054.249 x 2^-52 on the target, a thousandth of it per share.
  const Fraction heldTotal = Exact(10054249, 1000) * Exact(1, 1L << 52) / 1000;
  EXPECT_LE(abs(Shown(back.Get(F::SellPrice)) - price), heldTotal)
      << back.Get(F::SellPrice) << " is not " << Approximately(price);
  back.Set(F::Profit, "");
  FindProfit(back);
  EXPECT_EQ(back.Get(F::Profit), "-10097.75") << "the sale at the price found";

  // A buy total exact in binary (10,053.50), so that the proceeds are exact:
  // 0, then losses of 46.5 and 53.3 within the minimum's 53.5, then 146.5
  // beyond it.
  for (const auto& [wanted, expected] : {std::pair<const char*, Fraction>{"-10053.5", Fraction(0)},
                                         {"-10100", Exact(7, 1000)},
                                         {"-10106.8", Exact(2, 10000)},
                                         {"-10200", Exact(-146500, 998395)}}) {
    SCOPED_TRACE(wanted);
    MemoryFields f = FieldsOf({{"1000", "10.00", "0", wanted}, "0.15", "50", "0"});
    FindSellPrice(f);
    ASSERT_EQ(f.Get(F::BuyTotal), "10,053.50");
    if (expected == 0) {
      EXPECT_EQ(f.Get(F::SellPrice), "0");
    } else {
      EXPECT_TRUE(To15Digits(f.Get(F::SellPrice), expected));
    }
  }
}

// The example of a wanted profit as a percentage, in exact fractions: the
// buy total of the fees' worked example is 10,054.249, so 5 % of it is
// 502.71245 and -3 % is -301.62747; both targets lie on the minimum's line.
TEST_F(CalcTest, AWantedProfitAsAPercentageOfTheBuyTotal) {
  const Fraction buyTotal = Exact(10054249, 1000);
  const Fraction onMinimum = Exact(10000000, 9999251);  // 1 / (1 - 0.00007 x 1.07)
  struct Row {
    const char* typed;
    Fraction wanted;
    std::string firstRung;
  };
  const Row rows[] = {
      {"5%", Exact(50271245, 100000), "10.70"},
      {"-3%", Exact(-30162747, 100000), "9.85"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    const std::string_view percent(r.typed, std::strlen(r.typed) - 1);
    EXPECT_EQ(r.wanted, buyTotal * Decimal(percent) / 100);
    const Case c{{"1000", "10.00", "10.10", r.typed}, "0.15", "50", "0.007"};
    const Fraction price = (buyTotal + r.wanted + Exact(535, 10)) * onMinimum / 1000;
    EXPECT_EQ(Fraction(SaleValueFor(ScheduleOf(c), buyTotal + r.wanted) / 1000), price);
    MemoryFields f = FieldsOf(c);
    FindSellPrice(f);
    EXPECT_EQ(f.Get(F::BuyTotal), "10,054.25");
    EXPECT_TRUE(To15Digits(f.Get(F::SellPrice), price));
    EXPECT_TRUE(ToTheSatang(f.Get(F::SellTotal), buyTotal + r.wanted))
        << "the sale nets the purchase and the share wanted, to the satang";
    EXPECT_EQ(f.Get(F::Profit), r.typed) << "the text typed stays, for the next run";
    const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(f);
    ASSERT_TRUE(ticks.has_value());
    EXPECT_EQ(ticks->ladder[0].price, r.firstRung);
  }
}

// The two fields are read after each side's VAT field, so with several
// fields not numbers the first in the order of before is still the one
// named; only when the rest are numbers does a fee field's text show.
TEST_F(CalcTest, FeeFieldsAreNamedAfterTheVat) {
  const Case c{{"1000", "10.00", "10.10", "0"}, "0.15", "50", "0.007"};
  for (const auto command : {FindZero, FindProfit, FindSellPrice}) {
    MemoryFields f = FieldsOf(c);
    f.Set(F::BuyTax, "7 %");
    f.Set(F::MinCom, "50 baht");
    f.Set(F::MarketFee, "0,007");
    ExpectFailure([&] { command(f); }, "EConvertError", NotValid("7 %"));
    f.Set(F::BuyTax, "7");
    ExpectFailure([&] { command(f); }, "EConvertError", NotValid("50 baht"));
    f.Set(F::MinCom, "50");
    ExpectFailure([&] { command(f); }, "EConvertError", NotValid("0,007"));
    EXPECT_EQ(f.Get(F::BuyTotal), "") << "nothing written before the buy side is read";
    f.Set(F::MarketFee, "");
    ExpectFailure([&] { command(f); }, "EConvertError", NotValid(""));
  }
}

// A sell quantity of 0 fails as before the fees, and so does a sale whose
// commission at the rate takes its whole value; an overflow is an overflow.
TEST_F(CalcTest, FeesKeepTheFaultPolicy) {
  const Case c{{"1000", "10.00", "10.10", "0"}, "0.15", "50", "0.007"};
  for (const auto command : {FindZero, FindSellPrice}) {
    MemoryFields f = FieldsOf(c);
    f.Set(F::SellUnit, "0");
    ExpectFailure([&] { command(f); }, "EZeroDivide", "Floating point division by zero");
    EXPECT_EQ(f.Get(F::BuyTotal), "10,054.25");
    EXPECT_EQ(f.Get(F::SellPrice), "10.10") << "no price written";

    f = FieldsOf(c);
    f.Set(F::MarketFee, "0");
    f.Set(F::SellCom, "100");  // without VAT the rate takes the whole value
    f.Set(F::SellTax, "0");
    ExpectFailure([&] { command(f); }, "EZeroDivide", "Floating point division by zero");
  }
  MemoryFields f = FieldsOf(c);
  f.Set(F::MinCom, "1E4932");
  f.Set(F::BuyTax, "1E4932");
  ExpectFailure([&] { FindProfit(f); }, "EOverflow", "Floating point overflow");
  EXPECT_EQ(f.Get(F::BuyTotal), "");
}

// Both sides pay their own minimum, and a sale pays it too: with a 50-baht
// minimum and no rate, a round trip at one price loses two minimums and
// their VAT.
TEST_F(CalcTest, EachSidePaysItsOwnMinimum) {
  MemoryFields f = FieldsOf({{"1000", "10.00", "10.00", "0"}, "0", "50", "0"});
  FindProfit(f);
  EXPECT_EQ(f.Get(F::BuyTotal), "10,053.50");
  EXPECT_EQ(f.Get(F::SellTotal), "9,946.50");
  EXPECT_EQ(f.Get(F::Profit), "-107.00");
}

}  // namespace
}  // namespace tallymint::testing
