// Where a failure lies, beyond the command tables of trade_test.cpp: which
// texts are numbers written with thousands separators, the cause a text
// gives wherever it is read, the fee factors' overflow, a holding's row that
// no field holds, and a place kept when a failure is copied.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

using F = Field;
using C = FailureCause;

TEST_F(CalcTest, AGroupedNumberHasGroupsOfThree) {
  struct Row {
    const char* text;
    bool grouped;
  };
  const Row rows[] = {
      {"1,000", true},
      {"12,345", true},
      {"123,456,789", true},
      {" -1,000.50 ", true},
      {"+1,000.", true},
      {"1,000e3", true},  // what it means once the separator is dropped: 1000e3
      {"10,50", false},   // a decimal comma typed: dropping it would make 1050
      {"1,0000", false},
      {"1,00,000", false},  // groups of two are not how a total is written
      {"1234,567", false},  // four digits before the first separator
      {",000", false},
      {"1,", false},
      {"1,000,", false},
      {"1,000 shares", false},
      {"1,000,5", false},
      {"1000", false},  // a number already: nothing to drop
      {"1,000%", false},
      {"", false},
      {"abc", false},
      {"1,000E5000", false},  // no number even without the separator
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(IsGroupedNumber(r.text), r.grouped);
  }
}

TEST_F(CalcTest, AGroupedNumberInOtherSeparators) {
  ASSERT_TRUE(SetSeparators({U',', U'.'}));
  EXPECT_TRUE(IsGroupedNumber("1.000,50"));
  EXPECT_FALSE(IsGroupedNumber("1,000")) << "a decimal comma now";
  EXPECT_FALSE(IsGroupedNumber("10.5"));
  // A blank as thousands separator, and blanks after the number.
  ASSERT_TRUE(SetSeparators({U'.', U' '}));
  EXPECT_TRUE(IsGroupedNumber("1 000 "));
  EXPECT_TRUE(IsGroupedNumber(" 12 345 678.9"));
  EXPECT_FALSE(IsGroupedNumber("1 000 5"));
  // A separator of several bytes.
  ASSERT_TRUE(SetSeparators({U'\u066B', U'\u202F'}));
  EXPECT_TRUE(
      IsGroupedNumber("1\xE2\x80\xAF"
                      "000\xD9\xAB"
                      "5"));
  EXPECT_FALSE(
      IsGroupedNumber("1\xE2\x80\xAF"
                      "00"));
}

// The cause a text gives is the same wherever it is read: a grouped number
// or not a number, the field left to the reader that knows it.
TEST_F(CalcTest, ATextsCauseWhereverItIsRead) {
  struct Row {
    const char* text;
    C cause;
  };
  for (const Row& r : {Row{"1,000", C::GroupedNumber}, Row{"10,50", C::NotANumber},
                       Row{"abc", C::NotANumber}, Row{"", C::NotANumber}}) {
    SCOPED_TRACE(r.text);
    const auto parsed =
        ExpectFailure([&] { ParseNumber(r.text); }, "EConvertError", NotValid(r.text));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Cause(), r.cause);
    EXPECT_TRUE(parsed->Fields().empty()) << "ParseNumber knows no field";
    // As a wanted profit, with or without "%": whether it is grouped is a
    // matter of the number before the "%", the message quotes all of it.
    for (const std::string& profit : {std::string(r.text), std::string(r.text) + " %"}) {
      const auto wanted =
          ExpectFailure([&] { ParseWantedProfit(profit); }, "EConvertError", NotValid(profit));
      ASSERT_TRUE(wanted);
      EXPECT_EQ(wanted->Cause(), r.cause) << profit;
    }
  }
}

// The fee factors read the commission, then the VAT; a factor beyond the
// double range lies in those two fields of its side.
TEST_F(CalcTest, TheFeeFactorsPlaceTheirFailures) {
  MemoryFields fields(
      Texts{{F::BuyCom, "1E400"}, {F::BuyTax, "7"}, {F::SellCom, "0.2"}, {F::SellTax, "1,000"}});
  auto overflow =
      ExpectFailure([&] { BuyCostFactor(fields); }, "EOverflow", "Floating point overflow");
  ASSERT_TRUE(overflow);
  EXPECT_EQ(overflow->Cause(), C::TooLarge);
  EXPECT_EQ(overflow->Fields(), (std::vector<Field>{F::BuyCom, F::BuyTax}));
  const auto grouped =
      ExpectFailure([&] { SellNetFactor(fields); }, "EConvertError", NotValid("1,000"));
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->Cause(), C::GroupedNumber);
  EXPECT_EQ(grouped->Fields(), std::vector<Field>{F::SellTax});
  fields.Set(F::SellTax, "-1E400");
  overflow = ExpectFailure([&] { SellNetFactor(fields); }, "EOverflow", "Floating point overflow");
  ASSERT_TRUE(overflow);
  EXPECT_EQ(overflow->Fields(), (std::vector<Field>{F::SellCom, F::SellTax}));
}

// A holding's row is no field: its text is not a number, and no field is
// named; the rates after the rows are named as ever.
TEST_F(CalcTest, AHoldingsRowNamesNoField) {
  MemoryFields fields(Texts{{F::BuyCom, "0.15"},
                            {F::BuyTax, "7"},
                            {F::SellUnit, "100"},
                            {F::SellPrice, "10"},
                            {F::SellCom, "0.15"},
                            {F::SellTax, "7"}});
  fields.SetPurchases({{"100", "10.00"}, {"1,000", "9.00"}});
  auto failure = ExpectFailure([&] { FindProfit(fields); }, "EConvertError", NotValid("1,000"));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Cause(), C::GroupedNumber);
  EXPECT_TRUE(failure->Fields().empty());
  fields.SetPurchases({{"100", "10.00"}, {"1000", "9.00"}});
  fields.Set(F::BuyCom, "0.15%");
  failure = ExpectFailure([&] { FindProfit(fields); }, "EConvertError", NotValid("0.15%"));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Fields(), std::vector<Field>{F::BuyCom});
}

// The window shows a copy of the failure it caught: the place goes with it.
// A failure that no step placed, as the settings layer raises, has none.
TEST_F(CalcTest, APlaceGoesWithACopy) {
  MemoryFields fields(Texts{{F::BuyUnit, "0"},
                            {F::BuyPrice, "0"},
                            {F::BuyCom, "0.2"},
                            {F::BuyTax, "7"},
                            {F::SellUnit, "0"},
                            {F::SellCom, "0.2"},
                            {F::SellTax, "7"}});
  std::optional<Failure> copy;
  try {
    FindZero(fields);
  } catch (const Failure& failure) {
    copy = failure;
  }
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Kind(), "EInvalidOp");
  EXPECT_EQ(copy->Cause(), C::EmptyTrade);
  EXPECT_EQ(copy->Fields(), std::vector<Field>{F::SellUnit});
  const Failure unplaced("ESettingsWriteError", "cannot write");
  EXPECT_EQ(unplaced.Cause(), C::Unknown);
  EXPECT_TRUE(unplaced.Fields().empty());
}

}  // namespace
}  // namespace tallymint::testing
