// What every layer raises for a failure the user sees: the engine for a
// field that is not a number or a calculation without a result, the settings
// layer for a save that cannot be written; the window shows each alike.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace tallymint {

enum class Field;  // fields.h

// Where a failure lies, as far as the engine can tell, so that the window
// can say beneath the message which field to correct and how.
enum class FailureCause {
  Unknown,         // nothing the engine can pin on a field: no field is named
  NotANumber,      // the field's text is not a number
  GroupedNumber,   // the field's text is a number written with thousands separators
  ZeroQuantity,    // a quantity of 0 was divided by: the sell quantity
  ChargesTakeAll,  // the sell side's charges come to the sale's whole value
  EmptyTrade,      // 0 / 0 of a form not filled in: buy total 0, no profit wanted, sell quantity 0
  TooLarge,        // a figure worked out from the fields is beyond the range
};

// A failure the user sees: a kind (shown by the last-resort display), a
// message (shown in the error box), and where it lies.
class Failure : public std::exception {
 public:
  Failure(std::string kind, std::string message);
  const std::string& Kind() const noexcept { return kind_; }
  // The whole message; what() stops at a NUL that a quoted text may hold.
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  FailureCause Cause() const noexcept { return cause_; }
  // The fields the cause lies in, in the order the commands read them; empty
  // where the engine cannot tell (a holding's row, a sum of every field).
  const std::vector<Field>& Fields() const noexcept { return fields_; }
  // Set by the step that knows; the message and kind stay as they are.
  void Locate(FailureCause cause, std::initializer_list<Field> fields);

 private:
  std::string kind_;
  std::string message_;
  FailureCause cause_ = FailureCause::Unknown;
  std::vector<Field> fields_;
};

}  // namespace tallymint
