#include "tallymint/stale_results.h"

#include <algorithm>

namespace tallymint {
namespace {

bool IsOneOf(Field field, std::initializer_list<Field> fields) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool IsBuySide(Field field) {
  return IsOneOf(field,
                 {Field::BuyUnit, Field::BuyPrice, Field::BuyCom, Field::BuyTax, Field::BuyTotal});
}

bool IsSellSide(Field field) {
  return IsOneOf(
      field, {Field::SellUnit, Field::SellPrice, Field::SellCom, Field::SellTax, Field::SellTotal});
}

// A fee input that both sides pay: any field of the table besides the two
// sides and the profit.
bool IsShared(Field field) {
  return !IsBuySide(field) && !IsSellSide(field) && field != Field::Profit;
}

// What a side's figures are worked out from besides the results: its own
// inputs and the shared ones.
bool IsBuyInput(Field field) {
  return (IsBuySide(field) && field != Field::BuyTotal) || IsShared(field);
}
bool IsSellInput(Field field) {
  return IsOneOf(field, {Field::SellUnit, Field::SellCom, Field::SellTax}) || IsShared(field);
}

bool IsTotal(Field field) { return field == Field::BuyTotal || field == Field::SellTotal; }

}  // namespace

bool WorkedOutFrom(Field result, Field source) {
  switch (result) {
    case Field::BuyTotal: return IsBuyInput(source);
    case Field::SellPrice:
      return source == Field::BuyTotal || source == Field::Profit || IsSellInput(source);
    case Field::SellTotal: return source == Field::SellPrice || IsSellInput(source);
    case Field::Profit: return IsTotal(source);
    default: return false;
  }
}

StaleResults::StaleResults() {
  for (const Field field : kAllFields) sources_[Index(field)] = AllWorkedOutFrom(field);
  result_.set(Index(Field::BuyTotal)).set(Index(Field::SellTotal));
}

StaleResults::FieldSet StaleResults::AllWorkedOutFrom(Field result) {
  FieldSet sources;
  for (const Field source : kAllFields) sources[Index(source)] = WorkedOutFrom(result, source);
  return sources;
}

void StaleResults::CommandBegins() { writtenInRun_.reset(); }

void StaleResults::CommandDone() {
  result_ = writtenInRun_;
  result_.set(Index(Field::BuyTotal)).set(Index(Field::SellTotal));
  stale_.reset();
  writtenInRun_.reset();
}

void StaleResults::Written(Field field, bool newText) {
  const std::size_t index = Index(field);
  for (std::size_t earlier = 0; earlier < kAllFields.size(); ++earlier) {
    if (writtenInRun_.test(earlier)) sources_[earlier].reset(index);
  }
  sources_[index] = AllWorkedOutFrom(field);
  writtenInRun_.set(index);
  result_.set(index);
  // Set while the walk runs, so that it does not come back to the field
  // through a result worked out from it.
  stale_.set(index);
  if (newText) MarkWorkedOutFrom(field);
  stale_.reset(index);
}

void StaleResults::Changed(Field field) {
  const std::size_t index = Index(field);
  result_[index] = IsTotal(field);
  stale_.reset(index);
  MarkWorkedOutFrom(field);
}

// Through the results it marks, each marked once, so that results worked
// out from each other (the sell price from the profit, the profit from the
// sell total) end the walk.
void StaleResults::MarkWorkedOutFrom(Field source) {
  for (const Field result : kAllFields) {
    const std::size_t index = Index(result);
    if (result_.test(index) && !stale_.test(index) && sources_[index].test(Index(source))) {
      stale_.set(index);
      MarkWorkedOutFrom(result);
    }
  }
}

}  // namespace tallymint
