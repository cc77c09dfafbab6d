// How the engine's steps say where a failure lies (Failure::Locate): each
// step that knows which fields its operands came from places the failures it
// raises there, and leaves a failure that an inner step has placed as it is.
#pragma once

#include <initializer_list>

#include "tallymint/failure.h"
#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// Runs `work`; an overflow in it that no inner step has placed lies in
// these fields: the figure worked out from them is too large.
template <class Work>
auto OverflowIn(std::initializer_list<Field> fields, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (EOverflow& overflow) {
    if (overflow.Cause() == FailureCause::Unknown) overflow.Locate(FailureCause::TooLarge, fields);
    throw;
  }
}

// Div, with the failure of a zero divisor placed as the caller knows it.
inline Extended DivideBy(Extended dividend, Extended divisor, FailureCause cause,
                         std::initializer_list<Field> fields) {
  try {
    return Div(dividend, divisor);
  } catch (Failure& failure) {
    if (divisor == 0) failure.Locate(cause, fields);
    throw;
  }
}

// Reads a field's text with `parse`; a text that is not a number names the
// field, keeping the cause that the parse gave (grouped or not).
template <class Parse>
auto ReadAs(const FieldAccess& fields, Field field, Parse&& parse)
    -> decltype(parse(std::string())) {
  const std::string text = fields.ReadField(field);
  try {
    return parse(text);
  } catch (EConvertError& notANumber) {
    notANumber.Locate(notANumber.Cause(), {field});
    throw;
  }
}

}  // namespace tallymint
