// Conversions between field text (UTF-8) and numbers. They never consult
// the C library's locale: the separators below are the only regional input.
// The grammar, the value steps, the rounding and the layouts are described in
// docs/number-model.md, sections 2, 3 and 7.
#pragma once

#include <string>
#include <string_view>

#include "tallymint/number.h"

namespace tallymint {

// The decimal and thousands separators, each one Unicode character.
struct Separators {
  char32_t decimal = U'.';
  char32_t thousands = U',';
};

// Whether the conversions can work with these separators: each is one
// Unicode character other than NUL, they differ, and the decimal separator
// is not part of a number's own syntax (a digit, "+", "-", "E", "e", the
// blank). Under such separators every text that the formats write reads back
// as the number it shows, and a typed number means what it says.
bool AreUsableSeparators(Separators separators);

// Shared by every conversion; the window layer sets them from the user's
// regional settings. Defaults: "." and ",". Separators that are not usable
// are refused: the current ones stay, and the result is false.
bool SetSeparators(Separators separators);
Separators CurrentSeparators();

// Reads a field text as a number. Raises EConvertError with
// "'<text>' is not a valid floating point value" when it is not one; its
// cause is GroupedNumber where IsGroupedNumber holds, else NotANumber.
Extended ParseNumber(std::string_view text);

// Whether a text is a number written as FormatTotal groups one: the current
// thousands separator between groups of three digits of the integer part
// ("1,000", " -12,345.6 "), so that it reads as that number once they are
// dropped. ParseNumber takes no thousands separator, so such a text is no
// number to it. "10,50" is not grouped: dropping the separator would make
// it 1050, not what was meant.
bool IsGroupedNumber(std::string_view text);

// Two decimals, digits grouped by thousands: "1,234,567.89".
std::string FormatTotal(Extended value);
// Two decimals, no grouping: "1234567.89".
std::string FormatProfit(Extended value);
// Four decimals, digits grouped by thousands: "22.3709", for an average
// price per share, which two decimals would round to the tick.
std::string FormatAverage(Extended value);
// A whole number of shares, grouped by thousands: "1,900".
std::string FormatShares(Extended value);
// General form with at most 15 significant digits: "10.0428917884272".
std::string FormatPrice(Extended value);

}  // namespace tallymint
