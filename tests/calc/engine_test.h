// What the engine tests share: the fixture that restores the default
// separators, the conversion message, one check of a failure, and a bitwise
// comparison of extended numbers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tallymint/calc.h"

namespace tallymint::testing {

// Every test starts and ends with the default separators "." and ",".
class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSeparators({}); }
  void TearDown() override { SetSeparators({}); }
};

inline std::string NotValid(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

template <class Kind>
bool IsA(const Failure& failure) {
  return dynamic_cast<const Kind*>(&failure) != nullptr;
}

// The class that each kind is raised as, so that a handler that catches the
// class sees the failure.
struct FailureClass {
  std::string_view kind;
  bool (*isA)(const Failure&);
};
inline constexpr FailureClass kFailureClasses[] = {
    {"EConvertError", IsA<EConvertError>},
    {"EZeroDivide", IsA<EZeroDivide>},
    {"EInvalidOp", IsA<EInvalidOp>},
    {"EOverflow", IsA<EOverflow>},
};

// Expects `work` to raise a failure of this kind with this whole message;
// gives the failure raised, for a closer look at where it lies.
template <class Work>
std::optional<Failure> ExpectFailure(Work&& work, std::string_view kind,
                                     const std::string& message) {
  try {
    work();
    ADD_FAILURE() << "no failure, expected " << kind << ": " << message;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Kind(), kind);
    EXPECT_EQ(failure.Message(), message);
    // what() is a C string: it ends at a NUL that a quoted text may hold.
    EXPECT_EQ(std::string(failure.what()), message.substr(0, message.find('\0')));
    const auto* cls = std::find_if(std::begin(kFailureClasses), std::end(kFailureClasses),
                                   [&](const FailureClass& c) { return c.kind == kind; });
    EXPECT_TRUE(cls != std::end(kFailureClasses) && cls->isA(failure)) << "not raised as " << kind;
    return failure;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a Failure: " << e.what();
  }
  return std::nullopt;
}

// An extended number with all its digits and its bits.
inline std::string Show(Extended v) {
  char text[80];
  std::snprintf(text, sizeof text, "%.21Lg (%La)", v, v);
  return text;
}

// Bitwise equality of two extended numbers (tells -0 from 0).
inline ::testing::AssertionResult SameExtended(Extended got, Extended expected) {
  if (got == expected && std::signbit(got) == std::signbit(expected))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Show(got) << ", expected " << Show(expected);
}

}  // namespace tallymint::testing

namespace tallymint {
// Readable causes in gtest messages.
inline void PrintTo(FailureCause cause, std::ostream* os) {
  constexpr const char* kNames[] = {"Unknown",        "NotANumber", "GroupedNumber", "ZeroQuantity",
                                    "ChargesTakeAll", "EmptyTrade", "TooLarge"};
  *os << kNames[static_cast<int>(cause)];
}
}  // namespace tallymint
