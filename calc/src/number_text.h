// The written form of a number, as ParseNumber accepts it: blanks, a sign,
// digits with at most one decimal separator, an exponent, blanks. Kept apart
// from the value so that code which needs the exact decimal (the tick table)
// reads the very texts that the commands read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tallymint/number.h"

namespace tallymint::detail {

// An ASCII digit: the only digits a figure is written with, whatever the
// locale's classification says.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct NumberText {
  bool negative = false;
  std::string_view integerDigits;   // the digits before the decimal separator
  std::string_view fractionDigits;  // the digits after it
  int exponent = 0;                 // as written after "E" or "e"; |exponent| < 5000
};

// The current separators, UTF-8 encoded, as the formats write them and
// ParseNumber reads the decimal one.
const std::string& DecimalSeparatorText();
const std::string& ThousandsSeparatorText();

// A text with every current thousands separator dropped, as a grouped
// total reads as a number.
std::string Ungrouped(std::string_view grouped);

// The pieces of a text in the current separators; nullopt when the text is
// not in the grammar (empty mantissa, stray characters).
std::optional<NumberText> ScanNumber(std::string_view text);

// The value of a scanned text, as ParseNumber gives it; nullopt when it
// lies beyond the extended range, which makes the text no number.
std::optional<Extended> ValueOf(const NumberText& number);

// Raises the conversion error that names the text as typed; its cause says
// whether `number`, the part of it read as a number, is a grouped number.
[[noreturn]] void ThrowNotANumber(std::string_view text, std::string_view number);
[[noreturn]] inline void ThrowNotANumber(std::string_view text) { ThrowNotANumber(text, text); }

}  // namespace tallymint::detail
