// The three commands (break-even, profit, required sell price) on an in-memory field store:
// each example and failure of docs/number-model.md, section 5, with the texts
// of all fields afterwards, the read and write orders, and which field
// a conversion error names when several are invalid.
#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

using F = Field;

// A command with the fields a successful run reads and writes, in order, and
// the ordinary trade it starts from; the fields it writes start with texts
// that no command produces, so an unexpected write shows.
struct Command {
  const char* name;
  void (*run)(FieldAccess&);
  std::vector<Field> reads;
  std::vector<Field> writes;
  Texts inputs;
};

Texts OrdinaryTrade(Texts changes) {
  Texts t{{F::BuyUnit, "1000"},
          {F::BuyPrice, "10.00"},
          {F::BuyCom, "0.2"},
          {F::BuyTax, "7"},
          {F::BuyTotal, "old buy total"},
          {F::SellUnit, "1000"},
          {F::SellPrice, "old sell price"},
          {F::SellCom, "0.2"},
          {F::SellTax, "7"},
          {F::SellTotal, "old sell total"},
          {F::Profit, "old profit"},
          {F::MinCom, "0"},
          {F::MarketFee, "0"}};
  for (const auto& [f, text] : changes) t[f] = text;
  return t;
}

const Command kFindZero{"FindZero",
                        FindZero,
                        {F::BuyUnit, F::BuyPrice, F::BuyCom, F::BuyTax, F::MinCom, F::MarketFee,
                         F::SellUnit, F::SellCom, F::SellTax, F::MinCom, F::MarketFee, F::SellUnit,
                         F::SellPrice, F::SellCom, F::SellTax, F::MinCom, F::MarketFee},
                        {F::BuyTotal, F::SellPrice, F::SellTotal, F::Profit},
                        OrdinaryTrade({})};
const Command kFindProfit{
    "FindProfit",
    FindProfit,
    {F::BuyUnit, F::BuyPrice, F::BuyCom, F::BuyTax, F::MinCom, F::MarketFee, F::SellUnit,
     F::SellPrice, F::SellCom, F::SellTax, F::MinCom, F::MarketFee},
    {F::BuyTotal, F::SellTotal, F::Profit},
    OrdinaryTrade({{F::SellPrice, "10.50"}})};
const Command kFindSellPrice{
    "FindSellPrice",
    FindSellPrice,
    {F::BuyUnit, F::BuyPrice, F::BuyCom, F::BuyTax, F::MinCom, F::MarketFee, F::Profit, F::SellUnit,
     F::SellCom, F::SellTax, F::MinCom, F::MarketFee, F::SellUnit, F::SellPrice, F::SellCom,
     F::SellTax, F::MinCom, F::MarketFee},
    {F::BuyTotal, F::SellPrice, F::SellTotal},
    OrdinaryTrade({{F::Profit, "500"}})};
const Command* const kCommands[] = {&kFindZero, &kFindProfit, &kFindSellPrice};

// How a command ends: without a failure (no kind), or with a failure of a
// kind and its message, and where the engine places it.
struct Outcome {
  const char* kind = nullptr;
  std::string message;
  FailureCause cause = FailureCause::Unknown;
  std::vector<Field> fields;
};
const Outcome kSucceeds;
using C = FailureCause;
Outcome ZeroDivide(C cause, std::vector<Field> fields) {
  return {"EZeroDivide", "Floating point division by zero", cause, std::move(fields)};
}
Outcome InvalidOp(C cause, std::vector<Field> fields) {
  return {"EInvalidOp", "Invalid floating point operation", cause, std::move(fields)};
}
// Too large, from these fields; none where no field alone is to blame.
Outcome Overflow(std::vector<Field> fields) {
  const C cause = fields.empty() ? C::Unknown : C::TooLarge;
  return {"EOverflow", "Floating point overflow", cause, std::move(fields)};
}
Outcome NotANumber(const std::string& text, Field field) {
  return {"EConvertError", NotValid(text), C::NotANumber, {field}};
}
// A number with thousands separators, which no field takes.
Outcome Grouped(const std::string& text, Field field) {
  return {"EConvertError", NotValid(text), C::GroupedNumber, {field}};
}
// The sale divided by a sell quantity of 0; with nothing bought and no
// profit wanted, 0 / 0.
const Outcome kSellUnitZero = ZeroDivide(C::ZeroQuantity, {F::SellUnit});
const Outcome kEmptyTrade = InvalidOp(C::EmptyTrade, {F::SellUnit});
// The sell commission with its VAT is the sale's whole value.
const Outcome kSellCommissionTakesAll = ZeroDivide(C::ChargesTakeAll, {F::SellCom, F::SellTax});

struct CommandCase {
  const char* name;  // test name suffix: letters, digits and '_'
  const Command* command;
  Texts changes;  // to the command's inputs
  Texts written;  // the fields that hold new text afterwards, with that text
  Outcome outcome = kSucceeds;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Runs one case and checks everything that can be seen from outside.
void Check(const CommandCase& c) {
  Texts start = c.command->inputs;
  for (const auto& [f, t] : c.changes) start[f] = t;
  MemoryFields fields(start);

  const auto run = [&] { c.command->run(fields); };
  if (c.outcome.kind == nullptr) {
    EXPECT_NO_THROW(run());
  } else if (const auto failure = ExpectFailure(run, c.outcome.kind, c.outcome.message)) {
    EXPECT_EQ(failure->Cause(), c.outcome.cause);
    EXPECT_EQ(failure->Fields(), c.outcome.fields);
  }

  // All fields: the written ones with their new text, the others as before.
  Texts expected = start;
  for (const auto& [f, t] : c.written) expected[f] = t;
  for (Field f : kAllFields) {
    EXPECT_EQ(fields.Get(f), expected[f]) << "field " << FieldName(f);
  }

  // Written in the command's order, each once, and nothing else.
  const std::vector<Field>& order = c.command->writes;
  ASSERT_LE(c.written.size(), order.size());
  const std::vector<Field> expectedWrites(order.begin(),
                                          order.begin() + static_cast<long>(c.written.size()));
  EXPECT_EQ(fields.Writes(), expectedWrites);

  // Read in the command's order: all of it on success, a prefix on failure.
  const std::vector<Field>& reads = c.command->reads;
  if (c.outcome.kind == nullptr) {
    EXPECT_EQ(fields.Reads(), reads);
  } else {
    ASSERT_LE(fields.Reads().size(), reads.size());
    EXPECT_TRUE(std::equal(fields.Reads().begin(), fields.Reads().end(), reads.begin()))
        << "reads are not a prefix of the read order";
  }
}

class CommandTable : public CalcTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, FieldsAfterTheCommand) { Check(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; }

const std::string kDblMax = "1.7976931348623157E308";

// --- The break-even command ----------------------------------------------
INSTANTIATE_TEST_SUITE_P(
    FindZero, CommandTable,
    ::testing::Values(
        CommandCase{"Ordinary",
                    &kFindZero,
                    {},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "10.0428917884272"},
                     {F::SellTotal, "10,021.40"},
                     {F::Profit, "0.00"}}},
        CommandCase{"NoCommissions",
                    &kFindZero,
                    {{F::BuyCom, "0"}, {F::SellCom, "0"}},
                    {{F::BuyTotal, "10,000.00"},
                     {F::SellPrice, "10"},
                     {F::SellTotal, "10,000.00"},
                     {F::Profit, "0.00"}}},
        CommandCase{
            "LargeTrade",
            &kFindZero,
            {{F::BuyUnit, "20000000000"}, {F::SellUnit, "20000000000"}, {F::BuyPrice, "102.88"}},
            {{F::BuyTotal, "2,062,003,264,000.00"},
             {F::SellPrice, "103.321270719339"},
             {F::SellTotal, "2,062,003,263,999.99"},
             {F::Profit, "-0.01"}}},
        CommandCase{"SellUnit500",
                    &kFindZero,
                    {{F::SellUnit, "500"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "20.0857835768545"},
                     {F::SellTotal, "10,021.40"},
                     {F::Profit, "0.00"}}},
        CommandCase{"SellPriceBelowDoubleRange",
                    &kFindZero,
                    {{F::SellUnit, "1E400"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "0"},
                     {F::SellTotal, "0.00"},
                     {F::Profit, "-10021.40"}}},
        CommandCase{"SellUnit0",
                    &kFindZero,
                    {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}},
                    kSellUnitZero},
        CommandCase{"BuyUnit0SellUnit0",
                    &kFindZero,
                    {{F::BuyUnit, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}},
                    kEmptyTrade},
        CommandCase{"SellCom100SellTax0",
                    &kFindZero,
                    {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}},
                    kSellCommissionTakesAll},
        // A fresh window: every quantity and price 0, the exchange's fees of
        // a first start, so each side goes the way of the fees.
        CommandCase{
            "FreshForm",
            &kFindZero,
            {{F::BuyUnit, "0"}, {F::BuyPrice, "0"}, {F::SellUnit, "0"}, {F::MarketFee, "0.007"}},
            {{F::BuyTotal, "0.00"}},
            kEmptyTrade},
        // Bought at a price of 0: nothing to recover either.
        CommandCase{"BuyPrice0SellUnit0",
                    &kFindZero,
                    {{F::BuyPrice, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}},
                    kEmptyTrade},
        // The exchange's fees alone take the sale's whole value.
        CommandCase{"ExchangeFeesTakeAll",
                    &kFindZero,
                    {{F::SellCom, "0"}, {F::SellTax, "0"}, {F::MarketFee, "100"}},
                    {{F::BuyTotal, "20,721.40"}},
                    ZeroDivide(C::ChargesTakeAll, {F::SellCom, F::SellTax, F::MarketFee})},
        CommandCase{"SellComAbc",
                    &kFindZero,
                    {{F::SellCom, "abc"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("abc", F::SellCom)},
        CommandCase{
            "BuyPriceEmpty", &kFindZero, {{F::BuyPrice, ""}}, {}, NotANumber("", F::BuyPrice)},
        // The other rows of the failure table in docs/number-model.md, 5.2.
        CommandCase{"BuyUnitTab",
                    &kFindZero,
                    {{F::BuyUnit, "\t1000"}},
                    {},
                    NotANumber("\t1000", F::BuyUnit)},
        CommandCase{
            "BuyTaxInvalid", &kFindZero, {{F::BuyTax, "7%"}}, {}, NotANumber("7%", F::BuyTax)},
        CommandCase{"BuyFactorOverflow",
                    &kFindZero,
                    {{F::BuyCom, "1E400"}},
                    {},
                    Overflow({F::BuyCom, F::BuyTax})},
        CommandCase{"BuyGrossBeyondExtended",
                    &kFindZero,
                    {{F::BuyUnit, "1E3000"}, {F::BuyPrice, "1E3000"}},
                    {},
                    Overflow({F::BuyUnit, F::BuyPrice})},
        CommandCase{"BuyTotalBeyondDouble",
                    &kFindZero,
                    {{F::BuyUnit, "1E200"}, {F::BuyPrice, "1E200"}},
                    {},
                    Overflow({F::BuyUnit, F::BuyPrice})},
        CommandCase{"SellUnitInvalid",
                    &kFindZero,
                    {{F::SellUnit, "1,000"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Grouped("1,000", F::SellUnit)},
        CommandCase{"SellTaxInvalid",
                    &kFindZero,
                    {{F::SellTax, " "}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber(" ", F::SellTax)},
        CommandCase{"SellFactorOverflow",
                    &kFindZero,
                    {{F::SellCom, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({F::SellCom, F::SellTax})},
        CommandCase{"DivisorBeyondExtended",
                    &kFindZero,
                    {{F::SellCom, "-1E300"}, {F::SellUnit, "1E4700"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({})},
        CommandCase{"SellPriceBeyondDouble",
                    &kFindZero,
                    {{F::SellUnit, "1E-400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({})},
        CommandCase{
            "SellTotalBeyondDouble",
            &kFindZero,
            {{F::BuyUnit, "1"},
             {F::BuyPrice, kDblMax},
             {F::BuyCom, "0"},
             {F::SellUnit, "1"},
             {F::SellCom, "0"}},
            {{F::BuyTotal, "1.79769313486231571E308"}, {F::SellPrice, "1.79769313486232E308"}},
            Overflow({F::SellUnit, F::SellPrice})}),
    CaseName);

// --- The profit command --------------------------------------------------
INSTANTIATE_TEST_SUITE_P(
    FindProfit, CommandTable,
    ::testing::Values(
        CommandCase{
            "Ordinary",
            &kFindProfit,
            {},
            {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "10,477.53"}, {F::Profit, "456.13"}}},
        CommandCase{
            "SellPrice9_50",
            &kFindProfit,
            {{F::SellPrice, "9.50"}},
            {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "9,479.67"}, {F::Profit, "-541.73"}}},
        CommandCase{"BreakEvenPrice",
                    &kFindProfit,
                    {{F::SellPrice, "10.0428917884272"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "10,021.40"}, {F::Profit, "0.00"}}},
        CommandCase{"SellUnit0",
                    &kFindProfit,
                    {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "0.00"}, {F::Profit, "-10021.40"}}},
        CommandCase{"SellCom100SellTax0",
                    &kFindProfit,
                    {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "0.00"}, {F::Profit, "-10021.40"}}},
        CommandCase{
            "SellUnit500",
            &kFindProfit,
            {{F::SellUnit, "500"}},
            {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "5,238.76"}, {F::Profit, "-4782.64"}}},
        CommandCase{"NoCommissionsPrice10",
                    &kFindProfit,
                    {{F::BuyCom, "0"}, {F::SellCom, "0"}, {F::SellPrice, "10"}},
                    {{F::BuyTotal, "10,000.00"}, {F::SellTotal, "10,000.00"}, {F::Profit, "0.00"}}},
        // The sale at the break-even price that the break-even command gives for the very large
        // trade.
        CommandCase{"LargeTrade",
                    &kFindProfit,
                    {{F::BuyUnit, "20000000000"},
                     {F::SellUnit, "20000000000"},
                     {F::BuyPrice, "102.88"},
                     {F::SellPrice, "103.321270719339"}},
                    {{F::BuyTotal, "2,062,003,264,000.00"},
                     {F::SellTotal, "2,062,003,263,999.99"},
                     {F::Profit, "-0.01"}}},
        CommandCase{"SellPriceComma",
                    &kFindProfit,
                    {{F::SellPrice, "10,50"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("10,50", F::SellPrice)},
        CommandCase{"SellPrice1E400",
                    &kFindProfit,
                    {{F::SellPrice, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({F::SellUnit, F::SellPrice})},
        // The other rows of the failure table in docs/number-model.md, 5.3.
        CommandCase{
            "BuyUnitEmpty", &kFindProfit, {{F::BuyUnit, ""}}, {}, NotANumber("", F::BuyUnit)},
        CommandCase{"BuyComInvalid",
                    &kFindProfit,
                    {{F::BuyCom, "0.2 %"}},
                    {},
                    NotANumber("0.2 %", F::BuyCom)},
        CommandCase{"BuyTotalBeyondDouble",
                    &kFindProfit,
                    {{F::BuyPrice, "1E306"}},
                    {},
                    Overflow({F::BuyUnit, F::BuyPrice})},
        CommandCase{"SellUnitInvalid",
                    &kFindProfit,
                    {{F::SellUnit, "1000 shares"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("1000 shares", F::SellUnit)},
        CommandCase{"SellGrossBeyondExtended",
                    &kFindProfit,
                    {{F::SellUnit, "1E3000"}, {F::SellPrice, "1E3000"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({F::SellUnit, F::SellPrice})},
        CommandCase{"SellComInvalid",
                    &kFindProfit,
                    {{F::SellCom, "abc"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("abc", F::SellCom)},
        CommandCase{"SellFactorOverflow",
                    &kFindProfit,
                    {{F::SellCom, "-1E400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({F::SellCom, F::SellTax})}),
    CaseName);

// --- The required sell price command -------------------------------------
INSTANTIATE_TEST_SUITE_P(
    FindSellPrice, CommandTable,
    ::testing::Values(
        CommandCase{"Ordinary",
                    &kFindSellPrice,
                    {},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "10.5439640831379"},
                     {F::SellTotal, "10,521.40"}}},
        CommandCase{
            "Profit456_13",
            &kFindSellPrice,
            {{F::Profit, "456.13"}},
            {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "10.5"}, {F::SellTotal, "10,477.53"}}},
        CommandCase{"Profit0",
                    &kFindSellPrice,
                    {{F::Profit, "0"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "10.0428917884272"},
                     {F::SellTotal, "10,021.40"}}},
        CommandCase{"ProfitMinus1000",
                    &kFindSellPrice,
                    {{F::Profit, "-1000"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "9.04074719900587"},
                     {F::SellTotal, "9,021.40"}}},
        CommandCase{"SellUnit500",
                    &kFindSellPrice,
                    {{F::SellUnit, "500"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "21.0879281662758"},
                     {F::SellTotal, "10,521.40"}}},
        CommandCase{"ProfitMinusBuyTotal",
                    &kFindSellPrice,
                    {{F::Profit, "-10021.4"}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "-3.64934111074751E-16"},
                     {F::SellTotal, "0.00"}}},
        CommandCase{"LargeTrade",
                    &kFindSellPrice,
                    {{F::BuyUnit, "20000000000"},
                     {F::SellUnit, "20000000000"},
                     {F::BuyPrice, "102.88"},
                     {F::Profit, "0"}},
                    {{F::BuyTotal, "2,062,003,264,000.00"},
                     {F::SellPrice, "103.321270719339"},
                     {F::SellTotal, "2,062,003,263,999.99"}}},
        // 5 % of 10,021.40 is 501.07: the price that a typed 501.07 gives.
        CommandCase{"ProfitPercent",
                    &kFindSellPrice,
                    {{F::Profit, " 5 % "}},
                    {{F::BuyTotal, "10,021.40"},
                     {F::SellPrice, "10.5450363778486"},
                     {F::SellTotal, "10,522.47"}}},
        // A percentage is of the outlay's size, as the label reads it: of a
        // negative quantity's total too, 5 % is a gain of 501.07 (the sale
        // nets -10,021.40 + 501.07 = -9,520.33 at 9,520.33 / 997.86 a share)
        // and -3 % a loss of 300.642 (10,322.042 / 997.86).
        CommandCase{"ProfitPercentOfANegativeQuantity",
                    &kFindSellPrice,
                    {{F::BuyUnit, "-1000"}, {F::SellUnit, "-1000"}, {F::Profit, "5%"}},
                    {{F::BuyTotal, "-10,021.40"},
                     {F::SellPrice, "9.54074719900587"},
                     {F::SellTotal, "-9,520.33"}}},
        CommandCase{"LossPercentOfANegativeQuantity",
                    &kFindSellPrice,
                    {{F::BuyUnit, "-1000"}, {F::SellUnit, "-1000"}, {F::Profit, "-3%"}},
                    {{F::BuyTotal, "-10,021.40"},
                     {F::SellPrice, "10.3441785420801"},
                     {F::SellTotal, "-10,322.04"}}},
        // A percentage of nothing bought is nothing: the price 0.
        CommandCase{"ProfitPercentOfNothing",
                    &kFindSellPrice,
                    {{F::BuyUnit, "0"}, {F::Profit, "5%"}},
                    {{F::BuyTotal, "0.00"}, {F::SellPrice, "0"}, {F::SellTotal, "0.00"}}},
        CommandCase{"ProfitPercentTwice",
                    &kFindSellPrice,
                    {{F::Profit, "5%%"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("5%%", F::Profit)},
        CommandCase{"ProfitPercent1E4932",
                    &kFindSellPrice,
                    {{F::Profit, "1E4932%"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({F::Profit})},
        CommandCase{"ProfitGrouped",
                    &kFindSellPrice,
                    {{F::Profit, "1,000"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Grouped("1,000", F::Profit)},
        // With a minimum, a sale whose commission at the rate stays below it
        // pays the minimum and the exchange's fees: here those fees take the
        // whole value. The buy total 20,753.50 is 10,000 + (50 + 10,000) x
        // 1.07; the sale is to net -10.
        CommandCase{
            "ExchangeFeesTakeAllBelowTheMinimum",
            &kFindSellPrice,
            {{F::SellTax, "0"}, {F::MinCom, "50"}, {F::MarketFee, "100"}, {F::Profit, "-20763.5"}},
            {{F::BuyTotal, "20,753.50"}},
            ZeroDivide(C::ChargesTakeAll, {F::SellTax, F::MarketFee})},
        CommandCase{"ProfitPercentGrouped",
                    &kFindSellPrice,
                    {{F::Profit, "1,000 %"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Grouped("1,000 %", F::Profit)},
        CommandCase{"ProfitNotGrouped",
                    &kFindSellPrice,
                    {{F::Profit, "1,00"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("1,00", F::Profit)},
        // A profit wanted of nothing bought: the sell quantity of 0 alone.
        CommandCase{"ProfitOfNothingBought",
                    &kFindSellPrice,
                    {{F::BuyUnit, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}},
                    kSellUnitZero},
        // A loss of the whole outlay wanted: 0 / 0, but something was bought.
        CommandCase{"LossOfTheWholeOutlay",
                    &kFindSellPrice,
                    {{F::Profit, "-100%"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}},
                    InvalidOp(C::ZeroQuantity, {F::SellUnit})},
        CommandCase{"ProfitEmpty",
                    &kFindSellPrice,
                    {{F::Profit, ""}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("", F::Profit)},
        CommandCase{"SellUnit0",
                    &kFindSellPrice,
                    {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}},
                    kSellUnitZero},
        CommandCase{"SellCom100SellTax0",
                    &kFindSellPrice,
                    {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}},
                    kSellCommissionTakesAll},
        CommandCase{"AllZero",
                    &kFindSellPrice,
                    {{F::BuyUnit, "0"}, {F::Profit, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}},
                    kEmptyTrade},
        CommandCase{"Profit1E400",
                    &kFindSellPrice,
                    {{F::Profit, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({})},
        // The other rows of the failure table in docs/number-model.md, 5.4.
        CommandCase{"BuyPriceInvalid",
                    &kFindSellPrice,
                    {{F::BuyPrice, "10.00 THB"}},
                    {},
                    NotANumber("10.00 THB", F::BuyPrice)},
        CommandCase{"BuyFactorOverflow",
                    &kFindSellPrice,
                    {{F::BuyTax, "1E4000"}},
                    {},
                    Overflow({F::BuyCom, F::BuyTax})},
        CommandCase{"SellUnitInvalid",
                    &kFindSellPrice,
                    {{F::SellUnit, "five"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("five", F::SellUnit)},
        CommandCase{"SellTaxInvalid",
                    &kFindSellPrice,
                    {{F::SellTax, "+-7"}},
                    {{F::BuyTotal, "10,021.40"}},
                    NotANumber("+-7", F::SellTax)},
        CommandCase{"SellPriceBeyondDouble",
                    &kFindSellPrice,
                    {{F::SellUnit, "1E-400"}},
                    {{F::BuyTotal, "10,021.40"}},
                    Overflow({})},
        CommandCase{
            "SellTotalBeyondDouble",
            &kFindSellPrice,
            {{F::BuyUnit, "1"},
             {F::BuyPrice, kDblMax},
             {F::BuyCom, "0"},
             {F::Profit, "0"},
             {F::SellUnit, "1"},
             {F::SellCom, "0"}},
            {{F::BuyTotal, "1.79769313486231571E308"}, {F::SellPrice, "1.79769313486232E308"}},
            Overflow({F::SellUnit, F::SellPrice})}),
    CaseName);

// --- What no example shows ---------------------------------------------------

void PrintTo(const Command* c, std::ostream* os) { *os << c->name; }

// When several fields are not numbers, the conversion error names the first
// in the command's read order. Starting with every input invalid, each run
// names the next field once the previous one has been corrected.
class ReadOrderNaming : public CalcTest, public ::testing::WithParamInterface<const Command*> {};

TEST_P(ReadOrderNaming, FirstInvalidFieldInReadOrderIsNamed) {
  const Command& c = *GetParam();
  const auto isWritten = [&](Field f) {
    return std::find(c.writes.begin(), c.writes.end(), f) != c.writes.end();
  };
  std::vector<Field> order;  // distinct input fields, in the order of first reading
  for (Field f : c.reads) {
    if (std::find(order.begin(), order.end(), f) == order.end() && !isWritten(f))
      order.push_back(f);
  }
  Texts start = c.inputs;
  for (Field f : order) start[f] = "bad " + std::string(FieldName(f));
  MemoryFields fields(start);
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE("expected to name " + std::string(FieldName(order[i])));
    fields.ClearLog();
    const auto failure = ExpectFailure([&] { c.run(fields); }, "EConvertError",
                                       NotValid("bad " + std::string(FieldName(order[i]))));
    if (failure) {
      EXPECT_EQ(failure->Cause(), FailureCause::NotANumber);
      EXPECT_EQ(failure->Fields(), std::vector<Field>{order[i]}) << "the field is named";
    }
    // The reads stop at the field named.
    const auto firstRead = std::find(c.reads.begin(), c.reads.end(), order[i]);
    EXPECT_EQ(fields.Reads(), std::vector<Field>(c.reads.begin(), firstRead + 1));
    // Nothing but the outputs may change; the buy total is written once the
    // buy side (the first six fields) has been read.
    for (Field f : kAllFields) {
      if (!isWritten(f)) {
        EXPECT_EQ(fields.Get(f), start.at(f)) << FieldName(f);
      }
    }
    const bool buySideDone = i >= 6;
    EXPECT_EQ(fields.Get(F::BuyTotal), buySideDone ? "10,021.40" : start.at(F::BuyTotal));
    fields.Set(order[i], c.inputs.at(order[i]));
    start[order[i]] = c.inputs.at(order[i]);
  }
  // All valid now: the command succeeds.
  fields.ClearLog();
  EXPECT_NO_THROW(c.run(fields));
  EXPECT_EQ(fields.Reads(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadOrderNaming, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<const Command*>& info) {
                           return std::string(info.param->name);
                         });

// A second run with unchanged inputs writes the same texts again.
TEST_F(CalcTest, CommandsAreRepeatable) {
  for (const Command* c : kCommands) {
    MemoryFields fields(c->inputs);
    c->run(fields);
    const Texts first = fields.AllTexts();
    fields.ClearLog();
    c->run(fields);
    EXPECT_EQ(fields.AllTexts(), first);
    EXPECT_EQ(fields.Writes(), c->writes);
  }
}

// The commands feed each other: the break-even price gives profit 0.00 in
// the profit command, and the profit the profit command shows gives back the
// typed price in the sell price command.
TEST_F(CalcTest, CommandsReadEachOthersTexts) {
  MemoryFields fields(kFindZero.inputs);
  FindZero(fields);
  EXPECT_EQ(fields.Get(F::SellPrice), "10.0428917884272");
  FindProfit(fields);
  EXPECT_EQ(fields.Get(F::Profit), "0.00");
  fields.Set(F::SellPrice, "10.50");
  FindProfit(fields);
  EXPECT_EQ(fields.Get(F::Profit), "456.13");
  FindSellPrice(fields);
  EXPECT_EQ(fields.Get(F::SellPrice), "10.5");
  EXPECT_EQ(fields.Get(F::SellTotal), "10,477.53");
}

// A percentage typed for the sell price comes back from the profit command
// as the same share of the outlay, whichever the sign of the quantities:
// the profit shown and the label beside it agree with what was typed.
TEST_F(CalcTest, APercentageTargetComesBackAsTyped) {
  struct Row {
    const char* quantity;
    const char* typed;
    const char* profit;  // 5 % or -3 % of 10,021.40
    const char* label;
  };
  const Row rows[] = {
      {"1000", "5%", "501.07", "5.00 %"},
      {"-1000", "5%", "501.07", "5.00 %"},
      {"1000", "-3%", "-300.64", "-3.00 %"},
      {"-1000", "-3%", "-300.64", "-3.00 %"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typed) + " of " + r.quantity);
    MemoryFields fields(
        OrdinaryTrade({{F::BuyUnit, r.quantity}, {F::SellUnit, r.quantity}, {F::Profit, r.typed}}));
    FindSellPrice(fields);
    FindProfit(fields);
    EXPECT_EQ(fields.Get(F::Profit), r.profit);
    EXPECT_EQ(ProfitPercentText(fields.Get(F::Profit), fields.Get(F::BuyTotal)), r.label);
  }
}

// A failed command is followed by a normal run once the field is corrected.
TEST_F(CalcTest, CommandAfterAFailure) {
  MemoryFields fields(kFindZero.inputs);
  fields.Set(F::SellUnit, "0");
  EXPECT_THROW(FindZero(fields), EZeroDivide);
  fields.Set(F::SellUnit, "1000");
  EXPECT_NO_THROW(FindZero(fields));
  EXPECT_EQ(fields.Get(F::SellPrice), "10.0428917884272");
  EXPECT_EQ(fields.Get(F::Profit), "0.00");
}

// With "," as decimal separator and "." as thousands separator the same
// trades give the same figures in that notation, and a price typed with a
// point no longer reads (docs/number-model.md, section 7).
TEST_F(CalcTest, CommandsWithCommaDecimal) {
  SetSeparators({U',', U'.'});
  Texts t{{F::BuyUnit, "1000"},  {F::BuyPrice, "10,00"}, {F::BuyCom, "0,2"}, {F::BuyTax, "7"},
          {F::SellUnit, "1000"}, {F::SellCom, "0,2"},    {F::SellTax, "7"},  {F::Profit, "500"}};
  {
    MemoryFields fields(t);
    FindZero(fields);
    EXPECT_EQ(fields.Get(F::BuyTotal), "10.021,40");
    EXPECT_EQ(fields.Get(F::SellPrice), "10,0428917884272");
    EXPECT_EQ(fields.Get(F::SellTotal), "10.021,40");
    EXPECT_EQ(fields.Get(F::Profit), "0,00");
  }
  {
    MemoryFields fields(t);
    fields.Set(F::SellPrice, "10,50");
    FindProfit(fields);
    EXPECT_EQ(fields.Get(F::SellTotal), "10.477,53");
    EXPECT_EQ(fields.Get(F::Profit), "456,13");
  }
  {
    MemoryFields fields(t);
    FindSellPrice(fields);
    EXPECT_EQ(fields.Get(F::SellPrice), "10,5439640831379");
    EXPECT_EQ(fields.Get(F::SellTotal), "10.521,40");
  }
  {
    MemoryFields fields(t);
    fields.Set(F::SellPrice, "12.5");
    fields.Set(F::SellTotal, "old");
    fields.Set(F::Profit, "old");
    ExpectFailure([&] { FindProfit(fields); }, "EConvertError", NotValid("12.5"));
    EXPECT_EQ(fields.Get(F::BuyTotal), "10.021,40");
    EXPECT_EQ(fields.Get(F::SellTotal), "old");
    EXPECT_EQ(fields.Get(F::Profit), "old");
  }
  {
    // The saved default "0.2" is not a number under a comma decimal.
    MemoryFields fields(t);
    fields.Set(F::BuyCom, "0.2");
    ExpectFailure([&] { FindZero(fields); }, "EConvertError", NotValid("0.2"));
  }
}

// Multi-byte separators through a whole command.
TEST_F(CalcTest, CommandsWithMultiByteSeparators) {
  SetSeparators({U'\u066B', U'\u202F'});
  const std::string dec = "\xD9\xAB";
  const std::string th = "\xE2\x80\xAF";
  MemoryFields fields(Texts{{F::BuyUnit, "1000"},
                            {F::BuyPrice, "10" + dec + "00"},
                            {F::BuyCom, "0" + dec + "2"},
                            {F::BuyTax, "7"},
                            {F::SellUnit, "1000"},
                            {F::SellCom, "0" + dec + "2"},
                            {F::SellTax, "7"}});
  FindZero(fields);
  EXPECT_EQ(fields.Get(F::BuyTotal), "10" + th + "021" + dec + "40");
  EXPECT_EQ(fields.Get(F::SellPrice), "10" + dec + "0428917884272");
  EXPECT_EQ(fields.Get(F::SellTotal), "10" + th + "021" + dec + "40");
  EXPECT_EQ(fields.Get(F::Profit), "0" + dec + "00");
}

}  // namespace
}  // namespace tallymint::testing
