#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decimal.h"

namespace tallymint {

namespace {

constexpr int kExponentDigitLimit = 500;
constexpr std::int64_t kZeroBelowExponent = -5120;

[[noreturn]] void ThrowNotANumber(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message.append("'").append(text).append("' is not a valid floating point value");
  throw EConvertError(message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text; every accepted piece advances it.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

  bool AtEnd() const { return next_ == end_; }
  bool AtDigit() const { return next_ != end_ && IsDigit(*next_); }
  int TakeDigit() { return *next_++ - '0'; }

  bool Take(char c) {
    if (next_ == end_ || *next_ != c) return false;
    ++next_;
    return true;
  }
  // A separator of one or more UTF-8 bytes.
  bool Take(const std::string& piece) {
    const auto size = static_cast<std::ptrdiff_t>(piece.size());
    if (next_ == end_ || *next_ != piece[0]) return false;  // the usual miss, cheaply
    if (end_ - next_ < size || std::memcmp(next_ + 1, piece.data() + 1, piece.size() - 1) != 0) {
      return false;
    }
    next_ += size;
    return true;
  }
  void SkipBlanks() {
    while (Take(' ')) {
    }
  }
  // "+" or "-"; true for a minus.
  bool TakeSign() {
    if (Take('-')) return true;
    Take('+');
    return false;
  }

 private:
  const char* next_;
  const char* end_;
};

// Every mantissa digit, accumulated in order as A = A x 10 + d with each
// step rounded to extended. While A has at most 19 digits it is below 2^64
// and every step is exact, so those digits are gathered in an integer first.
class Mantissa {
 public:
  // False once the digits leave the extended range.
  bool Append(int digit) {
    if (exactDigits_ < kExactDigits) {
      exact_ = exact_ * 10 + static_cast<unsigned>(digit);
      if (++exactDigits_ == kExactDigits) value_ = static_cast<Extended>(exact_);
      return true;
    }
    value_ = value_ * 10 + digit;
    return !std::isinf(value_);
  }
  Extended Value() const {
    return exactDigits_ < kExactDigits ? static_cast<Extended>(exact_) : value_;
  }
  std::int64_t fractionDigits = 0;  // how many came after the separator

 private:
  static constexpr int kExactDigits = 19;
  std::uint64_t exact_ = 0;
  int exactDigits_ = 0;
  Extended value_ = 0;
};

// Returns false when the mantissa is empty or its digits leave the range.
bool TakeMantissa(Scanner& scanner, Mantissa& mantissa) {
  bool seen = false;
  auto takeDigits = [&](bool fraction) {
    while (scanner.AtDigit()) {
      if (!mantissa.Append(scanner.TakeDigit())) return false;
      if (fraction) ++mantissa.fractionDigits;
      seen = true;
    }
    return true;
  };
  if (!takeDigits(false)) return false;
  if (scanner.Take(detail::DecimalSeparatorText())) {
    seen = true;
    if (!takeDigits(true)) return false;
  }
  return seen;
}

// The exponent's digits are taken until the value reaches 500; a digit left
// over after that makes the text invalid at the end check.
int TakeExponent(Scanner& scanner) {
  if (!scanner.Take('E') && !scanner.Take('e')) return 0;
  const bool negative = scanner.TakeSign();
  int value = 0;
  while (scanner.AtDigit() && value < kExponentDigitLimit) {
    value = value * 10 + scanner.TakeDigit();
  }
  return negative ? -value : value;
}

// The usual field text, an optional "-", digits and at most one one-byte
// decimal separator, with at most 19 digits in all, has an exact integer
// mantissa and a single scaling step: the same value as the general path,
// found in one pass. Anything else goes the general way.
bool ParseCommonForm(std::string_view text, Extended& value) {
  const std::string& separator = detail::DecimalSeparatorText();
  if (text.empty() || separator.size() != 1) return false;
  const char* next = text.data();
  const char* const end = next + text.size();
  const bool negative = *next == '-';
  if (negative) ++next;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = -1;  // -1 until the separator is seen
  for (; next != end; ++next) {
    const auto digit = static_cast<unsigned>(*next - '0');
    if (digit <= 9) {
      if (++digits > 19) return false;
      mantissa = mantissa * 10 + digit;
      if (fractionDigits >= 0) ++fractionDigits;
    } else if (*next == separator[0] && fractionDigits < 0) {
      fractionDigits = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = detail::ScaleByPowerOfTen(static_cast<Extended>(mantissa), -std::max(fractionDigits, 0));
  if (negative) value = -value;
  return true;
}

}  // namespace

Extended ParseNumber(std::string_view text) {
  if (Extended value; ParseCommonForm(text, value)) return value;
  Scanner scanner(text);
  scanner.SkipBlanks();
  const bool negative = scanner.TakeSign();
  Mantissa mantissa;
  if (!TakeMantissa(scanner, mantissa)) ThrowNotANumber(text);
  const std::int64_t exponent = TakeExponent(scanner) - mantissa.fractionDigits;
  scanner.SkipBlanks();
  if (!scanner.AtEnd()) ThrowNotANumber(text);

  Extended value = 0;
  if (exponent > kZeroBelowExponent) {
    value = detail::ScaleByPowerOfTen(mantissa.Value(), static_cast<int>(exponent));
    if (std::isinf(value)) ThrowNotANumber(text);
  }
  return negative ? -value : value;
}

}  // namespace tallymint
