// A position bought in several purchases, against a model in exact fractions
// written from the charges as brokers state them (each day pays its own
// minimum), sharing nothing with the engine: positions on both sides of the
// minimum's kink, same-day and other-day purchases, every kind of target, the
// worked examples, one purchase against the buy total, and the fault policy.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "engine_test.h"
#include "exact_fees.h"
#include "memory_fields.h"
#include "tallymint/calc.h"
#include "tallymint/position.h"

namespace tallymint::testing {
namespace {

using F = Field;
using TopUpOutcome = TopUp::Outcome;

// ---- The exact model -------------------------------------------------------

struct ModelPurchase {
  const char* quantity;
  const char* price;
  bool sameDay = false;
};

struct ModelPosition {
  Fraction quantity;
  Fraction gross;
  Fraction cost;
};

ModelPosition PositionOf(const std::vector<ModelPurchase>& purchases, const Schedule& s) {
  ModelPosition p;
  std::vector<Fraction> days;
  for (const ModelPurchase& purchase : purchases) {
    const Fraction value = Decimal(purchase.quantity) * Decimal(purchase.price);
    if (days.empty() || !purchase.sameDay) days.push_back(0);
    days.back() += value;
    p.quantity += Decimal(purchase.quantity);
  }
  for (const Fraction& day : days) {
    p.gross += day;
    p.cost += day + ChargesOn(s, day);
  }
  return p;
}

// The least tick at or above the break-even at which the sale pays back.
std::string TradableBreakEven(const ModelPosition& p, const Schedule& sell) {
  return tallymint::testing::TradableBreakEven(sell, p.cost, p.quantity);
}

struct ModelTopUp {
  TopUpOutcome outcome = TopUpOutcome::AlreadyReached;
  Fraction shares;
  Fraction limit;
};

// The least whole number of lots at or above `shares`.
Fraction LotsAtOrAbove(const Fraction& shares) {
  const Fraction lots = shares / 100;
  mpz_class whole = lots.get_num() / lots.get_den();
  if (Fraction(whole) < lots) ++whole;
  return Fraction(whole) * 100;
}

// On one straight line of the cost, C + N x slope + fixed <= T (Q + N): the
// least N of whole lots from `from` up to (not including) `below`, if any.
std::optional<Fraction> LeastOnLine(const ModelPosition& p, const Fraction& target,
                                    const Fraction& slope, const Fraction& fixed,
                                    const Fraction& from, const std::optional<Fraction>& below) {
  const Fraction excess = p.cost + fixed - target * p.quantity;  // must be covered
  const Fraction gainPerShare = target - slope;
  Fraction least = from;
  if (gainPerShare > 0) {
    least = std::max(from, LotsAtOrAbove(excess / gainPerShare));
  } else if (excess + from * -gainPerShare > 0) {
    return std::nullopt;  // the line only rises: the first lot is its best
  }
  if (below && least >= *below) return std::nullopt;
  return least;
}

// Charges per share are those at the rate at and above the kink, the
// minimum's below it; each side is a straight line, solved on its own.
ModelTopUp HowManyToBuy(const ModelPosition& p, const Schedule& s, const Fraction& price,
                        const Fraction& target) {
  ModelTopUp answer;
  answer.limit = price * (Fraction(1) + s.RateShare());
  if (p.cost <= target * p.quantity) return answer;
  answer.outcome = TopUpOutcome::Unreachable;
  if (target <= answer.limit) return answer;
  answer.outcome = TopUpOutcome::Reachable;
  const bool minimumApplies = s.minimum > 0 && price > 0;
  std::optional<Fraction> kink;  // the least shares whose commission reaches the minimum
  if (minimumApplies && s.Rate() > 0) kink = s.minimum / (s.Rate() * price);
  if (minimumApplies) {
    const Fraction slope = price * (Fraction(1) + s.Exchange() * s.Vat());
    if (auto least = LeastOnLine(p, target, slope, s.minimum * s.Vat(), 100, kink)) {
      answer.shares = *least;
      return answer;
    }
  }
  const Fraction from = kink ? std::max(Fraction(100), LotsAtOrAbove(*kink)) : Fraction(100);
  answer.shares = *LeastOnLine(p, target, answer.limit, 0, from, std::nullopt);
  return answer;
}

Fraction AverageAfter(const ModelPosition& p, const Schedule& s, const Fraction& price,
                      const Fraction& shares) {
  const Fraction value = shares * price;
  return (p.cost + value + ChargesOn(s, value)) / (p.quantity + shares);
}

// ---- The engine's side -----------------------------------------------------

struct Rates {
  const char* commission;
  const char* minimum;
  const char* fee;
};

MemoryFields FieldsOf(const Rates& r) {
  return MemoryFields(Texts{{F::BuyCom, r.commission},
                            {F::BuyTax, "7"},
                            {F::SellCom, r.commission},
                            {F::SellTax, "7"},
                            {F::MinCom, r.minimum},
                            {F::MarketFee, r.fee}});
}

Schedule ScheduleOf(const Rates& r) {
  return {Decimal(r.commission), 7, Decimal(r.minimum), Decimal(r.fee)};
}

std::vector<HoldingRow> PurchasesOf(const std::vector<ModelPurchase>& list) {
  std::vector<HoldingRow> purchases;
  for (const ModelPurchase& p : list) purchases.push_back({p.quantity, p.price, p.sameDay});
  return purchases;
}

std::string Describe(const std::vector<ModelPurchase>& list, const Rates& r) {
  std::string text;
  for (const ModelPurchase& p : list)
    text += std::string(p.sameDay ? " same day " : " then ") + p.quantity + " @ " + p.price;
  return text + "; commission " + r.commission + ", minimum " + r.minimum + ", fees " + r.fee;
}

// Whether the exact average after these shares lies so near the target that
// the averages held as double may fall on either side.
bool NearTarget(const ModelPosition& p, const Schedule& s, const Fraction& price,
                const Fraction& target, const Fraction& shares) {
  if (shares <= 0) return false;
  return abs(AverageAfter(p, s, price, shares) - target) <=
         abs(target) * Exact(1, 1'000'000'000'000'000);
}

void CheckTopUp(const Position& position, const ModelPosition& p, const Schedule& s,
                const std::string& price, const std::string& target) {
  SCOPED_TRACE("at " + price + " for an average of " + target);
  const ModelTopUp expected = HowManyToBuy(p, s, Decimal(price), Decimal(target));
  const TopUp got = tallymint::HowManyToBuy(position, price, target);
  EXPECT_TRUE(To15Digits(got.limit, expected.limit));
  ASSERT_EQ(got.outcome, expected.outcome);
  if (expected.outcome != TopUpOutcome::Reachable) {
    EXPECT_EQ(got.shares, 0);
    EXPECT_TRUE(To15Digits(got.averageAfter, p.cost / p.quantity));
    return;
  }
  const Fraction shares = Shown(FormatPrice(got.shares));
  if (shares != expected.shares) {
    EXPECT_TRUE(
        NearTarget(p, s, Decimal(price), Decimal(target), std::min(shares, expected.shares)))
        << FormatPrice(got.shares) << " shares, exactly " << expected.shares.get_str();
  }
  const Fraction value = shares * Decimal(price);
  EXPECT_TRUE(ToTheSatang(got.cash, value + ChargesOn(s, value)));
  EXPECT_TRUE(To15Digits(got.averageAfter, AverageAfter(p, s, Decimal(price), shares)));
}

// Every figure of a position against the model; returns the model's position.
ModelPosition CheckPosition(const std::vector<ModelPurchase>& list, const Rates& r) {
  SCOPED_TRACE(Describe(list, r));
  const Schedule s = ScheduleOf(r);
  const ModelPosition p = PositionOf(list, s);
  const MemoryFields fields = FieldsOf(r);
  const std::vector<HoldingRow> purchases = PurchasesOf(list);
  const Position position(purchases, fields);
  EXPECT_EQ(Decimal(FormatPrice(position.Quantity())), p.quantity);
  EXPECT_TRUE(ToTheSatang(position.Cost(), p.cost));
  EXPECT_TRUE(To15Digits(position.AverageCost(), p.cost / p.quantity));
  EXPECT_TRUE(To15Digits(position.GrossAverage(), p.gross / p.quantity));
  const Fraction breakEven = SaleValueFor(s, p.cost) / p.quantity;
  EXPECT_EQ(SaleTotal(s, breakEven * p.quantity), p.cost) << "the model's break-even misses";
  EXPECT_TRUE(To15Digits(BreakEvenOfPosition(position, fields), breakEven));
  EXPECT_EQ(tallymint::TradableBreakEven(position, fields), TradableBreakEven(p, s));
  return p;
}

// At 0.15 % a minimum of 50 stops mattering at a day's value of 33,333.33
// and one of 100 at 66,666.67: the positions have days on both sides, and
// purchases that cross it only when they share a day.
const std::vector<ModelPurchase> kPositions[] = {
    {{"10000", "24.00"}, {"5000", "19.00"}},
    {{"100", "10.00"}, {"100", "9.00"}},
    {{"100", "10.00"}, {"100", "9.00", true}},
    {{"3300", "10.00"}, {"40", "10.00", true}, {"40", "9.95"}},
    {{"1000", "10.00"}, {"300", "8.50", true}, {"2000", "8.00"}, {"500", "7.25", true}},
    {{"7", "1.23"}, {"13", "1.25"}},
    {{"123456", "24.95"}, {"100", "25.25", true}, {"2500", "26.00"}},
    {{"4000", "30.00"}, {"100", "22.00"}, {"100", "21.00"}, {"100", "20.00", true}},
};
const Rates kRates[] = {{"0.15", "0", "0"},      {"0.15", "50", "0.007"}, {"0.2", "100", "0.007"},
                        {"0.15", "50", "0"},     {"0.2", "0", "0.007"},   {"0", "50", "0.007"},
                        {"0.15", "-50", "0.007"}};
const char* const kNextPrices[] = {"19.00", "8.00", "1.10", "29.75"};

// Targets of every kind: at and above the average (reached), at and below
// the limit (unreachable), and spread between them, near the limit needing
// many lots and near the average needing the first ones, below the kink.
std::vector<std::string> TargetsFor(const ModelPosition& p, const Schedule& s,
                                    const Fraction& price) {
  const Fraction average = p.cost / p.quantity;
  const Fraction limit = price * (Fraction(1) + s.RateShare());
  std::vector<std::string> targets = {DecimalText(average + Exact(1, 10'000), 4),
                                      DecimalText(limit, 4)};
  if (limit == Decimal(DecimalText(limit, 7))) targets.push_back(DecimalText(limit, 7));
  if (average <= limit) return targets;
  for (const Fraction& share : {Exact(1, 1000), Exact(1, 100), Exact(1, 10), Exact(1, 2),
                                Exact(9, 10), Exact(99, 100), Exact(999, 1000)})
    targets.push_back(DecimalText(limit + (average - limit) * share, 4));
  return targets;
}

TEST_F(CalcTest, PositionsAgreeWithTheExactModel) {
  int reachedBelowKink = 0;
  int reachedAboveKink = 0;
  for (const auto& list : kPositions) {
    for (const Rates& r : kRates) {
      const ModelPosition p = CheckPosition(list, r);
      const Schedule s = ScheduleOf(r);
      const MemoryFields fields = FieldsOf(r);
      const std::vector<HoldingRow> purchases = PurchasesOf(list);
      const Position position(purchases, fields);
      for (const char* price : kNextPrices) {
        SCOPED_TRACE(Describe(list, r));
        for (const std::string& target : TargetsFor(p, s, Decimal(price))) {
          CheckTopUp(position, p, s, price, target);
          const ModelTopUp exact = HowManyToBuy(p, s, Decimal(price), Decimal(target));
          if (exact.outcome != TopUpOutcome::Reachable || s.minimum <= 0 || s.Rate() <= 0) continue;
          const bool belowKink = exact.shares * Decimal(price) * s.Rate() < s.minimum;
          ++(belowKink ? reachedBelowKink : reachedAboveKink);
        }
      }
    }
  }
  // The targets must reach both sides of the kink for the search to be tried.
  EXPECT_GT(reachedBelowKink, 0);
  EXPECT_GT(reachedAboveKink, 0);
}

// The model's least N, checked lot by lot where that is short: no fewer lots
// meet the target, and those found do.
TEST_F(CalcTest, ModelsLeastSharesIsTheLeast) {
  for (const auto& list : kPositions) {
    for (const Rates& r : kRates) {
      const Schedule s = ScheduleOf(r);
      const ModelPosition p = PositionOf(list, s);
      for (const char* price : kNextPrices) {
        for (const std::string& target : TargetsFor(p, s, Decimal(price))) {
          const ModelTopUp exact = HowManyToBuy(p, s, Decimal(price), Decimal(target));
          if (exact.outcome != TopUpOutcome::Reachable || exact.shares > 100'000) continue;
          SCOPED_TRACE(Describe(list, r) + " at " + price + " for " + target);
          EXPECT_LE(AverageAfter(p, s, Decimal(price), exact.shares), Decimal(target));
          for (Fraction fewer = 100; fewer < exact.shares; fewer += 100)
            ASSERT_GT(AverageAfter(p, s, Decimal(price), fewer), Decimal(target))
                << fewer.get_str();
        }
      }
    }
  }
}

// The worked examples, with the fractions worked out by hand: commission
// 0.15 % and VAT 7 % on both sides, fees 0.007 %, minimum 50.
TEST_F(CalcTest, WorkedExamplesOfAPosition) {
  struct Row {
    std::vector<ModelPurchase> purchases;
    Fraction cost, average, breakEven;
    const char* tradable;
  };
  const Row rows[] = {
      // 240,000 + (360 + 16.80) x 1.07 + 95,000 + (142.50 + 6.65) x 1.07
      {{{"10000", "24.00"}, {"5000", "19.00"}},
       Exact(671125533, 2000),
       Exact(223708511, 10000000),
       Exact(3338933, 149003),
       "22.50"},
      // 1,000 + 50.07 x 1.07 + 900 + 50.063 x 1.07, below the kink on both days
      {{{"100", "10.00"}, {"100", "9.00"}},
       Exact(200714231, 100000),
       Exact(200714231, 20000000),
       Exact(206064231, 19998502),
       "10.40"},
      // 1,900 + 50.133 x 1.07: one minimum for the day
      {{{"100", "10.00"}, {"100", "9.00", true}},
       Exact(195364231, 100000),
       Exact(195364231, 20000000),
       Exact(200714231, 19998502),
       "10.10"},
  };
  const Rates rates{"0.15", "50", "0.007"};
  for (const Row& row : rows) {
    const Schedule s = ScheduleOf(rates);
    const ModelPosition p = PositionOf(row.purchases, s);
    EXPECT_EQ(p.cost, row.cost);
    EXPECT_EQ(Fraction(p.cost / p.quantity), row.average);
    EXPECT_EQ(Fraction(SaleValueFor(s, p.cost) / p.quantity), row.breakEven);
    EXPECT_EQ(TradableBreakEven(p, s), row.tradable);
    CheckPosition(row.purchases, rates);
  }
  // As the totals are shown.
  const MemoryFields fields = FieldsOf(rates);
  const std::vector<HoldingRow> example = PurchasesOf(rows[0].purchases);
  const Position position(example, fields);
  EXPECT_EQ(FormatTotal(position.Cost()), "335,562.77");
  EXPECT_EQ(tallymint::TradableBreakEven(position, fields), "22.50");
  // 1,900 at 19.00: 36,100 + (54.15 + 2.527) x 1.07, and the average after.
  const TopUp topUp = tallymint::HowManyToBuy(position, "19.00", "22.00");
  EXPECT_EQ(topUp.outcome, TopUpOutcome::Reachable);
  EXPECT_EQ(topUp.shares, 1900);
  EXPECT_TRUE(ToTheSatang(topUp.cash, Exact(3616064439, 100000)));
  EXPECT_EQ(FormatTotal(topUp.cash), "36,160.64");
  EXPECT_TRUE(To15Digits(topUp.averageAfter, Exact(219954681, 10000000)));
  const ModelTopUp exact =
      HowManyToBuy(PositionOf(rows[0].purchases, ScheduleOf(rates)), ScheduleOf(rates), 19, 22);
  EXPECT_EQ(exact.shares, 1900);
  // And its break-even with them: the cost after, 1,900 at 19.00 on a day
  // of its own, sold as 16,900 shares.
  const Schedule s = ScheduleOf(rates);
  const Fraction costAfter = PositionOf(rows[0].purchases, s).cost + BuyTotal(s, Fraction(36100));
  EXPECT_TRUE(To15Digits(FormatPrice(tallymint::BreakEvenAfter(topUp, fields)),
                         SaleValueFor(s, costAfter) / 16900));
  const TopUp reached = tallymint::HowManyToBuy(position, "19.00", "23");
  EXPECT_EQ(tallymint::BreakEvenAfter(reached, fields), BreakEvenOfPosition(position, fields));
}

// The same fee steps, in plain extended arithmetic, as the buy total takes
// them for one purchase (docs/number-model.md, sections 4, 5.1 and 10).
long double BuyTotalBySteps(const char* quantity, const char* price, const Rates& r) {
  const long double gross = ParseNumber(price) * ParseNumber(quantity);
  const long double rate = ParseNumber(r.commission) / 100;
  const long double vatFactor = ParseNumber("7") / 100 + 1;
  const long double minimum = ParseNumber(r.minimum);
  const long double exchange = ParseNumber(r.fee) / 100;
  if (!(minimum > 0 || exchange != 0))
    return static_cast<double>(gross * static_cast<double>(vatFactor * rate + 1));
  long double commission = gross * rate;
  if (minimum > 0 && gross > 0 && commission < minimum) commission = minimum;
  return static_cast<double>(gross + (commission + gross * exchange) * vatFactor);
}

// With one purchase the position is the trade of today: its cost is the buy
// total bit for bit, and its break-even is the break-even command's price.
TEST_F(CalcTest, OnePurchaseIsTheBuyTotal) {
  const ModelPurchase trades[] = {{"1000", "10.00"}, {"3330", "10.00"}, {"123456", "24.95"},
                                  {"7", "1.23"},     {"0", "10.00"},    {"100", "-0"},
                                  {"-100", "10"},    {"1E15", "1.01"},  {"2.5", "0.333"}};
  for (const ModelPurchase& trade : trades) {
    for (const Rates& r : kRates) {
      SCOPED_TRACE(Describe({trade}, r));
      MemoryFields fields = FieldsOf(r);
      const std::vector<HoldingRow> one = PurchasesOf({trade});
      const Position position(one, fields);
      EXPECT_TRUE(SameExtended(position.Cost(), BuyTotalBySteps(trade.quantity, trade.price, r)));
      fields.Set(F::BuyUnit, trade.quantity);
      fields.Set(F::BuyPrice, trade.price);
      fields.Set(F::SellUnit, trade.quantity);
      try {
        FindZero(fields);
      } catch (const Failure&) {
        EXPECT_ANY_THROW(BreakEvenOfPosition(position, fields));
        continue;
      }
      EXPECT_EQ(FormatTotal(position.Cost()), fields.Get(F::BuyTotal));
      EXPECT_EQ(FormatPrice(BreakEvenOfPosition(position, fields)), fields.Get(F::SellPrice));
    }
  }
}

// With a list of purchases, the three commands, the tick ladder and a
// percentage target all take the position's cost as the buy total, and the
// sell quantity that the window mirrors from it. A list of one purchase
// gives every text of the same single trade, bit for bit, read from the
// list in place of EditBuyUnit and EditBuyPrice.
TEST_F(CalcTest, CommandsTakeThePositionsCost) {
  const Rates rates{"0.15", "50", "0.007"};
  for (const bool sameDay : {false, true}) {
    SCOPED_TRACE(sameDay ? "same day" : "other day");
    const std::vector<ModelPurchase> list = {{"100", "10.00"}, {"100", "9.00", sameDay}};
    const Schedule s = ScheduleOf(rates);
    const ModelPosition exact = PositionOf(list, s);
    MemoryFields fields = FieldsOf(rates);
    fields.SetPurchases(PurchasesOf(list));
    // What the window shows of the position; the commands must not use it.
    fields.Set(F::BuyUnit, "200");
    fields.Set(F::BuyPrice, "9.5");
    fields.Set(F::SellUnit, "200");
    const Position position(fields.HoldingRows(), fields);

    FindZero(fields);
    EXPECT_EQ(fields.Get(F::BuyTotal), sameDay ? "1,953.64" : "2,007.14");
    EXPECT_EQ(fields.Get(F::SellPrice), FormatPrice(BreakEvenOfPosition(position, fields)));
    EXPECT_TRUE(To15Digits(fields.Get(F::SellPrice), SaleValueFor(s, exact.cost) / exact.quantity));

    fields.Set(F::SellPrice, sameDay ? "10.10" : "10.40");
    FindProfit(fields);
    const Fraction saleValue = Decimal(fields.Get(F::SellPrice)) * 200;
    EXPECT_TRUE(ToTheSatang(fields.Get(F::Profit), SaleTotal(s, saleValue) - exact.cost));
    const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(fields);
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->ladder[0].profit, fields.Get(F::Profit));

    fields.Set(F::Profit, "5%");
    FindSellPrice(fields);
    const Fraction wanted = exact.cost * Exact(105, 100);
    EXPECT_TRUE(To15Digits(fields.Get(F::SellPrice), SaleValueFor(s, wanted) / 200));
  }

  for (const auto command : {&FindZero, &FindProfit, &FindSellPrice}) {
    MemoryFields single = FieldsOf(rates);
    single.Set(F::BuyUnit, "1000");
    single.Set(F::BuyPrice, "10.00");
    single.Set(F::SellUnit, "1000");
    single.Set(F::SellPrice, "10.20");
    single.Set(F::Profit, "5%");
    MemoryFields withOne = single;
    withOne.SetPurchases({{"1000", "10.00", false}});
    withOne.Set(F::BuyUnit, "999");  // never read: the list holds the trade
    withOne.Set(F::BuyPrice, "1");
    command(single);
    command(withOne);
    Texts expected = single.AllTexts();
    expected[F::BuyUnit] = "999";
    expected[F::BuyPrice] = "1";
    EXPECT_EQ(withOne.AllTexts(), expected);
    std::vector<Field> readsWithoutTheTrade = single.Reads();
    std::erase_if(readsWithoutTheTrade,
                  [](Field f) { return f == F::BuyUnit || f == F::BuyPrice; });
    EXPECT_EQ(withOne.Reads(), readsWithoutTheTrade);
  }
}

// The break-even as shown has 15 digits: where the exact one lies just above
// a tick that the shown one rounds onto, that tick does not pay back and the
// next one is the answer. A minimum of 10^-15 baht on each side puts the
// break-even of one share bought at 10.00 that little above 10.
TEST_F(CalcTest, TradableBreakEvenPaysBack) {
  const struct {
    ModelPurchase purchase;
    Rates rates;
    const char* tradable;
  } rows[] = {
      {{"1", "10.00"}, {"0", "0.000000000000001", "0"}, "10.10"},
      {{"1", "10.00"}, {"0", "0", "0"}, "10.00"},  // exactly on the tick: it pays back
      {{"1000", "9.95"}, {"0.15", "50", "0.007"}, "10.10"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Describe({row.purchase}, row.rates));
    const ModelPosition p = CheckPosition({row.purchase}, row.rates);
    EXPECT_EQ(TradableBreakEven(p, ScheduleOf(row.rates)), row.tradable);
  }
}

// A text that is not a number is named in the order of the purchases, each
// quantity before its price, and every purchase before the rates.
TEST_F(CalcTest, PositionNamesTheFirstTextThatIsNotANumber) {
  MemoryFields fields = FieldsOf(Rates{"0.15", "50", "0.007"});
  fields.Set(F::BuyCom, "0,15");
  const auto build = [&](std::vector<HoldingRow> purchases) {
    return [purchases, &fields] { Position position(purchases, fields); };
  };
  ExpectFailure(build({{"100", "10"}, {"1,000", "9"}, {"x", "y"}}), "EConvertError",
                NotValid("1,000"));
  ExpectFailure(build({{"100", "10"}, {"100", "9 baht"}, {"x", "y"}}), "EConvertError",
                NotValid("9 baht"));
  ExpectFailure(build({{"", "10"}}), "EConvertError", NotValid(""));
  ExpectFailure(build({{"100", "10"}, {"200", "9", true}}), "EConvertError", NotValid("0,15"));
  // The quantity and the value need no rate, and name a purchase's text alike.
  const std::vector<HoldingRow> typed = {{"100", "10"}, {"200", "9", true}};
  EXPECT_EQ(SumOf(typed).quantity, 300);
  EXPECT_EQ(SumOf(typed).grossValue, 2800);
  const std::vector<HoldingRow> bad = {{"100", "1O"}, {"x", "9"}};
  ExpectFailure([&] { SumOf(bad); }, "EConvertError", NotValid("1O"));
  fields.Set(F::BuyCom, "0.15");
  const std::vector<HoldingRow> purchases = {{"100", "10"}, {"200", "9", true}};
  const Position position(purchases, fields);
  ExpectFailure([&] { tallymint::HowManyToBuy(position, "9.5O", "9.1"); }, "EConvertError",
                NotValid("9.5O"));
  ExpectFailure([&] { tallymint::HowManyToBuy(position, "9.50", "9,10"); }, "EConvertError",
                NotValid("9,10"));
  fields.Set(F::SellTax, "7%");
  ExpectFailure([&] { BreakEvenOfPosition(position, fields); }, "EConvertError", NotValid("7%"));
  ExpectFailure([&] { tallymint::TradableBreakEven(position, fields); }, "EConvertError",
                NotValid("7%"));
}

// A quantity of 0 has no average: the division fails as it does elsewhere,
// and so does the search, which needs a position to average.
TEST_F(CalcTest, PositionWithoutSharesHasNoAverage) {
  const MemoryFields fields = FieldsOf(Rates{"0.15", "50", "0.007"});
  const std::vector<HoldingRow> none = {{"100", "10"}, {"-100", "9", true}};
  const Position position(none, fields);
  EXPECT_TRUE(ToTheSatang(position.Cost(), Fraction(100) + Exact(50007, 1000) * Exact(107, 100)));
  ExpectFailure([&] { position.AverageCost(); }, "EZeroDivide", "Floating point division by zero");
  ExpectFailure([&] { tallymint::HowManyToBuy(position, "9", "9.5"); }, "EZeroDivide",
                "Floating point division by zero");
  const std::vector<HoldingRow> shortSold = {{"-100", "10"}};
  const Position negative(shortSold, fields);
  ExpectFailure([&] { tallymint::HowManyToBuy(negative, "9", "9.5"); }, "EInvalidOp",
                "Invalid floating point operation");
}

}  // namespace
}  // namespace tallymint::testing
