// The fee factors of the number engine, the arithmetic with fault checks, holding as
// double, the failure kinds and messages, and the fields' defaults.
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

class FactorTest : public CalcTest {
 protected:
  MemoryFields fields_{Texts{{Field::BuyCom, "0.2"},
                             {Field::BuyTax, "7"},
                             {Field::SellCom, "0.2"},
                             {Field::SellTax, "7"}}};
};

TEST_F(FactorTest, OrdinaryRatesGiveTheNearestDoubles) {
  EXPECT_EQ(BuyCostFactor(fields_), 1.00214);
  EXPECT_EQ(SellNetFactor(fields_), 0.99786);
}

TEST_F(FactorTest, ReadOrderIsCommissionThenVat) {
  BuyCostFactor(fields_);
  EXPECT_EQ(fields_.Reads(), (std::vector<Field>{Field::BuyCom, Field::BuyTax}));
  fields_.ClearLog();
  SellNetFactor(fields_);
  EXPECT_EQ(fields_.Reads(), (std::vector<Field>{Field::SellCom, Field::SellTax}));
  EXPECT_TRUE(fields_.Writes().empty());
  // Each call reads afresh.
  fields_.ClearLog();
  BuyCostFactor(fields_);
  BuyCostFactor(fields_);
  EXPECT_EQ(fields_.Reads().size(), 4u);
}

// The rounding points of docs/number-model.md, section 4, on rates where a
// different grouping or a missing rounding would show. The expected doubles
// were worked out apart from the engine, in exact rational arithmetic rounded
// to 64 significant bits at each step and to double at the end.
TEST_F(FactorTest, RoundsAtItsSteps) {
  struct Row {
    const char* com;
    const char* tax;
    double buy;
    double sell;
    bool sellNegative = false;  // tells a zero's sign apart too
  };
  const Row rows[] = {
      {"0", "7", 1.0, 1.0},
      // The sale keeps nothing: a zero without a sign.
      {"100", "0", 2.0, 0.0},
      {"0.157", "7", 0x1.006e180b8f804p+0, 0x1.ff23cfe8e0ff9p-1},
      {"-3", "7", 0x1.ef9096bb98c7ep-1, 0x1.0837b4a2339c1p+0},
      {"1E10", "2.5", 0x1.8701a84000000p+26, -0x1.8701a7c000000p+26, true},
      {"0.3", "-150", 0x1.ff3b645a1cac1p-1, 0x1.00624dd2f1aa0p+0},
      {"12.345678901234567", "7.0000001", 0x1.21d13980cbfdfp+0, 0x1.bc5d8cfe68042p-1},
      {"1E-30", "0", 1.0, 1.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.com) + " / " + r.tax);
    fields_.Set(Field::BuyCom, r.com);
    fields_.Set(Field::BuyTax, r.tax);
    fields_.Set(Field::SellCom, r.com);
    fields_.Set(Field::SellTax, r.tax);
    EXPECT_EQ(BuyCostFactor(fields_), r.buy);
    const double sell = SellNetFactor(fields_);
    EXPECT_EQ(sell, r.sell);
    EXPECT_EQ(std::signbit(sell), r.sellNegative);
  }
}

TEST_F(FactorTest, InvalidCommissionIsNamedAndVatIsNotRead) {
  fields_.Set(Field::BuyCom, "abc");
  fields_.Set(Field::BuyTax, "xyz");
  ExpectFailure([&] { BuyCostFactor(fields_); }, "EConvertError", NotValid("abc"));
  EXPECT_EQ(fields_.Reads(), (std::vector<Field>{Field::BuyCom}));

  fields_.ClearLog();
  fields_.Set(Field::SellCom, "");
  fields_.Set(Field::SellTax, "7%");
  ExpectFailure([&] { SellNetFactor(fields_); }, "EConvertError", NotValid(""));
  EXPECT_EQ(fields_.Reads(), (std::vector<Field>{Field::SellCom}));
}

TEST_F(FactorTest, InvalidVatIsNamed) {
  fields_.Set(Field::BuyTax, "7%");
  fields_.Set(Field::SellTax, "7,0");
  ExpectFailure([&] { BuyCostFactor(fields_); }, "EConvertError", NotValid("7%"));
  ExpectFailure([&] { SellNetFactor(fields_); }, "EConvertError", NotValid("7,0"));
}

TEST_F(FactorTest, HugeCommissionOverflowsWhenHeldAsDouble) {
  fields_.Set(Field::BuyCom, "1E400");
  fields_.Set(Field::SellCom, "1E400");
  ExpectFailure([&] { BuyCostFactor(fields_); }, "EOverflow", "Floating point overflow");
  EXPECT_THROW(SellNetFactor(fields_), EOverflow);
  // Beyond the extended range in step 5 (p = b x a).
  fields_.Set(Field::BuyCom, "1E4932");
  fields_.Set(Field::BuyTax, "1E4932");
  EXPECT_THROW(BuyCostFactor(fields_), EOverflow);
  // Just inside the double range: no failure.
  fields_.Set(Field::BuyCom, "1E300");
  fields_.Set(Field::BuyTax, "0");
  double f = 0;
  ASSERT_NO_THROW(f = BuyCostFactor(fields_));
  EXPECT_NEAR(f / 1e298, 1.0, 1e-15);
}

// --- Arithmetic with fault checks -----------------------------------------

// Underflow, subnormal results and subnormal operands pass without a failure.
TEST(Arithmetic, TinyResultsPassSilently) {
  EXPECT_EQ(Div(-0.0L, 5.0L), 0.0L);
  EXPECT_EQ(Mul(1e-4000L, 1e-4000L), 0.0L);
  EXPECT_GT(Div(LDBL_MIN, 4.0L), 0.0L);
  EXPECT_EQ(Mul(LDBL_TRUE_MIN, 2.0L), 2 * LDBL_TRUE_MIN);
}

TEST(Arithmetic, Faults) {
  ExpectFailure([] { Div(1, 0); }, "EZeroDivide", "Floating point division by zero");
  ExpectFailure([] { Div(-5, -0.0L); }, "EZeroDivide", "Floating point division by zero");
  ExpectFailure([] { Div(0, 0); }, "EInvalidOp", "Invalid floating point operation");
  ExpectFailure([] { Div(-0.0L, 0); }, "EInvalidOp", "Invalid floating point operation");
  ExpectFailure([] { Mul(LDBL_MAX, 2); }, "EOverflow", "Floating point overflow");
  ExpectFailure([] { Add(LDBL_MAX, LDBL_MAX); }, "EOverflow", "Floating point overflow");
  ExpectFailure([] { Sub(-LDBL_MAX, LDBL_MAX); }, "EOverflow", "Floating point overflow");
  ExpectFailure([] { Div(LDBL_MAX, 0.5L); }, "EOverflow", "Floating point overflow");
  ExpectFailure([] { HoldAsDouble(1e309L); }, "EOverflow", "Floating point overflow");
  // After a failure the arithmetic is back to normal.
  EXPECT_EQ(Div(1, 8), 0.125L);
  EXPECT_EQ(Mul(3, 7), 21.0L);
}

TEST(Arithmetic, HoldAsDouble) {
  EXPECT_EQ(HoldAsDouble(0.2L), 0.2);
  EXPECT_EQ(HoldAsDouble(static_cast<Extended>(DBL_MAX)), DBL_MAX);
  EXPECT_EQ(HoldAsDouble(-static_cast<Extended>(DBL_MAX)), -DBL_MAX);
  // Rounds to nearest: just below the midpoint between DBL_MAX and 2^1024 is DBL_MAX.
  const Extended midpoint = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
  EXPECT_EQ(HoldAsDouble(std::nextafter(midpoint, 0.0L)), DBL_MAX);
  // The midpoint itself rounds to even, 2^1024: beyond the range.
  EXPECT_THROW(HoldAsDouble(midpoint), EOverflow);
  EXPECT_THROW(HoldAsDouble(-midpoint), EOverflow);
  EXPECT_THROW(HoldAsDouble(1e4000L), EOverflow);
  // Too small becomes subnormal or zero without complaint.
  EXPECT_EQ(HoldAsDouble(1e-400L), 0.0);
  EXPECT_TRUE(std::signbit(HoldAsDouble(-1e-400L)));
  EXPECT_EQ(HoldAsDouble(static_cast<Extended>(DBL_TRUE_MIN)), DBL_TRUE_MIN);
  // Ties to even: 1 + 2^-53 lies halfway between 1 and 1 + 2^-52.
  EXPECT_EQ(HoldAsDouble(1.0L + std::ldexp(1.0L, -53)), 1.0);
  EXPECT_EQ(HoldAsDouble(1.0L + 3 * std::ldexp(1.0L, -53)), 1.0 + std::ldexp(1.0, -51));
}

// The defaults a fresh start shows: the commands must read them back under
// either decimal separator.
TEST_F(CalcTest, FieldDefaultsAreWrittenWithTheCurrentSeparator) {
  const std::array<const char*, kAllFields.size()> point = {"0",   "0", "0.2", "7", "0", "0", "0",
                                                            "0.2", "7", "0",   "0", "0", "0"};
  for (std::size_t i = 0; i < kAllFields.size(); ++i)
    EXPECT_EQ(DefaultText(kAllFields[i]), point[i]);
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  EXPECT_EQ(DefaultText(Field::BuyCom), "0,2");
  EXPECT_EQ(DefaultText(Field::SellTax), "7");
  MemoryFields fresh;
  for (const Field field : kAllFields) fresh.Set(field, DefaultText(field));
  EXPECT_NO_THROW(FindProfit(fresh)) << "the defaults are numbers to the commands";
}

}  // namespace
}  // namespace tallymint::testing
