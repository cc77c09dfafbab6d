// The three commands (break-even, profit, required sell price) on an in-memory field store:
// each worked example and failure, with the texts of all eleven fields
// afterwards, the read and write orders, and which field a conversion error
// names when several are invalid.
#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

enum class Command { kFindZero, kFindProfit, kFindSellPrice };

void PrintTo(Command c, std::ostream* os) {
  *os << (c == Command::kFindZero ? "FindZero" : c == Command::kFindProfit ? "FindProfit" : "FindSellPrice");
}

void RunCommand(Command c, FieldAccess& fields) {
  switch (c) {
    case Command::kFindZero:
      FindZero(fields);
      return;
    case Command::kFindProfit:
      FindProfit(fields);
      return;
    case Command::kFindSellPrice:
      FindSellPrice(fields);
      return;
  }
}

using F = Field;

// The full read order of a successful run of each of the three commands.
std::vector<Field> ReadOrder(Command c) {
  switch (c) {
    case Command::kFindZero:
      return {F::BuyUnit,  F::BuyPrice, F::BuyCom,    F::BuyTax,  F::SellUnit, F::SellCom,
              F::SellTax,  F::SellUnit, F::SellPrice, F::SellCom, F::SellTax};
    case Command::kFindProfit:
      return {F::BuyUnit,  F::BuyPrice,  F::BuyCom,  F::BuyTax,
              F::SellUnit, F::SellPrice, F::SellCom, F::SellTax};
    case Command::kFindSellPrice:
      return {F::BuyUnit, F::BuyPrice, F::BuyCom,  F::BuyTax,    F::Profit,  F::SellUnit,
              F::SellCom, F::SellTax,  F::SellUnit, F::SellPrice, F::SellCom, F::SellTax};
  }
  return {};
}

std::vector<Field> WriteOrder(Command c) {
  switch (c) {
    case Command::kFindZero:
      return {F::BuyTotal, F::SellPrice, F::SellTotal, F::Profit};
    case Command::kFindProfit:
      return {F::BuyTotal, F::SellTotal, F::Profit};
    case Command::kFindSellPrice:
      return {F::BuyTotal, F::SellPrice, F::SellTotal};
  }
  return {};
}

// The ordinary trade of each Part; the fields a command writes start with
// texts that no command produces, so an unexpected write shows.
Texts BaseInputs(Command c) {
  Texts t{{F::BuyUnit, "1000"},           {F::BuyPrice, "10.00"},   {F::BuyCom, "0.2"},
          {F::BuyTax, "7"},               {F::BuyTotal, "old buy total"},
          {F::SellUnit, "1000"},          {F::SellPrice, "old sell price"},
          {F::SellCom, "0.2"},            {F::SellTax, "7"},
          {F::SellTotal, "old sell total"}, {F::Profit, "old profit"}};
  if (c == Command::kFindProfit) t[F::SellPrice] = "10.50";
  if (c == Command::kFindSellPrice) t[F::Profit] = "500";
  return t;
}

enum class Outcome { kOk, kConvert, kZeroDivide, kInvalidOp, kOverflow };

struct CommandCase {
  CommandCase(const char* n, Command c, Texts ch, Texts w, Outcome o = Outcome::kOk, std::string conv = "")
      : name(n), command(c), changes(std::move(ch)), written(std::move(w)), outcome(o), converted(std::move(conv)) {}
  const char* name;  // test name suffix: letters, digits and '_'
  Command command;
  Texts changes;  // to the base inputs
  Texts written;  // the fields that hold new text afterwards, with that text
  Outcome outcome;
  std::string converted;  // for kConvert: the text the message quotes
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const char* KindName(Outcome o) {
  switch (o) {
    case Outcome::kOk:
      return "";
    case Outcome::kConvert:
      return "EConvertError";
    case Outcome::kZeroDivide:
      return "EZeroDivide";
    case Outcome::kInvalidOp:
      return "EInvalidOp";
    case Outcome::kOverflow:
      return "EOverflow";
  }
  return "";
}

std::string MessageOf(const CommandCase& c) {
  switch (c.outcome) {
    case Outcome::kOk:
      return "";
    case Outcome::kConvert:
      return NotValid(c.converted);
    case Outcome::kZeroDivide:
      return "Floating point division by zero";
    case Outcome::kInvalidOp:
      return "Invalid floating point operation";
    case Outcome::kOverflow:
      return "Floating point overflow";
  }
  return "";
}

bool HasDynamicType(const Failure& f, Outcome o) {
  switch (o) {
    case Outcome::kOk:
      return false;
    case Outcome::kConvert:
      return dynamic_cast<const EConvertError*>(&f) != nullptr;
    case Outcome::kZeroDivide:
      return dynamic_cast<const EZeroDivide*>(&f) != nullptr;
    case Outcome::kInvalidOp:
      return dynamic_cast<const EInvalidOp*>(&f) != nullptr;
    case Outcome::kOverflow:
      return dynamic_cast<const EOverflow*>(&f) != nullptr;
  }
  return false;
}

// Runs one case and checks everything that can be seen from outside.
void Check(const CommandCase& c) {
  Texts start = BaseInputs(c.command);
  for (const auto& [f, t] : c.changes) start[f] = t;
  MemoryFields fields(start);

  bool failed = false;
  try {
    RunCommand(c.command, fields);
  } catch (const Failure& f) {
    failed = true;
    if (c.outcome == Outcome::kOk) {
      ADD_FAILURE() << "unexpected failure " << f.Kind() << ": " << f.Message();
    } else {
      EXPECT_TRUE(HasDynamicType(f, c.outcome)) << "kind " << f.Kind();
      EXPECT_EQ(f.Kind(), KindName(c.outcome));
      EXPECT_EQ(f.Message(), MessageOf(c));
    }
  } catch (const std::exception& e) {
    failed = true;
    ADD_FAILURE() << "not a Failure: " << e.what();
  }
  if (c.outcome != Outcome::kOk && !failed) ADD_FAILURE() << "no failure, expected " << KindName(c.outcome);

  // All eleven fields: the written ones with their new text, the others as before.
  Texts expected = start;
  for (const auto& [f, t] : c.written) expected[f] = t;
  for (Field f : kAllFields) {
    EXPECT_EQ(fields.Get(f), expected[f]) << "field " << FieldName(f);
  }

  // Written in the command's order, each once, and nothing else.
  std::vector<Field> order = WriteOrder(c.command);
  ASSERT_LE(c.written.size(), order.size());
  std::vector<Field> expected_writes(order.begin(), order.begin() + static_cast<long>(c.written.size()));
  EXPECT_EQ(fields.writes(), expected_writes);

  // Read in the command's order: all of it on success, a prefix on failure.
  std::vector<Field> reads = ReadOrder(c.command);
  if (c.outcome == Outcome::kOk) {
    EXPECT_EQ(fields.reads(), reads);
  } else {
    ASSERT_LE(fields.reads().size(), reads.size());
    EXPECT_TRUE(std::equal(fields.reads().begin(), fields.reads().end(), reads.begin()))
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
        CommandCase{"Ordinary", Command::kFindZero, {},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "10.0428917884272"},
                     {F::SellTotal, "10,021.40"}, {F::Profit, "0.00"}}},
        CommandCase{"NoCommissions", Command::kFindZero, {{F::BuyCom, "0"}, {F::SellCom, "0"}},
                    {{F::BuyTotal, "10,000.00"}, {F::SellPrice, "10"},
                     {F::SellTotal, "10,000.00"}, {F::Profit, "0.00"}}},
        CommandCase{"LargeTrade", Command::kFindZero,
                    {{F::BuyUnit, "20000000000"}, {F::SellUnit, "20000000000"}, {F::BuyPrice, "102.88"}},
                    {{F::BuyTotal, "2,062,003,264,000.00"}, {F::SellPrice, "103.321270719339"},
                     {F::SellTotal, "2,062,003,263,999.99"}, {F::Profit, "-0.01"}}},
        CommandCase{"SellUnit500", Command::kFindZero, {{F::SellUnit, "500"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "20.0857835768545"},
                     {F::SellTotal, "10,021.40"}, {F::Profit, "0.00"}}},
        CommandCase{"SellPriceBelowDoubleRange", Command::kFindZero, {{F::SellUnit, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "0"},
                     {F::SellTotal, "0.00"}, {F::Profit, "-10021.40"}}},
        CommandCase{"SellUnit0", Command::kFindZero, {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kZeroDivide},
        CommandCase{"BuyUnit0SellUnit0", Command::kFindZero, {{F::BuyUnit, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}}, Outcome::kInvalidOp},
        CommandCase{"SellCom100SellTax0", Command::kFindZero, {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kZeroDivide},
        CommandCase{"SellComAbc", Command::kFindZero, {{F::SellCom, "abc"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "abc"},
        CommandCase{"BuyPriceEmpty", Command::kFindZero, {{F::BuyPrice, ""}}, {}, Outcome::kConvert, ""},
        // The failure table's other rows.
        CommandCase{"BuyUnitTab", Command::kFindZero, {{F::BuyUnit, "\t1000"}}, {}, Outcome::kConvert,
                    "\t1000"},
        CommandCase{"BuyTaxInvalid", Command::kFindZero, {{F::BuyTax, "7%"}}, {}, Outcome::kConvert, "7%"},
        CommandCase{"BuyFactorOverflow", Command::kFindZero, {{F::BuyCom, "1E400"}}, {}, Outcome::kOverflow},
        CommandCase{"BuyGrossBeyondExtended", Command::kFindZero,
                    {{F::BuyUnit, "1E3000"}, {F::BuyPrice, "1E3000"}}, {}, Outcome::kOverflow},
        CommandCase{"BuyTotalBeyondDouble", Command::kFindZero,
                    {{F::BuyUnit, "1E200"}, {F::BuyPrice, "1E200"}}, {}, Outcome::kOverflow},
        CommandCase{"SellUnitInvalid", Command::kFindZero, {{F::SellUnit, "1,000"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "1,000"},
        CommandCase{"SellTaxInvalid", Command::kFindZero, {{F::SellTax, " "}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, " "},
        CommandCase{"SellFactorOverflow", Command::kFindZero, {{F::SellCom, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        CommandCase{"DivisorBeyondExtended", Command::kFindZero,
                    {{F::SellCom, "-1E300"}, {F::SellUnit, "1E4700"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        CommandCase{"SellPriceBeyondDouble", Command::kFindZero, {{F::SellUnit, "1E-400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        CommandCase{"SellTotalBeyondDouble", Command::kFindZero,
                    {{F::BuyUnit, "1"}, {F::BuyPrice, kDblMax}, {F::BuyCom, "0"},
                     {F::SellUnit, "1"}, {F::SellCom, "0"}},
                    {{F::BuyTotal, "1.79769313486231571E308"}, {F::SellPrice, "1.79769313486232E308"}},
                    Outcome::kOverflow}),
    CaseName);

// --- The profit command --------------------------------------------------
INSTANTIATE_TEST_SUITE_P(
    FindProfit, CommandTable,
    ::testing::Values(
        CommandCase{"Ordinary", Command::kFindProfit, {},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "10,477.53"}, {F::Profit, "456.13"}}},
        CommandCase{"SellPrice9_50", Command::kFindProfit, {{F::SellPrice, "9.50"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "9,479.67"}, {F::Profit, "-541.73"}}},
        CommandCase{"BreakEvenPrice", Command::kFindProfit, {{F::SellPrice, "10.0428917884272"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "10,021.40"}, {F::Profit, "0.00"}}},
        CommandCase{"SellUnit0", Command::kFindProfit, {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "0.00"}, {F::Profit, "-10021.40"}}},
        CommandCase{"SellCom100SellTax0", Command::kFindProfit, {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "0.00"}, {F::Profit, "-10021.40"}}},
        CommandCase{"SellUnit500", Command::kFindProfit, {{F::SellUnit, "500"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellTotal, "5,238.76"}, {F::Profit, "-4782.64"}}},
        CommandCase{"NoCommissionsPrice10", Command::kFindProfit,
                    {{F::BuyCom, "0"}, {F::SellCom, "0"}, {F::SellPrice, "10"}},
                    {{F::BuyTotal, "10,000.00"}, {F::SellTotal, "10,000.00"}, {F::Profit, "0.00"}}},
        // The sale at the break-even price that the break-even command gives for the very large trade.
        CommandCase{"LargeTrade", Command::kFindProfit,
                    {{F::BuyUnit, "20000000000"}, {F::SellUnit, "20000000000"}, {F::BuyPrice, "102.88"},
                     {F::SellPrice, "103.321270719339"}},
                    {{F::BuyTotal, "2,062,003,264,000.00"}, {F::SellTotal, "2,062,003,263,999.99"},
                     {F::Profit, "-0.01"}}},
        CommandCase{"SellPriceComma", Command::kFindProfit, {{F::SellPrice, "10,50"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "10,50"},
        CommandCase{"SellPrice1E400", Command::kFindProfit, {{F::SellPrice, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        // The failure table's other rows.
        CommandCase{"BuyUnitEmpty", Command::kFindProfit, {{F::BuyUnit, ""}}, {}, Outcome::kConvert, ""},
        CommandCase{"BuyComInvalid", Command::kFindProfit, {{F::BuyCom, "0.2 %"}}, {}, Outcome::kConvert,
                    "0.2 %"},
        CommandCase{"BuyTotalBeyondDouble", Command::kFindProfit, {{F::BuyPrice, "1E306"}}, {},
                    Outcome::kOverflow},
        CommandCase{"SellUnitInvalid", Command::kFindProfit, {{F::SellUnit, "1000 shares"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "1000 shares"},
        CommandCase{"SellGrossBeyondExtended", Command::kFindProfit,
                    {{F::SellUnit, "1E3000"}, {F::SellPrice, "1E3000"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        CommandCase{"SellComInvalid", Command::kFindProfit, {{F::SellCom, "abc"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "abc"},
        CommandCase{"SellFactorOverflow", Command::kFindProfit, {{F::SellCom, "-1E400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow}),
    CaseName);

// --- The required sell price command -------------------------------------
INSTANTIATE_TEST_SUITE_P(
    FindSellPrice, CommandTable,
    ::testing::Values(
        CommandCase{"Ordinary", Command::kFindSellPrice, {},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "10.5439640831379"},
                     {F::SellTotal, "10,521.40"}}},
        CommandCase{"Profit456_13", Command::kFindSellPrice, {{F::Profit, "456.13"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "10.5"}, {F::SellTotal, "10,477.53"}}},
        CommandCase{"Profit0", Command::kFindSellPrice, {{F::Profit, "0"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "10.0428917884272"},
                     {F::SellTotal, "10,021.40"}}},
        CommandCase{"ProfitMinus1000", Command::kFindSellPrice, {{F::Profit, "-1000"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "9.04074719900587"},
                     {F::SellTotal, "9,021.40"}}},
        CommandCase{"SellUnit500", Command::kFindSellPrice, {{F::SellUnit, "500"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "21.0879281662758"},
                     {F::SellTotal, "10,521.40"}}},
        CommandCase{"ProfitMinusBuyTotal", Command::kFindSellPrice, {{F::Profit, "-10021.4"}},
                    {{F::BuyTotal, "10,021.40"}, {F::SellPrice, "-3.64934111074751E-16"},
                     {F::SellTotal, "0.00"}}},
        CommandCase{"LargeTrade", Command::kFindSellPrice,
                    {{F::BuyUnit, "20000000000"}, {F::SellUnit, "20000000000"}, {F::BuyPrice, "102.88"},
                     {F::Profit, "0"}},
                    {{F::BuyTotal, "2,062,003,264,000.00"}, {F::SellPrice, "103.321270719339"},
                     {F::SellTotal, "2,062,003,263,999.99"}}},
        CommandCase{"ProfitGrouped", Command::kFindSellPrice, {{F::Profit, "1,000"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "1,000"},
        CommandCase{"ProfitEmpty", Command::kFindSellPrice, {{F::Profit, ""}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, ""},
        CommandCase{"SellUnit0", Command::kFindSellPrice, {{F::SellUnit, "0"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kZeroDivide},
        CommandCase{"SellCom100SellTax0", Command::kFindSellPrice, {{F::SellCom, "100"}, {F::SellTax, "0"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kZeroDivide},
        CommandCase{"AllZero", Command::kFindSellPrice,
                    {{F::BuyUnit, "0"}, {F::Profit, "0"}, {F::SellUnit, "0"}},
                    {{F::BuyTotal, "0.00"}}, Outcome::kInvalidOp},
        CommandCase{"Profit1E400", Command::kFindSellPrice, {{F::Profit, "1E400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        // The failure table's other rows.
        CommandCase{"BuyPriceInvalid", Command::kFindSellPrice, {{F::BuyPrice, "10.00 THB"}}, {},
                    Outcome::kConvert, "10.00 THB"},
        CommandCase{"BuyFactorOverflow", Command::kFindSellPrice, {{F::BuyTax, "1E4000"}}, {},
                    Outcome::kOverflow},
        CommandCase{"SellUnitInvalid", Command::kFindSellPrice, {{F::SellUnit, "five"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "five"},
        CommandCase{"SellTaxInvalid", Command::kFindSellPrice, {{F::SellTax, "+-7"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kConvert, "+-7"},
        CommandCase{"SellPriceBeyondDouble", Command::kFindSellPrice, {{F::SellUnit, "1E-400"}},
                    {{F::BuyTotal, "10,021.40"}}, Outcome::kOverflow},
        CommandCase{"SellTotalBeyondDouble", Command::kFindSellPrice,
                    {{F::BuyUnit, "1"}, {F::BuyPrice, kDblMax}, {F::BuyCom, "0"}, {F::Profit, "0"},
                     {F::SellUnit, "1"}, {F::SellCom, "0"}},
                    {{F::BuyTotal, "1.79769313486231571E308"}, {F::SellPrice, "1.79769313486232E308"}},
                    Outcome::kOverflow}),
    CaseName);

// --- What no example shows ---------------------------------------------------

// When several fields are not numbers, the conversion error names the first
// in the command's read order. Starting with every input invalid, each run
// names the next field once the previous one has been corrected.
class ReadOrderNaming : public CalcTest, public ::testing::WithParamInterface<Command> {};

TEST_P(ReadOrderNaming, FirstInvalidFieldInReadOrderIsNamed) {
  const Command c = GetParam();
  const Texts valid = BaseInputs(c);
  std::vector<Field> order;  // distinct input fields, in the order of first reading
  std::vector<Field> writes = WriteOrder(c);
  for (Field f : ReadOrder(c)) {
    if (std::find(order.begin(), order.end(), f) == order.end() &&
        std::find(writes.begin(), writes.end(), f) == writes.end()) {
      order.push_back(f);
    }
  }
  Texts start = valid;
  for (Field f : order) start[f] = "bad " + std::string(FieldName(f));
  MemoryFields fields(start);
  const std::vector<Field> reads = ReadOrder(c);
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE("expected to name " + std::string(FieldName(order[i])));
    fields.ClearLog();
    try {
      RunCommand(c, fields);
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), NotValid("bad " + std::string(FieldName(order[i]))));
    }
    // The reads stop at the field named.
    const auto first_read = std::find(reads.begin(), reads.end(), order[i]);
    const std::vector<Field> expected_reads(reads.begin(), first_read + 1);
    EXPECT_EQ(fields.reads(), expected_reads);
    // Nothing but the outputs may change; the buy total is written once the
    // buy side (the first four fields) has been read.
    for (Field f : kAllFields) {
      if (std::find(writes.begin(), writes.end(), f) == writes.end()) {
        EXPECT_EQ(fields.Get(f), start.at(f)) << FieldName(f);
      }
    }
    const bool buy_side_done = i >= 4;
    EXPECT_EQ(fields.Get(F::BuyTotal), buy_side_done ? "10,021.40" : start.at(F::BuyTotal));
    fields.Set(order[i], valid.at(order[i]));
    start[order[i]] = valid.at(order[i]);
  }
  // All valid now: the command succeeds.
  fields.ClearLog();
  EXPECT_NO_THROW(RunCommand(c, fields));
  EXPECT_EQ(fields.reads(), reads);
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadOrderNaming,
                         ::testing::Values(Command::kFindZero, Command::kFindProfit,
                                           Command::kFindSellPrice),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           return ::testing::PrintToString(info.param);
                         });

// A second run with unchanged inputs writes the same texts again.
TEST_F(CalcTest, CommandsAreRepeatable) {
  for (Command c : {Command::kFindZero, Command::kFindProfit, Command::kFindSellPrice}) {
    MemoryFields fields(BaseInputs(c));
    RunCommand(c, fields);
    const Texts first = fields.texts();
    fields.ClearLog();
    RunCommand(c, fields);
    EXPECT_EQ(fields.texts(), first);
    EXPECT_EQ(fields.writes(), WriteOrder(c));
  }
}

// The commands feed each other: the break-even price gives profit 0.00 in
// the profit command, and the profit the profit command shows gives back the
// typed price in the sell price command.
TEST_F(CalcTest, CommandsReadEachOthersTexts) {
  MemoryFields fields(BaseInputs(Command::kFindZero));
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

// A failed command is followed by a normal run once the field is corrected.
TEST_F(CalcTest, CommandAfterAFailure) {
  MemoryFields fields(BaseInputs(Command::kFindZero));
  fields.Set(F::SellUnit, "0");
  EXPECT_THROW(FindZero(fields), EZeroDivide);
  fields.Set(F::SellUnit, "1000");
  EXPECT_NO_THROW(FindZero(fields));
  EXPECT_EQ(fields.Get(F::SellPrice), "10.0428917884272");
  EXPECT_EQ(fields.Get(F::Profit), "0.00");
}

// With "," as decimal separator and "." as thousands separator the same
// trades give the same figures in that notation, and a price typed with a
// point no longer reads (an edge case of the number conversions).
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
    try {
      FindProfit(fields);
      FAIL() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), NotValid("12.5"));
    }
    EXPECT_EQ(fields.Get(F::BuyTotal), "10.021,40");
    EXPECT_EQ(fields.Get(F::SellTotal), "old");
    EXPECT_EQ(fields.Get(F::Profit), "old");
  }
  {
    // The saved default "0.2" is not a number under a comma decimal.
    MemoryFields fields(t);
    fields.Set(F::BuyCom, "0.2");
    try {
      FindZero(fields);
      FAIL() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), NotValid("0.2"));
    }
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
