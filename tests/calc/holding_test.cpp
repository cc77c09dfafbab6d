// A holding's whole life against a model in exact fractions written apart
// from the engine (exact_holding.h): purchases, sales, dividends, rights and
// free shares on both sides of the minimum's kink, same-day sales, the
// worked examples, the boundaries of a sale, the dividends that pay the
// holding back, every kind of fault and the rows worked out before it, and
// the commands on a holding.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "exact_fees.h"
#include "exact_holding.h"
#include "memory_fields.h"
#include "tallymint/calc.h"
#include "tallymint/holding.h"
#include "tallymint/position.h"

namespace tallymint::testing {
namespace {

using F = Field;
using Cause = HoldingFault::Cause;

ModelRow Buy(const char* quantity, const char* price, bool sameDay = false) {
  return {RowKind::Buy, quantity, price, sameDay};
}
ModelRow Sell(const char* quantity, const char* price, bool sameDay = false) {
  return {RowKind::Sell, quantity, price, sameDay};
}
ModelRow Dividend(const char* perShare) { return {RowKind::Dividend, "", perShare}; }
ModelRow Rights(const char* quantity, const char* price) {
  return {RowKind::Rights, quantity, price};
}
ModelRow Free(const char* quantity) { return {RowKind::Free, quantity, ""}; }

// What the broker and the exchange charge, with the buy and sell commissions
// apart so that a side taken for the other shows, and the dividend tax.
struct Fees {
  const char* buyCommission;
  const char* sellCommission;
  const char* minimum;
  const char* fee;
  const char* dividendTax;
};

const Fees kBrief{"0.15", "0.15", "50", "0.007", "10"};

MemoryFields FieldsOf(const Fees& f) {
  return MemoryFields(Texts{{F::BuyCom, f.buyCommission},
                            {F::BuyTax, "7"},
                            {F::SellCom, f.sellCommission},
                            {F::SellTax, "7"},
                            {F::MinCom, f.minimum},
                            {F::MarketFee, f.fee}});
}

Schedule BuySchedule(const Fees& f) {
  return {Decimal(f.buyCommission), 7, Decimal(f.minimum), Decimal(f.fee)};
}
Schedule SellSchedule(const Fees& f) {
  return {Decimal(f.sellCommission), 7, Decimal(f.minimum), Decimal(f.fee)};
}

ModelHolding ModelOf(const std::vector<ModelRow>& rows, const Fees& f) {
  return HoldingOf(rows, BuySchedule(f), SellSchedule(f), Decimal(f.dividendTax));
}

std::vector<HoldingRow> RowsOf(const std::vector<ModelRow>& rows) {
  std::vector<HoldingRow> typed;
  for (const ModelRow& r : rows) typed.push_back({r.quantity, r.price, r.sameDay, r.kind});
  return typed;
}

std::string Describe(const std::vector<ModelRow>& rows, const Fees& f) {
  static const char* const kKinds[] = {"buy", "sell", "dividend", "rights", "free"};
  std::string text;
  for (const ModelRow& r : rows) {
    text += std::string(r.sameDay ? " same day " : " then ") + kKinds[static_cast<int>(r.kind)] +
            " " + r.quantity + " @ " + r.price;
  }
  return text + "; commission " + f.buyCommission + "/" + f.sellCommission + ", minimum " +
         f.minimum + ", fees " + f.fee + ", dividend tax " + f.dividendTax;
}

Fraction Shares(Extended quantity) { return Decimal(FormatPrice(quantity)); }

// As ExpectFailure, which knows the failures of the number model, and
// also a sale beyond the holding.
template <class Work>
void ExpectRaised(Work&& work, std::string_view kind, const std::string& message) {
  if (kind != "ESaleBeyondHolding") {
    ExpectFailure(work, kind, message);
    return;
  }
  try {
    work();
    ADD_FAILURE() << "no failure, expected " << kind << ": " << message;
  } catch (const ESaleBeyondHolding& failure) {
    EXPECT_EQ(failure.Kind(), kind);
    EXPECT_EQ(failure.Message(), message);
  }
}

void CheckRows(const Holding& holding, const ModelHolding& exact) {
  ASSERT_EQ(holding.Rows().size(), exact.rows.size());
  for (std::size_t k = 0; k < exact.rows.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    const RowResult& got = holding.Rows()[k];
    const ModelRowResult& want = exact.rows[k];
    EXPECT_EQ(Shares(got.sharesHeld), want.sharesHeld);
    EXPECT_TRUE(ToTheSatang(got.netProceeds, want.netProceeds));
    EXPECT_TRUE(ToTheSatang(got.costOfSharesSold, want.costOfSharesSold));
    EXPECT_TRUE(ToTheSatang(got.realisedProfit, want.realisedProfit));
    EXPECT_TRUE(ToTheSatang(got.netDividend, want.netDividend));
  }
}

// The break-evens of the shares held at this cost, against the model's.
void CheckBreakEvens(const Position& position, const MemoryFields& fields, const Schedule& sell,
                     const Fraction& cost, const Fraction& quantity) {
  const Fraction breakEven = SaleValueFor(sell, cost) / quantity;
  ASSERT_EQ(SaleTotal(sell, breakEven * quantity), cost) << "the model's break-even misses";
  EXPECT_TRUE(To15Digits(BreakEvenOfPosition(position, fields), breakEven));
  EXPECT_EQ(tallymint::TradableBreakEven(position, fields),
            TradableBreakEven(sell, cost, quantity));
}

// Every figure of a holding that holds shares, against the model.
void CheckHolding(const std::vector<ModelRow>& rows, const Fees& f) {
  SCOPED_TRACE(Describe(rows, f));
  const ModelHolding exact = ModelOf(rows, f);
  const MemoryFields fields = FieldsOf(f);
  const std::vector<HoldingRow> typed = RowsOf(rows);
  const Holding holding(typed, fields, f.dividendTax);
  ASSERT_FALSE(holding.Fault()) << holding.Fault()->failure.Message();
  CheckRows(holding, exact);
  const Position held = holding.Held();
  EXPECT_EQ(Shares(held.Quantity()), exact.quantity);
  EXPECT_TRUE(ToTheSatang(held.Cost(), exact.cost));
  EXPECT_TRUE(To15Digits(held.AverageCost(), exact.cost / exact.quantity));
  EXPECT_TRUE(To15Digits(held.GrossAverage(), exact.value / exact.quantity));
  EXPECT_TRUE(ToTheSatang(holding.RealisedProfit(), exact.realisedProfit));
  EXPECT_TRUE(ToTheSatang(holding.NetDividends(), exact.dividends));
  EXPECT_TRUE(ToTheSatang(holding.CostAfterDividends(), exact.CostAfterDividends()));
  EXPECT_TRUE(
      To15Digits(holding.AverageAfterDividends(), exact.CostAfterDividends() / exact.quantity));
  CheckBreakEvens(held, fields, SellSchedule(f), exact.cost, exact.quantity);
  const bool paidBack = exact.dividends > 0 && exact.dividends >= exact.cost;
  EXPECT_EQ(holding.PaidBackByDividends(), paidBack);
  const std::optional<Position> afterDividends = holding.HeldAfterDividends();
  ASSERT_EQ(afterDividends.has_value(), !paidBack);
  if (afterDividends) {
    EXPECT_TRUE(ToTheSatang(afterDividends->Cost(), exact.CostAfterDividends()));
    CheckBreakEvens(*afterDividends, fields, SellSchedule(f), exact.CostAfterDividends(),
                    exact.quantity);
  }
}

// At 0.15 % a minimum of 50 stops mattering at a day's value of 33,333.33:
// the sales lie on both sides of it, alone and sharing their day.
const std::vector<ModelRow> kHoldings[] = {
    {Buy("10000", "24.00"), Buy("5000", "19.00"), Sell("5000", "25.00")},
    {Buy("10000", "24.00"), Buy("5000", "19.00"), Sell("5000", "25.00"), Dividend("0.80"),
     Rights("1000", "20.00"), Free("1100")},
    {Buy("1000", "10.00"), Buy("3000", "9.50"), Sell("100", "11.00"), Sell("200", "11.50", true),
     Sell("1000", "12.00"), Dividend("0.25")},
    {Buy("2000", "15.00"), Rights("500", "12.00"), Sell("1000", "16.00"), Free("250"),
     Sell("300", "17.20"), Sell("400", "17.10", true), Dividend("0.35")},
    {Buy("500", "40.00"), Sell("500", "42.00"), Dividend("1.00"), Buy("300", "38.00"),
     Sell("100", "39.75")},
    // A sale marked as on the day of a purchase, and a purchase on the day of
    // a sale, each begin a day of their own.
    {Buy("100", "10.00"), Buy("100", "9.00", true), Sell("100", "10.50", true),
     Buy("100", "9.50", true)},
    {Buy("1000", "5.00"), Sell("0", "5.50"), Dividend("0.10"), Sell("0", "5.60", true)},
    {Buy("7", "1.23"), Free("3"), Sell("5", "1.31")},
    {Buy("123456", "24.95"), Sell("23456", "26.25"), Dividend("0.80"), Rights("10000", "20.00"),
     Sell("50000", "27.00"), Sell("100", "27.25", true), Buy("3300", "26.00"),
     Buy("40", "26.10", true)},
};
const Fees kFees[] = {
    kBrief,
    {"0.15", "0.15", "0", "0", "10"},
    {"0.2", "0.25", "100", "0.007", "0"},
    {"0.15", "0.2", "50", "0", "15.5"},
    {"0", "0", "50", "0.007", "10"},
    {"0.15", "0.15", "-50", "0.007", "10"},
};

TEST_F(CalcTest, HoldingsAgreeWithTheExactModel) {
  for (const auto& rows : kHoldings)
    for (const Fees& f : kFees) CheckHolding(rows, f);
}

// The worked examples, with the fractions worked out by hand, and the
// figures as the window shows them.
TEST_F(CalcTest, WorkedExamplesOfAHolding) {
  const std::vector<ModelRow> first = {Buy("10000", "24.00"), Buy("5000", "19.00"),
                                       Sell("5000", "25.00")};
  // 125,000 - (187.50 + 8.75) x 1.07; a third of 335,562.7665.
  ModelHolding exact = ModelOf(first, kBrief);
  EXPECT_EQ(exact.rows[2].netProceeds, Exact(1247900125, 10000));
  EXPECT_EQ(exact.rows[2].costOfSharesSold, Exact(1118542555, 10000));
  EXPECT_EQ(exact.realisedProfit, Exact(12935757, 1000));
  EXPECT_EQ(exact.cost, Exact(223708511, 1000));
  const MemoryFields fields = FieldsOf(kBrief);
  std::vector<HoldingRow> typed = RowsOf(first);
  const Holding sold(typed, fields, "10");
  EXPECT_EQ(FormatTotal(sold.Rows()[2].netProceeds), "124,790.01");
  EXPECT_EQ(FormatTotal(sold.Rows()[2].realisedProfit), "12,935.76");
  EXPECT_EQ(FormatTotal(sold.RealisedProfit()), "12,935.76");
  const Position held = sold.Held();
  EXPECT_EQ(FormatPrice(held.Quantity()), "10000");
  EXPECT_EQ(FormatTotal(held.Cost()), "223,708.51");
  EXPECT_EQ(FormatAverage(held.AverageCost()), "22.3709");
  EXPECT_EQ(FormatAverage(BreakEvenOfPosition(held, fields)), "22.4085");
  EXPECT_EQ(tallymint::TradableBreakEven(held, fields), "22.50");

  // Then 0.80 a share on 10,000 shares less 10 %, 1,000 at 20.00 and 1,100
  // free: 223,708.511 + 20,000 on 12,100 shares, and 335,000 x 2 / 3 +
  // 20,000 before fees.
  std::vector<ModelRow> second = first;
  second.insert(second.end(), {Dividend("0.80"), Rights("1000", "20.00"), Free("1100")});
  exact = ModelOf(second, kBrief);
  EXPECT_EQ(exact.dividends, 7200);
  EXPECT_EQ(exact.cost, Exact(243708511, 1000));
  EXPECT_EQ(exact.value, Exact(730000, 3));
  typed = RowsOf(second);
  const Holding later(typed, fields, "10");
  EXPECT_EQ(FormatTotal(later.Rows()[3].netDividend), "7,200.00");
  EXPECT_EQ(FormatPrice(later.Rows()[3].sharesHeld), "10000");
  const Position now = later.Held();
  EXPECT_EQ(FormatPrice(now.Quantity()), "12100");
  EXPECT_EQ(FormatTotal(now.Cost()), "243,708.51");
  EXPECT_EQ(FormatAverage(now.AverageCost()), "20.1412");
  EXPECT_EQ(FormatAverage(now.GrossAverage()), "20.1102");
  EXPECT_EQ(FormatAverage(BreakEvenOfPosition(now, fields)), "20.1751");
  EXPECT_EQ(tallymint::TradableBreakEven(now, fields), "20.20");
  EXPECT_EQ(FormatTotal(later.NetDividends()), "7,200.00");
  EXPECT_EQ(FormatTotal(later.CostAfterDividends()), "236,508.51");
  EXPECT_EQ(FormatAverage(later.AverageAfterDividends()), "19.5462");
  const std::optional<Position> afterDividends = later.HeldAfterDividends();
  ASSERT_TRUE(afterDividends);
  EXPECT_EQ(FormatAverage(BreakEvenOfPosition(*afterDividends, fields)), "19.5790");
  EXPECT_EQ(tallymint::TradableBreakEven(*afterDividends, fields), "19.60");

  // 100 at 10.00 pays the minimum, 1,000 + 50.07 x 1.07; two dividends of
  // 6.00 net 2 x 540.
  const std::vector<ModelRow> third = {Buy("100", "10.00"), Dividend("6.00"), Dividend("6.00")};
  exact = ModelOf(third, kBrief);
  EXPECT_EQ(exact.cost, Exact(10535749, 10000));
  EXPECT_EQ(exact.dividends, 1080);
  typed = RowsOf(third);
  const Holding repaid(typed, fields, "10");
  EXPECT_EQ(FormatTotal(repaid.Held().Cost()), "1,053.57");
  EXPECT_EQ(FormatTotal(repaid.NetDividends()), "1,080.00");
  EXPECT_EQ(FormatTotal(repaid.CostAfterDividends()), "-26.43");
  EXPECT_TRUE(repaid.PaidBackByDividends());
  EXPECT_FALSE(repaid.HeldAfterDividends());
}

// Sales that share a day pay one minimum, split between them by value; a
// sale marked as on the day of a purchase pays its own.
TEST_F(CalcTest, SalesOfOneDayShareItsCharges) {
  const MemoryFields fields = FieldsOf(kBrief);
  const std::vector<HoldingRow> sameDay =
      RowsOf({Buy("1000", "10.00"), Sell("100", "10.00"), Sell("200", "10.50", true)});
  const Holding holding(sameDay, fields, "10");
  // 3,100 less (50 + 0.217) x 1.07, of which 1,000 / 3,100 on the first.
  const RowResult& a = holding.Rows()[1];
  const RowResult& b = holding.Rows()[2];
  EXPECT_TRUE(ToTheSatang(a.netProceeds, Fraction(1000) - Exact(5373219, 100000) * Exact(10, 31)));
  EXPECT_TRUE(
      ToTheSatang(FormatTotal(Add(a.netProceeds, b.netProceeds)), Exact(304626781, 100000)));

  const std::vector<HoldingRow> afterPurchase =
      RowsOf({Buy("100", "10.00"), Sell("100", "10.50", true)});
  const Holding own(afterPurchase, fields, "10");
  // 1,050 less (50 + 0.0735) x 1.07: the sale's own minimum.
  EXPECT_TRUE(ToTheSatang(own.Rows()[1].netProceeds, Exact(1050, 1) - Exact(53578645, 1000000)));
}

// A sale of every share leaves exactly nothing; one of none changes nothing.
TEST_F(CalcTest, SalesOfEveryShareAndOfNone) {
  const MemoryFields fields = FieldsOf(kBrief);
  // Then a sale of none, with none held.
  const std::vector<ModelRow> all = {Buy("100", "10.00"), Buy("200", "11.00"), Sell("300", "12.00"),
                                     Dividend("1.00"), Sell("0", "12.10")};
  const std::vector<HoldingRow> typed = RowsOf(all);
  const Holding holding(typed, fields, "10");
  ASSERT_FALSE(holding.Fault());
  const Position held = holding.Held();
  EXPECT_TRUE(SameExtended(held.Quantity(), 0));
  EXPECT_TRUE(SameExtended(held.Cost(), 0));
  EXPECT_TRUE(SameExtended(held.GrossValue(), 0));
  EXPECT_TRUE(ToTheSatang(holding.RealisedProfit(), ModelOf(all, kBrief).realisedProfit));
  EXPECT_EQ(holding.Rows()[3].netDividend, 0);  // paid on no shares
  ExpectFailure([&] { held.AverageCost(); }, "EInvalidOp", "Invalid floating point operation");
  ExpectFailure([&] { BreakEvenOfPosition(held, fields); }, "EInvalidOp",
                "Invalid floating point operation");
  // Nothing held and no dividends: nothing was paid back.
  EXPECT_FALSE(holding.PaidBackByDividends());

  const std::vector<HoldingRow> none = RowsOf({Buy("100", "10.00"), Sell("0", "12.00")});
  const Holding unchanged(none, fields, "10");
  const std::vector<HoldingRow> bought = RowsOf({Buy("100", "10.00")});
  const Position before = Holding(bought, fields, "10").Held();
  EXPECT_EQ(unchanged.Rows()[1].netProceeds, 0);
  EXPECT_EQ(unchanged.Rows()[1].realisedProfit, 0);
  EXPECT_TRUE(SameExtended(unchanged.Held().Cost(), before.Cost()));
  EXPECT_TRUE(SameExtended(unchanged.Held().Quantity(), 100));
}

// The dividends pay the holding back from D = C on. Without VAT the cost of
// 100 at 10.00 with the minimum is 1,050 exactly, and a 50 % tax halves a
// dividend exactly.
TEST_F(CalcTest, DividendsPayTheHoldingBackFromItsCost) {
  const struct {
    const char* perShare;
    bool paidBack;
    const char* costAfter;
  } cases[] = {{"20.98", false, "1.00"}, {"21", true, "0.00"}, {"21.02", true, "-1.00"}};
  MemoryFields fields = FieldsOf(Fees{"0", "0", "50", "0", "50"});
  fields.Set(F::BuyTax, "0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perShare);
    const std::vector<HoldingRow> typed = RowsOf({Buy("100", "10.00"), Dividend(c.perShare)});
    const Holding holding(typed, fields, "50");
    EXPECT_EQ(holding.PaidBackByDividends(), c.paidBack);
    EXPECT_EQ(holding.HeldAfterDividends().has_value(), !c.paidBack);
    EXPECT_EQ(FormatTotal(holding.CostAfterDividends()), c.costAfter);
  }
}

// Only purchases: the cost by the steps of the buy total, day by day, each
// day's total added in extended from the first and held as double once, as
// before sales existed, bit for bit.
long double CostBySteps(const std::vector<ModelRow>& rows, const Fees& f) {
  const long double rate = ParseNumber(f.buyCommission) / 100;
  const long double vatFactor = ParseNumber("7") / 100 + 1;
  const long double minimum = ParseNumber(f.minimum);
  const long double exchange = ParseNumber(f.fee) / 100;
  const auto dayTotal = [&](long double value) -> long double {
    if (!(minimum > 0 || exchange != 0)) return value * static_cast<double>(vatFactor * rate + 1);
    long double commission = value * rate;
    if (minimum > 0 && value > 0 && commission < minimum) commission = minimum;
    return value + (commission + value * exchange) * vatFactor;
  };
  std::vector<long double> days;
  for (const ModelRow& r : rows) {
    const long double value = ParseNumber(r.price) * ParseNumber(r.quantity);
    if (days.empty() || !r.sameDay) {
      days.push_back(value);
    } else {
      days.back() += value;
    }
  }
  long double cost = dayTotal(days[0]);
  for (std::size_t d = 1; d < days.size(); ++d) cost += dayTotal(days[d]);
  return static_cast<double>(cost);
}

TEST_F(CalcTest, PurchasesAloneCostAsBefore) {
  const std::vector<ModelRow> lists[] = {
      {Buy("10000", "24.00"), Buy("5000", "19.00")},
      {Buy("100", "10.00"), Buy("100", "9.00", true), Buy("300", "8.55")},
      {Buy("3300", "10.00"), Buy("40", "10.00", true), Buy("40", "9.95")},
      {Buy("7", "1.23"), Buy("13", "1.25", true), Buy("2.5", "0.333")},
      {Buy("100", "-0")},
  };
  for (const auto& rows : lists) {
    for (const Fees& f : kFees) {
      SCOPED_TRACE(Describe(rows, f));
      const MemoryFields fields = FieldsOf(f);
      const std::vector<HoldingRow> typed = RowsOf(rows);
      const Position held = Holding(typed, fields, f.dividendTax).Held();
      EXPECT_TRUE(SameExtended(held.Cost(), CostBySteps(rows, f)));
    }
  }
}

struct FaultCase {
  std::vector<ModelRow> rows;
  std::size_t row;
  Cause cause;
  const char* kind;
  std::string message;
  std::size_t rowsWorked;
};

void CheckFault(const FaultCase& c, const char* dividendTax) {
  SCOPED_TRACE(Describe(c.rows, kBrief));
  const MemoryFields fields = FieldsOf(kBrief);
  const std::vector<HoldingRow> typed = RowsOf(c.rows);
  const Holding holding(typed, fields, dividendTax);
  ASSERT_TRUE(holding.Fault());
  EXPECT_EQ(holding.Fault()->row, c.row);
  EXPECT_EQ(holding.Fault()->cause, c.cause);
  EXPECT_EQ(holding.Fault()->failure.Kind(), c.kind);
  EXPECT_EQ(holding.Fault()->failure.Message(), c.message);
  // The rows before it are worked out as the model works them: a sale
  // beyond the holding after the model's own rows, whose days it knows
  // whole; any other fault as the rows before it would be alone, which the
  // model reads where they hold no exponent.
  ASSERT_EQ(holding.Rows().size(), c.rowsWorked);
  if (c.cause == Cause::SaleBeyondHolding) {
    const ModelHolding exact = ModelOf(c.rows, kBrief);
    EXPECT_EQ(exact.soldBeyond, c.row);
    CheckRows(holding, exact);
  }
  const std::vector<ModelRow> before(c.rows.begin(), c.rows.begin() + c.rowsWorked);
  const auto hasExponent = [](const ModelRow& r) {
    return (r.quantity + r.price).find('E') != std::string::npos;
  };
  if (c.cause != Cause::SaleBeyondHolding &&
      std::none_of(before.begin(), before.end(), hasExponent))
    CheckRows(holding, ModelOf(before, kBrief));
  // Every figure of the whole holding raises it, as the class it is.
  ExpectRaised([&] { holding.Held(); }, c.kind, c.message);
  ExpectRaised([&] { holding.RealisedProfit(); }, c.kind, c.message);
  ExpectRaised([&] { holding.NetDividends(); }, c.kind, c.message);
  ExpectRaised([&] { holding.CostAfterDividends(); }, c.kind, c.message);
  ExpectRaised([&] { holding.AverageAfterDividends(); }, c.kind, c.message);
  ExpectRaised([&] { holding.PaidBackByDividends(); }, c.kind, c.message);
  ExpectRaised([&] { holding.HeldAfterDividends(); }, c.kind, c.message);
}

TEST_F(CalcTest, HoldingSaysWhichRowFailsAndWhy) {
  const std::string overflow = "Floating point overflow";
  const FaultCase cases[] = {
      {{Buy("100", "10"), Buy("1,000", "9"), Buy("x", "y")},
       1,
       Cause::QuantityNotANumber,
       "EConvertError",
       NotValid("1,000"),
       1},
      {{Buy("100", "10"), Sell("50", "11 baht")},
       1,
       Cause::PriceNotANumber,
       "EConvertError",
       NotValid("11 baht"),
       1},
      // A dividend's quantity and free shares' price are not read.
      {{Buy("100", "10"),
        {RowKind::Dividend, "?", "0.50"},
        {RowKind::Free, "10", "?"},
        Buy("", "9")},
       3,
       Cause::QuantityNotANumber,
       "EConvertError",
       NotValid(""),
       3},
      {{Buy("100", "10"), {RowKind::Dividend, "", "0,5"}},
       1,
       Cause::PriceNotANumber,
       "EConvertError",
       NotValid("0,5"),
       1},
      // A sale waits on the rest of its day.
      {{Buy("100", "10"), Sell("20", "11"), Sell("30", "x", true)},
       2,
       Cause::PriceNotANumber,
       "EConvertError",
       NotValid("x"),
       1},
      {{Buy("100", "10"), Sell("20", "11"), Sell("y", "12")},
       2,
       Cause::QuantityNotANumber,
       "EConvertError",
       NotValid("y"),
       2},
      {{Sell("1", "10")},
       0,
       Cause::SaleBeyondHolding,
       "ESaleBeyondHolding",
       "รายการที่ 1: ขาย 1 หุ้น แต่ถืออยู่ 0 หุ้น แก้จำนวนที่ขาย",
       0},
      {{Buy("100", "10"), Sell("101", "11")},
       1,
       Cause::SaleBeyondHolding,
       "ESaleBeyondHolding",
       "รายการที่ 2: ขาย 101 หุ้น แต่ถืออยู่ 100 หุ้น แก้จำนวนที่ขาย",
       1},
      // The first sale of the day stands: the day's value is known.
      {{Buy("100", "10"), Sell("60", "11"), Sell("50", "11.5", true)},
       2,
       Cause::SaleBeyondHolding,
       "ESaleBeyondHolding",
       "รายการที่ 3: ขาย 50 หุ้น แต่ถืออยู่ 40 หุ้น แก้จำนวนที่ขาย",
       2},
      {{Buy("100", "10"), Rights("50", "8"), Free("10"), Sell("160.5", "11")},
       3,
       Cause::SaleBeyondHolding,
       "ESaleBeyondHolding",
       "รายการที่ 4: ขาย 160.5 หุ้น แต่ถืออยู่ 160 หุ้น แก้จำนวนที่ขาย",
       3},
      // A purchase does not wait on the rest of its day.
      {{Buy("100", "10"), Buy("100", "9", true), Buy("x", "9", true)},
       2,
       Cause::QuantityNotANumber,
       "EConvertError",
       NotValid("x"),
       2},
      {{Buy("100", "10"), Buy("1E4000", "1E4000")}, 1, Cause::Arithmetic, "EOverflow", overflow, 1},
      // A day's charges fail at its first row.
      {{Buy("100", "10"), Buy("1", "1.188E4932")}, 1, Cause::Arithmetic, "EOverflow", overflow, 1},
      {{Buy("100", "10"), Buy("100", "10", true), Buy("1", "1.188E4932", true)},
       0,
       Cause::Arithmetic,
       "EOverflow",
       overflow,
       0},
      {{Buy("1", "1"), Sell("1E4000", "1E4000")}, 1, Cause::Arithmetic, "EOverflow", overflow, 1},
      {{Buy("1E400", "1"), Sell("1E400", "1")}, 1, Cause::Arithmetic, "EOverflow", overflow, 1},
      {{Buy("1E4000", "1"), Dividend("1E1000")}, 1, Cause::Arithmetic, "EOverflow", overflow, 1},
      {{Buy("100", "10"), Sell("100", "11"), Sell("-100", "11")},
       2,
       Cause::Arithmetic,
       "EZeroDivide",
       "Floating point division by zero",
       2},
  };
  for (const FaultCase& c : cases) CheckFault(c, "10");
}

// The tax withheld is read at the first dividend, and only there.
TEST_F(CalcTest, DividendTaxIsReadAtTheFirstDividend) {
  CheckFault({{Buy("100", "10"), Sell("50", "11"), Dividend("0.5"), Dividend("0.5")},
              2,
              Cause::DividendTaxNotANumber,
              "EConvertError",
              NotValid("10 %"),
              2},
             "10 %");
  const MemoryFields fields = FieldsOf(kBrief);
  const std::vector<HoldingRow> typed = RowsOf({Buy("100", "10"), Sell("50", "11")});
  EXPECT_FALSE(Holding(typed, fields, "10 %").Fault());
}

// The fee fields are read once, after the rows' texts: the buy side's
// always, the sell side's where a sale is among the rows read. A field that
// is not a number raises at once, as for a position.
TEST_F(CalcTest, HoldingReadsTheFeesOnceAndRaisesForThem) {
  const std::vector<Field> buyFees = {F::BuyCom, F::BuyTax, F::MinCom, F::MarketFee};
  const std::vector<Field> bothSides = {F::BuyCom,  F::BuyTax,  F::MinCom, F::MarketFee,
                                        F::SellCom, F::SellTax, F::MinCom, F::MarketFee};
  const struct {
    std::vector<ModelRow> rows;
    std::vector<Field> reads;
  } cases[] = {
      {{Buy("100", "10"), Dividend("1"), Buy("100", "9")}, buyFees},
      {{Buy("100", "10"), Sell("50", "11"), Sell("50", "12")}, bothSides},
      {{Buy("100", "10"), Buy("x", "9"), Sell("50", "11")}, buyFees},  // the sale is not read
  };
  for (const auto& c : cases) {
    MemoryFields fields = FieldsOf(kBrief);
    const std::vector<HoldingRow> typed = RowsOf(c.rows);
    const Holding holding(typed, fields, "10");
    EXPECT_EQ(fields.Reads(), c.reads);
  }
  MemoryFields fields = FieldsOf(kBrief);
  fields.Set(F::SellTax, "7%");
  const std::vector<HoldingRow> purchases = RowsOf({Buy("100", "10"), Buy("100", "9")});
  EXPECT_FALSE(Holding(purchases, fields, "10").Fault());
  const std::vector<HoldingRow> withSale = RowsOf({Buy("100", "10"), Sell("100", "9")});
  ExpectFailure([&] { Holding(withSale, fields, "10"); }, "EConvertError", NotValid("7%"));
  fields.Set(F::BuyCom, "0,15");
  ExpectFailure([&] { Holding(purchases, fields, "10"); }, "EConvertError", NotValid("0,15"));
}

// The commands take the cost of the shares held as the buy total; a holding
// that cannot be worked out stops them before they write anything.
TEST_F(CalcTest, CommandsTakeTheCostOfTheSharesHeld) {
  MemoryFields fields = FieldsOf(kBrief);
  const std::vector<ModelRow> rows = {Buy("10000", "24.00"), Buy("5000", "19.00"),
                                      Sell("5000", "25.00"), Dividend("0.80")};
  fields.SetPurchases(RowsOf(rows));
  fields.Set(F::SellUnit, "10000");
  FindZero(fields);
  EXPECT_EQ(fields.Get(F::BuyTotal), "223,708.51");
  EXPECT_TRUE(To15Digits(fields.Get(F::SellPrice),
                         SaleValueFor(SellSchedule(kBrief), Exact(223708511, 1000)) / 10000));

  // One row is a holding too: rights alone cost their price, without fees.
  fields.SetPurchases(RowsOf({Rights("100", "8.00")}));
  fields.Set(F::SellUnit, "100");
  fields.Set(F::SellPrice, "8.50");
  FindProfit(fields);
  EXPECT_EQ(fields.Get(F::BuyTotal), "800.00");

  fields.SetPurchases(RowsOf({Buy("100", "10"), Sell("101", "11")}));
  fields.ClearLog();
  ExpectRaised([&] { FindProfit(fields); }, "ESaleBeyondHolding",
               "รายการที่ 2: ขาย 101 หุ้น แต่ถืออยู่ 100 หุ้น แก้จำนวนที่ขาย");
  EXPECT_TRUE(fields.Writes().empty());
  ExpectRaised([&] { Position position(fields.HoldingRows(), fields); }, "ESaleBeyondHolding",
               "รายการที่ 2: ขาย 101 หุ้น แต่ถืออยู่ 100 หุ้น แก้จำนวนที่ขาย");
}

// Whoever hands the rows may keep their cost worked out: the commands take
// it as it is, without a pass over the rows, and raise what it raises.
TEST_F(CalcTest, CommandsTakeAKeptCostOfTheHolding) {
  class KeptCost final : public MemoryFields {
   public:
    using MemoryFields::MemoryFields;
    std::optional<double> HoldingCost() const override {
      if (failing) throw EConvertError("'abc' is not a valid floating point value");
      return 1234.5;
    }
    bool failing = false;
  };
  KeptCost fields(FieldsOf(kBrief).AllTexts());
  // Rows that no pass could work out: only the kept cost can have come in.
  fields.SetPurchases(RowsOf({Buy("abc", "10"), Buy("100", "x")}));
  fields.Set(F::SellUnit, "100");
  fields.Set(F::SellPrice, "13.00");
  FindProfit(fields);
  EXPECT_EQ(fields.Get(F::BuyTotal), "1,234.50");
  fields.failing = true;
  ExpectFailure([&] { FindProfit(fields); }, "EConvertError",
                "'abc' is not a valid floating point value");
}

}  // namespace
}  // namespace tallymint::testing
