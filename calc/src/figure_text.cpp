/*
 * Rewrites a figure that is already text in exponent form with `count` significant digits,
 * rounding on its digit characters alone. The separator after the integer digits is kept as found,
 * and text of any other shape yields an empty string.
 */
#include "tallymint/figure_text.h"

#include <algorithm>
#include <charconv>

#include "number_text.h"

namespace tallymint {
namespace {

// Rounds the digit string to its first `count` digits, half up; true when
// the rounding carried into a new leading digit ("99" to "10").
bool RoundDigits(std::string& digits, std::size_t count) {
  // The digit just past the cut decides; a string no longer than count stays as it is and is never
  // padded.
  const bool up = digits.size() > count && digits[count] >= '5';
  if (digits.size() > count) digits.resize(count);
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  // Every kept digit was 9 and is now 0: the leading 1 takes one place and the last zero goes, so
  // the length stays count.
  if (up) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
  }
  return up;
}

// The number of bytes of the UTF-8 character that starts with `lead`.
std::size_t CharacterLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// The exponent written after 'E': an optional sign and digits, nothing else.
bool ReadExponent(std::string_view text, long long& exponent) {
  // The plus goes first, since from_chars takes none.
  if (text.starts_with('+')) text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, exponent);
  return error == std::errc() && stop == end;
}

}  // namespace

std::string ExponentForm(std::string_view figure, int count) {
  if (count < 1) return {};
  const bool negative = figure.starts_with('-');
  std::string_view body = figure.substr(negative ? 1 : 0);
  long long written = 0;
  const std::size_t mark = body.find('E');
  const bool hasExponent = mark != std::string_view::npos;
  if (hasExponent) {
    if (!ReadExponent(body.substr(mark + 1), written)) return {};
    body = body.substr(0, mark);
  }
  std::size_t whole = 0;
  while (whole < body.size() && detail::IsDigit(body[whole])) ++whole;
  // The exponent counts from the first integer digit, so a leading zero is refused; without an E,
  // at least two integer digits are needed.
  if (whole < (hasExponent ? 1u : 2u) || body.front() == '0') return {};
  std::string_view separator = ".";
  std::string_view fraction;
  if (whole < body.size()) {
    const std::size_t length = CharacterLength(static_cast<unsigned char>(body[whole]));
    if (whole + length > body.size()) return {};
    separator = body.substr(whole, length);
    fraction = body.substr(whole + length);
  }
  if (!std::all_of(fraction.begin(), fraction.end(), detail::IsDigit)) return {};
  std::string digits(body.substr(0, whole));
  digits += fraction;
  // Example: "9996.5" at count 3 gives digits 99965, rounded to 100 with a carry, so the exponent
  // is 0 + 4 - 1 + 1 = 4 and the text is "1.00e4".
  const long long exponent = written + static_cast<long long>(whole) - 1 +
                             (RoundDigits(digits, static_cast<std::size_t>(count)) ? 1 : 0);
  std::string shown = negative ? "-" : "";
  shown += digits.front();
  // A single kept digit takes no separator: "9.6" at count 1 becomes "1e1".
  if (digits.size() > 1) {
    shown += separator;
    shown.append(digits, 1);
  }
  return shown + 'e' + std::to_string(exponent);
}

}  // namespace tallymint
