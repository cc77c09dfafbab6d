#include "tallymint/number.h"

#include <cmath>

namespace tallymint {

EConvertError::EConvertError(const std::string& message) : Failure("EConvertError", message) {
  Locate(FailureCause::NotANumber, {});
}
EZeroDivide::EZeroDivide() : Failure("EZeroDivide", "Floating point division by zero") {}
EInvalidOp::EInvalidOp() : Failure("EInvalidOp", "Invalid floating point operation") {}
EOverflow::EOverflow() : Failure("EOverflow", "Floating point overflow") {}

namespace {

// Operands are always finite, so an infinite result can only come from
// overflow; the check replaces the processor's overflow trap.
Extended CheckedResult(Extended result) {
  if (std::isinf(result)) throw EOverflow();
  return result;
}

}  // namespace

Extended Add(Extended a, Extended b) { return CheckedResult(a + b); }
Extended Sub(Extended a, Extended b) { return CheckedResult(a - b); }
Extended Mul(Extended a, Extended b) { return CheckedResult(a * b); }

Extended Div(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return CheckedResult(a / b);
}

double HoldAsDouble(Extended value) {
  const double held = static_cast<double>(value);
  if (std::isinf(held)) throw EOverflow();
  return held;
}

}  // namespace tallymint
