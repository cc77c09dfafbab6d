// Shortening a figure's text for a narrow column, without changing what it
// says: the sign, the magnitude and the decimal separator stay.
#pragma once

#include <string>
#include <string_view>

namespace tallymint {

// The most significant digits that an exponent form shows.
inline constexpr int kMostExponentDigits = 15;

// A figure (as the formats write it, UTF-8) in exponent form with `count`
// significant digits, rounded half up, its sign and decimal separator kept:
// "-1.53e17" for "-153270352358977168.00" and 3, "-2.47e20" for
// "-2.46913578024690369E20" and 3. A figure already in exponent form keeps
// its exponent; one in fixed form needs two or more whole digits to come out
// shorter. Empty for anything else.
std::string ExponentForm(std::string_view figure, int count);

}  // namespace tallymint
