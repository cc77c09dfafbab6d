// The grammar of a number and its separators: which separators it can work
// with, ParseNumber's accepted text in one pass (blanks, sign, mantissa,
// exponent, blanks, end), then the value: the mantissa digits as one number,
// scaled by the decimal exponent, the sign applied last.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "decimal.h"
#include "number_text.h"
#include "tallymint/text.h"

namespace tallymint {

namespace {

// Set by SetSeparators, read by every conversion; the texts are kept
// encoded so that no conversion encodes them again. Made on first use, so
// that a conversion during another file's static initialisation finds them.
struct SeparatorState {
  Separators separators;
  std::string decimalText = ".";
  std::string thousandsText = ",";
};

SeparatorState& State() {
  static SeparatorState state;
  return state;
}

// A Unicode scalar value: no surrogate, nothing beyond U+10FFFF.
bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr int kExponentDigitLimit = 500;
constexpr std::int64_t kZeroBelowExponent = -5120;

// A cursor over the text; every accepted piece advances it.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

  bool AtEnd() const { return next_ == end_; }
  const char* Position() const { return next_; }
  bool AtDigit() const { return next_ != end_ && detail::IsDigit(*next_); }
  int TakeDigit() { return *next_++ - '0'; }

  bool Take(char c) {
    if (next_ == end_ || *next_ != c) return false;
    ++next_;
    return true;
  }
  // A separator of one or more UTF-8 bytes.
  bool Take(const std::string& piece) {
    const auto size = static_cast<std::ptrdiff_t>(piece.size());
    if (end_ - next_ < size || std::memcmp(next_, piece.data(), piece.size()) != 0) return false;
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

 private:
  static constexpr int kExactDigits = 19;
  std::uint64_t exact_ = 0;
  int exactDigits_ = 0;
  Extended value_ = 0;
};

// Every digit of a scanned mantissa, those after the decimal separator
// alike, in order; false once the value leaves the extended range.
bool AppendDigits(Mantissa& mantissa, const detail::NumberText& number) {
  for (const std::string_view digits : {number.integerDigits, number.fractionDigits}) {
    for (const char c : digits) {
      if (!mantissa.Append(c - '0')) return false;
    }
  }
  return true;
}

std::string_view TakeDigits(Scanner& scanner) {
  const char* first = scanner.Position();
  while (scanner.AtDigit()) scanner.TakeDigit();
  return {first, static_cast<std::size_t>(scanner.Position() - first)};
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

}  // namespace

namespace detail {

[[noreturn]] void ThrowNotANumber(std::string_view text, std::string_view number) {
  std::string message;
  message.reserve(text.size() + 40);
  message.append("'").append(text).append("' is not a valid floating point value");
  EConvertError failure(message);
  if (IsGroupedNumber(number)) failure.Locate(FailureCause::GroupedNumber, {});
  throw failure;
}

const std::string& DecimalSeparatorText() { return State().decimalText; }
const std::string& ThousandsSeparatorText() { return State().thousandsText; }

std::string Ungrouped(std::string_view grouped) {
  const std::string& separator = ThousandsSeparatorText();
  std::string text(grouped);
  for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, at))
    text.erase(at, separator.size());
  return text;
}

// The mantissa is not empty when it holds a digit or the decimal separator.
std::optional<NumberText> ScanNumber(std::string_view text) {
  Scanner scanner(text);
  NumberText number;
  scanner.SkipBlanks();
  number.negative = scanner.TakeSign();
  number.integerDigits = TakeDigits(scanner);
  const bool separator = scanner.Take(DecimalSeparatorText());
  if (separator) number.fractionDigits = TakeDigits(scanner);
  if (number.integerDigits.empty() && !separator) return std::nullopt;
  number.exponent = TakeExponent(scanner);
  scanner.SkipBlanks();
  if (!scanner.AtEnd()) return std::nullopt;
  return number;
}

}  // namespace detail

// A decimal separator that a number holds anyway would let a written price
// read back as another number ("3E20" as 3.2 under "E"), a typed "1e3" mean
// 1.3, or a blank after a number turn into its fraction.
bool AreUsableSeparators(Separators separators) {
  const char32_t decimal = separators.decimal;
  const bool numberSyntax = (decimal >= U'0' && decimal <= U'9') || decimal == U'+' ||
                            decimal == U'-' || decimal == U'E' || decimal == U'e' ||
                            decimal == U' ';
  return IsScalarValue(decimal) && IsScalarValue(separators.thousands) && decimal != 0 &&
         separators.thousands != 0 && !numberSyntax && decimal != separators.thousands;
}

bool SetSeparators(Separators separators) {
  if (!AreUsableSeparators(separators)) return false;
  SeparatorState& state = State();
  state.separators = separators;
  state.decimalText = EncodeUtf8(separators.decimal);
  state.thousandsText = EncodeUtf8(separators.thousands);
  return true;
}

Separators CurrentSeparators() { return State().separators; }

namespace detail {

std::optional<Extended> ValueOf(const NumberText& number) {
  Mantissa mantissa;
  if (!AppendDigits(mantissa, number)) return std::nullopt;
  // Each digit after the decimal separator divides the value by ten.
  const std::int64_t exponent =
      number.exponent - static_cast<std::int64_t>(number.fractionDigits.size());

  Extended value = 0;
  if (exponent > kZeroBelowExponent) {
    value = ScaleByPowerOfTen(mantissa.Value(), static_cast<int>(exponent));
    if (std::isinf(value)) return std::nullopt;
  }
  return number.negative ? -value : value;
}

}  // namespace detail

namespace {

// Takes a run of exactly three digits, not followed by a fourth.
bool TakeGroupOfThree(Scanner& scanner) {
  for (int digit = 0; digit < 3; ++digit) {
    if (!scanner.AtDigit()) return false;
    scanner.TakeDigit();
  }
  return !scanner.AtDigit();
}

}  // namespace

bool IsGroupedNumber(std::string_view text) {
  const std::string& separator = detail::ThousandsSeparatorText();
  Scanner scanner(text);
  scanner.SkipBlanks();
  scanner.TakeSign();
  const std::string_view lead = TakeDigits(scanner);
  if (lead.empty() || lead.size() > 3) return false;
  // The text with the separators between the groups dropped: what was meant.
  const auto offset = [&](const Scanner& at) {
    return static_cast<std::size_t>(at.Position() - text.data());
  };
  std::string ungrouped(text.substr(0, offset(scanner)));
  int groups = 0;
  for (Scanner next = scanner; next.Take(separator) && TakeGroupOfThree(next); scanner = next) {
    ungrouped.append(next.Position() - 3, 3);
    ++groups;
  }
  if (groups == 0) return false;
  ungrouped.append(text.substr(offset(scanner)));
  const std::optional<detail::NumberText> number = detail::ScanNumber(ungrouped);
  return number && detail::ValueOf(*number);
}

Extended ParseNumber(std::string_view text) {
  const std::optional<detail::NumberText> number = detail::ScanNumber(text);
  const std::optional<Extended> value = number ? detail::ValueOf(*number) : std::nullopt;
  if (!value) detail::ThrowNotANumber(text);
  return *value;
}

}  // namespace tallymint
