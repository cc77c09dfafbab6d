// Which results are out of date: the rule alone, without a window, fed with
// what the commands write, in their order.
#include "tallymint/stale_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tallymint/fields.h"

namespace {

using tallymint::Field;
using tallymint::StaleResults;
using Names = std::vector<std::string>;

// The marked fields by name, in the order of the field table.
Names Stale(const StaleResults& results) {
  Names marked;
  // Walks kAllFields rather than collecting in call order, so each expected Names list must follow
  // the field table's order.
  for (const Field field : tallymint::kAllFields) {
    if (results.IsStale(field)) marked.emplace_back(tallymint::FieldName(field));
  }
  return marked;
}

// The fields each command writes, in its write order; the Written calls are how StaleResults
// learns which fields are results.
const std::vector<Field> kBreakEvenWrites = {Field::BuyTotal, Field::SellPrice, Field::SellTotal,
                                             Field::Profit};
const std::vector<Field> kProfitWrites = {Field::BuyTotal, Field::SellTotal, Field::Profit};
const std::vector<Field> kSellPriceWrites = {Field::BuyTotal, Field::SellPrice, Field::SellTotal};

// With toTheEnd false, CommandDone is never called, which is how these tests play a command that
// failed partway.
void RunCommand(StaleResults& results, const std::vector<Field>& writes, bool toTheEnd = true) {
  results.CommandBegins();
  for (const Field field : writes) results.Written(field);
  if (toTheEnd) results.CommandDone();
}

// One row: run the command if there is one, check that nothing is marked, change one field, then
// compare the marked names.
struct RuleCase {
  const char* what;
  std::vector<Field> command;  // empty: none has run
  Field changed;
  Names stale;
};

const RuleCase kRuleCases[] = {
    {"no command yet: a total is a result, the sell price and the profit are not",
     {},
     Field::BuyPrice,
     {"EditBuyTotal"}},
    {"no command yet, the sell side", {}, Field::SellUnit, {"EditSellTotal"}},
    {"break-even, then the buy price: everything",
     kBreakEvenWrites,
     Field::BuyPrice,
     {"EditBuyTotal", "EditSellPrice", "EditSellTotal", "EditProfit"}},
    {"break-even, then the sell commission: all but the buy total",
     kBreakEvenWrites,
     Field::SellCom,
     {"EditSellPrice", "EditSellTotal", "EditProfit"}},
    {"break-even, then a wanted profit: its sell price does not come from the profit",
     kBreakEvenWrites,
     Field::Profit,
     {}},
    {"break-even, then a typed sell price: what came from it",
     kBreakEvenWrites,
     Field::SellPrice,
     {"EditSellTotal", "EditProfit"}},
    {"profit, then the sell price",
     kProfitWrites,
     Field::SellPrice,
     {"EditSellTotal", "EditProfit"}},
    {"profit, then the buy VAT", kProfitWrites, Field::BuyTax, {"EditBuyTotal", "EditProfit"}},
    {"sell price, then the wanted profit",
     kSellPriceWrites,
     Field::Profit,
     {"EditSellPrice", "EditSellTotal"}},
    {"sell price, then the buy quantity: the profit typed is no result",
     kSellPriceWrites,
     Field::BuyUnit,
     {"EditBuyTotal", "EditSellPrice", "EditSellTotal"}},
};

TEST(StaleResultsRule, AChangeMarksWhatWasWorkedOutFromIt) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.what);
    StaleResults results;
    if (!c.command.empty()) RunCommand(results, c.command);
    // Nothing may be marked after a completed command or before any command, so every name in
    // c.stale comes from the single Changed call.
    EXPECT_EQ(Stale(results), Names{});
    results.Changed(c.changed);
    EXPECT_EQ(Stale(results), c.stale);
  }
}

TEST(StaleResultsRule, ACommandRunToItsEndLeavesNothingMarkedAndWhatItReadIsAnInput) {
  StaleResults results;
  RunCommand(results, kBreakEvenWrites);
  // After break-even, a new buy price marks all four results.
  results.Changed(Field::BuyPrice);
  // The sell-price command reads the profit that the break-even wrote.
  RunCommand(results, kSellPriceWrites);
  // Profit was marked and this command did not write it, yet it is unmarked too: a completed
  // command clears every mark.
  EXPECT_EQ(Stale(results), Names{});
  EXPECT_FALSE(results.IsResult(Field::Profit));
  results.Changed(Field::BuyPrice);
  // Profit is missing here because the last command only read it, so it now counts as an input.
  EXPECT_EQ(Stale(results), (Names{"EditBuyTotal", "EditSellPrice", "EditSellTotal"}));
}

TEST(StaleResultsRule, AFailedCommandUnmarksOnlyWhatItWrote) {
  StaleResults results;
  RunCommand(results, kBreakEvenWrites);
  results.Changed(Field::BuyPrice);
  // This run writes only BuyTotal and stops before CommandDone, so the three marks it did not
  // write over remain.
  RunCommand(results, {Field::BuyTotal}, false);
  EXPECT_EQ(Stale(results), (Names{"EditSellPrice", "EditSellTotal", "EditProfit"}));
}

// A failed run that wrote a new text marks what was worked out from the old
// one; the same text again marks nothing.
TEST(StaleResultsRule, AFailedCommandMarksWhatCameFromANewTextItWrote) {
  StaleResults results;
  RunCommand(results, kProfitWrites);
  // This command is never finished, so any mark below can only come from a Written call.
  results.CommandBegins();
  results.Written(Field::BuyTotal, false);
  EXPECT_EQ(Stale(results), Names{});
  // SellPrice was an input of the profit command, but new text written into it marks SellTotal and
  // Profit, which that command worked out from it.
  results.Written(Field::SellPrice);
  EXPECT_EQ(Stale(results), (Names{"EditSellTotal", "EditProfit"}));
  EXPECT_FALSE(results.IsStale(Field::SellPrice)) << "just written";
}

TEST(StaleResultsRule, TypingIntoAResultMakesItAnInputThatIsNeverMarked) {
  StaleResults results;
  RunCommand(results, kBreakEvenWrites);
  // Typing over Profit removes it from the results, so the later SellCom change marks only
  // SellPrice and SellTotal.
  results.Changed(Field::Profit);
  EXPECT_FALSE(results.IsResult(Field::Profit));
  results.Changed(Field::SellCom);
  EXPECT_EQ(Stale(results), (Names{"EditSellPrice", "EditSellTotal"}));
}

}  // namespace
