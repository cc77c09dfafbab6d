// The number model of the calculator: extended arithmetic with explicit
// fault checks, and the failures that a calculation can raise. The model as a
// whole is described in docs/number-model.md (here: sections 1 and 6).
#pragma once

#include <limits>
#include <string>

#include "tallymint/failure.h"

namespace tallymint {

// Every figure is computed with a 64-bit significand, rounded to nearest.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Tallymint needs long double to be the x87 80-bit extended format "
              "(64-bit significand); build on x86-64 with GCC or Clang.");

// A field text that is not a number.
class EConvertError : public Failure {
 public:
  explicit EConvertError(const std::string& message);
};
// A nonzero value divided by zero.
class EZeroDivide : public Failure {
 public:
  EZeroDivide();
};
// An operation without a defined result (zero divided by zero).
class EInvalidOp : public Failure {
 public:
  EInvalidOp();
};
// A result beyond the range of the format that holds it.
class EOverflow : public Failure {
 public:
  EOverflow();
};

// Arithmetic that raises the failures above instead of producing an
// infinity or not-a-number. Each operation rounds once to extended.
Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);

// Rounds an extended value to double (nearest, ties to even); a value whose
// rounding lies beyond the double range raises EOverflow.
double HoldAsDouble(Extended value);

}  // namespace tallymint
