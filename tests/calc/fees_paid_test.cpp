// The fees paid, as a contract note lists them, against a model in exact
// fractions written from the charges as brokers state them: the worked
// example, trades on both sides of the minimum's kink with and without the
// exchange's fees, figures that do and do not add up once written to the
// satang, a holding's days of purchases, the round trip, and the failures
// as the commands raise them.
#include <optional>
#include <string>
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

// ---- The exact model -------------------------------------------------------

// One side's contract note in exact fractions.
struct Note {
  Fraction value;
  Fraction commission;
  Fraction exchangeFee;
  Fraction vat;
  Fraction fees;
  Fraction net;
};

Note NoteOn(const Schedule& s, const Fraction& value, bool buying) {
  Note note;
  note.value = value;
  note.commission = value * s.Rate();
  if (s.minimum > 0 && value > 0 && note.commission < s.minimum) note.commission = s.minimum;
  note.exchangeFee = value * s.Exchange();
  note.vat = (note.commission + note.exchangeFee) * s.vatPercent / 100;
  note.fees = note.commission + note.exchangeFee + note.vat;
  note.net = buying ? Fraction(value + note.fees) : Fraction(value - note.fees);
  return note;
}

// A note of several days: the figures of each day added.
Note Plus(const Note& a, const Note& b) {
  return {a.value + b.value,
          a.commission + b.commission,
          a.exchangeFee + b.exchangeFee,
          a.vat + b.vat,
          a.fees + b.fees,
          a.net + b.net};
}

// A figure rounded to the satang as on paper: half away from zero.
mpz_class SatangOf(const Fraction& baht) {
  const Fraction hundredths = abs(baht) * 100;
  mpz_class whole = hundredths.get_num() / hundredths.get_den();
  if (hundredths - Fraction(whole) >= Exact(1, 2)) whole += 1;
  return baht < 0 ? mpz_class(-whole) : whole;
}

// Within a billionth of a satang of a half satang: the engine's figure, a
// few parts in 10^18 off the exact one, may round either way.
bool NearAHalfSatang(const Fraction& baht) {
  const Fraction hundredths = abs(baht) * 100;
  const Fraction fraction =
      hundredths - Fraction(mpz_class(hundredths.get_num() / hundredths.get_den()));
  return abs(fraction - Exact(1, 2)) < Exact(1, 1'000'000'000);
}

bool Ambiguous(const Note& n) {
  for (const Fraction* f : {&n.value, &n.commission, &n.exchangeFee, &n.vat, &n.fees, &n.net})
    if (NearAHalfSatang(*f)) return true;
  return false;
}

bool PartsAddUp(const Note& n, bool buying) {
  const mpz_class fees = SatangOf(n.fees);
  const mpz_class net =
      buying ? mpz_class(SatangOf(n.value) + fees) : mpz_class(SatangOf(n.value) - fees);
  return SatangOf(n.commission) + SatangOf(n.exchangeFee) + SatangOf(n.vat) == fees &&
         net == SatangOf(n.net);
}

// ---- The engine against it -------------------------------------------------

void ExpectNote(const SideFeesPaid& paid, const Note& note) {
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.value), note.value)) << "value";
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.commission), note.commission)) << "commission";
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.exchangeFee), note.exchangeFee)) << "exchange fee";
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.vat), note.vat)) << "VAT";
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.fees), note.fees)) << "fees";
  EXPECT_TRUE(ToTheSatang(FormatTotal(paid.net), note.net)) << "net";
}

struct Trade {
  const char* quantity;
  const char* buyPrice;
  const char* sellPrice;
  const char* commission;
  const char* minimum;
  const char* fee;
};

MemoryFields FieldsOf(const Trade& t) {
  return MemoryFields(Texts{{F::BuyUnit, t.quantity},
                            {F::BuyPrice, t.buyPrice},
                            {F::BuyCom, t.commission},
                            {F::BuyTax, "7"},
                            {F::SellUnit, t.quantity},
                            {F::SellPrice, t.sellPrice},
                            {F::SellCom, t.commission},
                            {F::SellTax, "7"},
                            {F::MinCom, t.minimum},
                            {F::MarketFee, t.fee}});
}

Schedule ScheduleOf(const Trade& t) {
  return {Decimal(t.commission), Fraction(7), Decimal(t.minimum), Decimal(t.fee)};
}

// The worked example: 1,000 at 10.00, commission 0.157 %, minimum 50,
// exchange fees 0.007 %, VAT 7 %. The commission at the rate, 15.70, is
// raised to the minimum; VAT is 7 % of 50.70.
TEST_F(CalcTest, TheContractNoteOfTheWorkedExample) {
  MemoryFields fields = FieldsOf(Trade{"1000", "10.00", "10.00", "0.157", "50", "0.007"});
  const FeesPaid paid = FeesPaidOf(fields);
  struct Line {
    const char* name;
    Extended SideFeesPaid::*figure;
    const char* buy;
    const char* sell;
  };
  const Line lines[] = {
      {"value", &SideFeesPaid::value, "10,000.00", "10,000.00"},
      {"commission", &SideFeesPaid::commission, "50.00", "50.00"},
      {"exchange fee", &SideFeesPaid::exchangeFee, "0.70", "0.70"},
      {"VAT", &SideFeesPaid::vat, "3.55", "3.55"},      // 3.549
      {"fees", &SideFeesPaid::fees, "54.25", "54.25"},  // 54.249
  };
  for (const Line& line : lines) {
    EXPECT_EQ(FormatTotal(paid.buy.*line.figure), line.buy) << line.name;
    EXPECT_EQ(FormatTotal(paid.sell.*line.figure), line.sell) << line.name;
  }
  EXPECT_EQ(FormatTotal(paid.buy.net), "10,054.25");     // 10,054.249
  EXPECT_EQ(FormatTotal(paid.sell.net), "9,945.75");     // 9,945.751
  EXPECT_EQ(FormatTotal(paid.roundTripFees), "108.50");  // 108.498
  EXPECT_TRUE(paid.buy.partsAddUp);
  EXPECT_TRUE(paid.sell.partsAddUp);
  EXPECT_TRUE(paid.roundTripAddsUp);
  EXPECT_EQ(paid.buy.days, 1);
  EXPECT_EQ(paid.sell.days, 1);
}

// Each figure to the satang of the exact one, and the net amount exactly the
// total the profit command writes, on trades on both sides of the minimum's
// kink (at 0.15 % a minimum of 50 stops mattering at 33,333.33), with the
// exchange's fees and without (the fee factor's path), and off-tick prices
// as the break-even writes them.
TEST_F(CalcTest, FeesPaidAgreeWithTheExactModel) {
  const Trade trades[] = {
      {"1000", "10.00", "10.10", "", "", ""},   {"100", "1.23", "1.24", "", "", ""},
      {"3340", "10.00", "9.90", "", "", ""},    {"10000", "24.00", "25.25", "", "", ""},
      {"123456", "24.95", "25.25", "", "", ""}, {"1000", "10.00", "10.0428917884272", "", "", ""},
      {"7", "1.23", "0", "", "", ""},           {"-1000", "10.00", "10.10", "", "", ""},
  };
  for (const char* commission : {"0.15", "0.2"})
    for (const char* minimum : {"0", "50"})
      for (const char* fee : {"0", "0.007"})
        for (Trade t : trades) {
          t.commission = commission;
          t.minimum = minimum;
          t.fee = fee;
          SCOPED_TRACE(std::string(t.quantity) + " at " + t.buyPrice + ", sold at " + t.sellPrice +
                       "; commission " + commission + ", minimum " + minimum + ", fees " + fee);
          const Schedule s = ScheduleOf(t);
          const Fraction quantity = Decimal(t.quantity);
          const Note buy = NoteOn(s, quantity * Decimal(t.buyPrice), true);
          const Note sell = NoteOn(s, quantity * Decimal(t.sellPrice), false);
          ASSERT_EQ(buy.net, BuyTotal(s, buy.value)) << "the two models part";
          ASSERT_EQ(sell.net, SaleTotal(s, sell.value)) << "the two models part";

          MemoryFields fields = FieldsOf(t);
          const FeesPaid paid = FeesPaidOf(fields);
          ExpectNote(paid.buy, buy);
          ExpectNote(paid.sell, sell);
          EXPECT_TRUE(ToTheSatang(FormatTotal(paid.roundTripFees), buy.fees + sell.fees));
          if (!Ambiguous(buy)) {
            EXPECT_EQ(paid.buy.partsAddUp, PartsAddUp(buy, true));
          }
          if (!Ambiguous(sell)) {
            EXPECT_EQ(paid.sell.partsAddUp, PartsAddUp(sell, false));
          }

          FindProfit(fields);
          EXPECT_EQ(FormatTotal(paid.buy.net), fields.Get(F::BuyTotal));
          EXPECT_EQ(FormatTotal(paid.sell.net), fields.Get(F::SellTotal));
        }
}

// Figures rounded one by one to the satang that do and do not add up, and
// the exact model's verdict beside each.
TEST_F(CalcTest, WhetherTheWrittenFiguresAddUp) {
  struct Row {
    Trade trade;
    bool buying;
    bool addsUp;
    const char* why;
  };
  const Row rows[] = {
      {{"1000", "10.00", "10.00", "0.157", "50", "0.007"}, true, true, "50.00 + 0.70 + 3.55"},
      // Without a minimum or exchange fees: 0.25 + 0.02 against 0.26322.
      {{"100", "1.23", "1.23", "0.2", "0", "0"}, true, false, "0.246 + 0.01722"},
      {{"100", "1.23", "1.23", "0.2", "0", "0"}, false, false, "0.246 + 0.01722"},
      // The minimum: 50.00 + 0.07 + 3.50 against 53.575649.
      {{"100", "10.10", "10.10", "0.15", "50", "0.007"}, true, false, "50 + 0.0707 + 3.504949"},
      // A value with digits below the satang, as at a break-even price:
      // 10,042.89 + 17.62 against 10,060.515.
      {{"1000", "10.0428917884272", "10.0428917884272", "0.157", "0", "0.007"},
       true,
       false,
       "10,042.8917884272 + 17.6232665"},
      {{"1000", "10.00", "10.00", "0.157", "0", "0.007"}, true, true, "15.70 + 0.70 + 1.148"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const Note note = NoteOn(ScheduleOf(r.trade),
                             Decimal(r.trade.quantity) * Decimal(r.trade.buyPrice), r.buying);
    ASSERT_FALSE(Ambiguous(note));
    ASSERT_EQ(PartsAddUp(note, r.buying), r.addsUp) << "the model's verdict";
    MemoryFields fields = FieldsOf(r.trade);
    const SideFeesPaid paid = r.buying ? BuyFeesPaid(fields) : SellFeesPaid(fields);
    EXPECT_EQ(paid.partsAddUp, r.addsUp);
    ExpectNote(paid, note);
  }
}

// The round trip: 1.75 + 1.77 against 3.527148 does not add up; the worked
// example's 54.25 + 54.26 against 108.50549 does.
TEST_F(CalcTest, TheRoundTrip) {
  const struct {
    Trade trade;
    const char* roundTrip;
    bool addsUp;
  } rows[] = {
      {{"100", "10.00", "10.10", "0.157", "0", "0.007"}, "3.53", false},
      {{"1000", "10.00", "10.10", "0.15", "50", "0.007"}, "108.51", true},
  };
  for (const auto& r : rows) {
    MemoryFields fields = FieldsOf(r.trade);
    const FeesPaid paid = FeesPaidOf(fields);
    EXPECT_EQ(FormatTotal(paid.roundTripFees), r.roundTrip);
    EXPECT_EQ(paid.roundTripAddsUp, r.addsUp);
  }
}

// ---- A holding's purchases ------------------------------------------------

MemoryFields HoldingFields(std::vector<HoldingRow> rows) {
  MemoryFields fields(Texts{{F::BuyUnit, "ignored"},
                            {F::BuyPrice, "ignored"},
                            {F::BuyCom, "0.15"},
                            {F::BuyTax, "7"},
                            {F::SellUnit, "5000"},
                            {F::SellPrice, "25.00"},
                            {F::SellCom, "0.15"},
                            {F::SellTax, "7"},
                            {F::MinCom, "50"},
                            {F::MarketFee, "0.007"}});
  fields.SetPurchases(std::move(rows));
  return fields;
}

const Schedule kHoldingSchedule{Decimal("0.15"), Fraction(7), Fraction(50), Decimal("0.007")};

// Each day its own minimum; the net amount is the position's cost, bit for
// bit, and the buy total the commands write.
TEST_F(CalcTest, AHoldingsPurchasesDayByDay) {
  struct Row {
    const char* name;
    std::vector<HoldingRow> rows;
    std::vector<Fraction> dayValues;
    const char* fees;
  };
  const Row rows[] = {
      // The README's example: 403.176 + 159.5905.
      {"two days", {{"10000", "24.00"}, {"5000", "19.00", false}}, {240000, 95000}, "562.77"},
      {"one day", {{"10000", "24.00"}, {"5000", "19.00", true}}, {335000}, "562.77"},
      // Below the minimum: two minimums, then one for the day's 1,900.
      {"two small days", {{"100", "10.00"}, {"100", "9.00", false}}, {1000, 900}, "107.14"},
      {"one small day", {{"100", "10.00"}, {"100", "9.00", true}}, {1900}, "53.64"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Note note;
    for (std::size_t d = 0; d < r.dayValues.size(); ++d) {
      const Note day = NoteOn(kHoldingSchedule, r.dayValues[d], true);
      note = d == 0 ? day : Plus(note, day);
    }
    MemoryFields fields = HoldingFields(r.rows);
    const SideFeesPaid paid = BuyFeesPaid(fields);
    EXPECT_EQ(paid.days, static_cast<int>(r.dayValues.size()));
    ExpectNote(paid, note);
    EXPECT_EQ(FormatTotal(paid.fees), r.fees);
    EXPECT_EQ(paid.net, Position(fields.HoldingRows(), fields).Cost());
    FindProfit(fields);
    EXPECT_EQ(FormatTotal(paid.net), fields.Get(F::BuyTotal));
  }
}

// Rows of other kinds are no purchase: not read, and they join no day of
// their own; a purchase marked as on their day shares it with the purchase
// before them on that day.
TEST_F(CalcTest, AHoldingsOtherRowsAreNoPurchase) {
  struct Row {
    const char* name;
    RowKind between;
    bool betweenSameDay;
    bool afterSameDay;
    int days;
    const char* commission;
  };
  const Row rows[] = {
      {"a sale on the day of both", RowKind::Sell, true, true, 1, "50.00"},
      {"a dividend on a day between", RowKind::Dividend, false, true, 2, "100.00"},
      {"free shares on the first day", RowKind::Free, true, false, 2, "100.00"},
      {"rights apart", RowKind::Rights, false, false, 2, "100.00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryFields fields = HoldingFields({{"100", "10.00"},
                                         {"not read", "not read", r.betweenSameDay, r.between},
                                         {"100", "9.00", r.afterSameDay}});
    const SideFeesPaid paid = BuyFeesPaid(fields);
    EXPECT_EQ(paid.days, r.days);
    EXPECT_EQ(FormatTotal(paid.value), "1,900.00");
    EXPECT_EQ(FormatTotal(paid.commission), r.commission);
  }
  MemoryFields noPurchase = HoldingFields({{"100", "10.00", false, RowKind::Dividend}});
  const SideFeesPaid none = BuyFeesPaid(noPurchase);
  EXPECT_EQ(none.days, 0);
  EXPECT_EQ(FormatTotal(none.net), "0.00");
}

// ---- Failures --------------------------------------------------------------

// Each side reads its fields in the order its total does, and a failure is
// the one the command raises there, placed on the same field.
TEST_F(CalcTest, FeesPaidFailAsTheCommandsDo) {
  const Trade trade{"1000", "10.00", "10.10", "0.15", "50", "0.007"};
  {
    MemoryFields fields = FieldsOf(trade);
    FeesPaidOf(fields);
    EXPECT_EQ(fields.Reads(),
              (std::vector<Field>{F::BuyUnit, F::BuyPrice, F::BuyCom, F::BuyTax, F::MinCom,
                                  F::MarketFee, F::SellUnit, F::SellPrice, F::SellCom, F::SellTax,
                                  F::MinCom, F::MarketFee}));
    EXPECT_TRUE(fields.Writes().empty());
  }
  struct Row {
    Field field;
    const char* text;
    const char* kind;
    FailureCause cause;
    std::vector<Field> fields;
  };
  const Row rows[] = {
      {F::BuyUnit, "1,000", "EConvertError", FailureCause::GroupedNumber, {F::BuyUnit}},
      {F::BuyPrice, "10,00", "EConvertError", FailureCause::NotANumber, {F::BuyPrice}},
      {F::MarketFee, "", "EConvertError", FailureCause::NotANumber, {F::MarketFee}},
      {F::SellPrice, "abc", "EConvertError", FailureCause::NotANumber, {F::SellPrice}},
      {F::BuyPrice, "1E306", "EOverflow", FailureCause::TooLarge, {F::BuyUnit, F::BuyPrice}},
      {F::SellCom,
       "1E4000",
       "EOverflow",
       FailureCause::TooLarge,
       {F::SellUnit, F::SellPrice, F::SellCom, F::SellTax, F::MinCom, F::MarketFee}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(FieldName(r.field)) + " " + r.text);
    MemoryFields fees = FieldsOf(trade);
    fees.Set(r.field, r.text);
    MemoryFields command = fees;
    const std::optional<Failure> expected = [&]() -> std::optional<Failure> {
      try {
        FindProfit(command);
      } catch (const Failure& failure) {
        return failure;
      }
      return std::nullopt;
    }();
    ASSERT_TRUE(expected) << "the command fails";
    const auto failure = ExpectFailure([&] { FeesPaidOf(fees); }, r.kind, expected->Message());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Cause(), r.cause);
    EXPECT_EQ(failure->Fields(), r.fields);
    EXPECT_EQ(failure->Fields(), expected->Fields());
  }
}

}  // namespace
}  // namespace tallymint::testing
