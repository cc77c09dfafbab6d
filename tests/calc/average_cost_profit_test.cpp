// The profit by average cost on selling part of what was bought, against
// exact fractions: the holding of the README's example, plain trades with
// and without the minimum and the exchange's fees, the bounds of the
// quantities, and texts that are no number.
#include <optional>
#include <string>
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

MemoryFields Trade(const char* bought, const char* buyPrice, const char* sold,
                   const char* sellPrice, const char* minimum, const char* fee) {
  return MemoryFields(Texts{{F::BuyUnit, bought},
                            {F::BuyPrice, buyPrice},
                            {F::BuyCom, "0.15"},
                            {F::BuyTax, "7"},
                            {F::SellUnit, sold},
                            {F::SellPrice, sellPrice},
                            {F::SellCom, "0.15"},
                            {F::SellTax, "7"},
                            {F::MinCom, minimum},
                            {F::MarketFee, fee}});
}

// 10,000 at 24.00 and 5,000 at 19.00 on another day cost 335,562.7665; a
// sale of 5,000 at 25.00 nets 125,000 - (187.50 + 8.75) x 1.07 =
// 124,790.0125. The profit command sets that against the whole cost; by
// average cost a third of it is sold: 124,790.0125 - 111,854.2555.
TEST_F(CalcTest, TheProfitByAverageCostOfAHolding) {
  MemoryFields fields = Trade("15000", "22.3333333333333", "5000", "25.00", "50", "0.007");
  fields.SetPurchases({{"10000", "24.00"}, {"5000", "19.00"}});
  const Fraction cost = Decimal("335562.7665");
  const Fraction sale = Decimal("124790.0125");
  EXPECT_EQ(sale - cost * 5000 / 15000, Decimal("12935.757"));
  EXPECT_EQ(AverageCostProfitText(fields), "12,935.76");
  EXPECT_TRUE(fields.Writes().empty()) << "nothing written";

  FindProfit(fields);
  EXPECT_EQ(fields.Get(F::BuyTotal), "335,562.77");
  EXPECT_EQ(fields.Get(F::Profit), "-210772.75");  // 124,790.0125 - 335,562.7665
  EXPECT_EQ(AverageCostProfitText(fields), "12,935.76") << "the same after the command";
}

// Plain trades against the exact model: the sale's total less the share of
// the buy total that the shares sold stand for.
TEST_F(CalcTest, TheProfitByAverageCostAgreesWithTheExactModel) {
  struct Row {
    const char* bought;
    const char* buyPrice;
    const char* sold;
    const char* sellPrice;
    const char* minimum;
    const char* fee;
  };
  const Row rows[] = {
      {"1000", "10.00", "400", "10.50", "0", "0"},       // through the fee factors
      {"1000", "10.00", "100", "10.10", "50", "0.007"},  // a small sale pays the minimum
      {"10000", "24.00", "9999", "25.25", "50", "0.007"},
      {"3340", "10.00", "1", "9.90", "50", "0"},
      {"123456", "24.95", "100000", "24.90", "0", "0.007"},
      {"1000", "10.00", "500", "0", "50", "0.007"},  // a sale of no value pays no minimum
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.sold) + " of " + r.bought + " at " + r.sellPrice + ", minimum " +
                 r.minimum + ", fees " + r.fee);
    const Schedule s{Decimal("0.15"), Fraction(7), Decimal(r.minimum), Decimal(r.fee)};
    const Fraction bought = Decimal(r.bought);
    const Fraction sold = Decimal(r.sold);
    const Fraction buyTotal = BuyTotal(s, bought * Decimal(r.buyPrice));
    const Fraction sellTotal = SaleTotal(s, sold * Decimal(r.sellPrice));
    MemoryFields fields = Trade(r.bought, r.buyPrice, r.sold, r.sellPrice, r.minimum, r.fee);
    const std::optional<std::string> text = AverageCostProfitText(fields);
    ASSERT_TRUE(text);
    EXPECT_TRUE(ToTheSatang(*text, sellTotal - buyTotal * sold / bought));
  }
}

// Only a part of what was bought: above 0 and below the buy quantity; and
// nothing where a text is no number or a figure leaves the range.
TEST_F(CalcTest, TheProfitByAverageCostOnlyForAPart) {
  struct Row {
    const char* bought;
    const char* sold;
    const char* sellPrice;
    bool shown;
  };
  const Row rows[] = {
      {"1000", "999", "10.50", true},    {"1000", "1", "10.50", true},
      {"1000", "1000", "10.50", false},  // all of it: the profit itself
      {"1000", "1001", "10.50", false},  {"1000", "0", "10.50", false},
      {"1000", "-0", "10.50", false},    {"1000", "-400", "10.50", false},
      {"-1000", "-400", "10.50", false},  // no purchase to take a part of
      {"abc", "400", "10.50", false},    {"1000", "", "10.50", false},
      {"1000", "1,000", "10.50", false}, {"1000", "400", "abc", false},
      {"1000", "400", "1E306", false},  // a sale beyond the range
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.sold) + " of " + r.bought + " at " + r.sellPrice);
    MemoryFields fields = Trade(r.bought, "10.00", r.sold, r.sellPrice, "50", "0.007");
    EXPECT_EQ(AverageCostProfitText(fields).has_value(), r.shown);
    EXPECT_TRUE(fields.Writes().empty());
  }
}

}  // namespace
}  // namespace tallymint::testing
