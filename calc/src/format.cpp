// The three display forms. Every value goes the same way: its digit form
// (0.D x 10^E with 18 raw digits), rounded to the length the form keeps,
// then laid out as fixed, general or exponent text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "decimal.h"
#include "number_text.h"

namespace tallymint {

namespace {

constexpr int kRawDigits = 18;
constexpr int kPriceDigits = 15;

// A value as 0.D x 10^E: the digits of D (18 raw ones, fewer once rounded,
// no trailing zero) and E. Zero has no digits and no sign.
struct DigitForm {
  bool negative = false;
  char digits[kRawDigits] = {};
  int count = 0;
  int exponent = 0;

  bool IsZero() const { return count == 0; }
  // Digit i of D, or '0' past either end.
  char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// E0 = floor(e2 x 19728 / 65536) + 1, where 2^e2 <= |v| < 2^(e2 + 1) and
// 19728 / 65536 lies just below log10 2. The shift rounds down for a
// negative e2 too.
int EstimateExponent(Extended magnitude) { return ((std::ilogb(magnitude) * 19728) >> 16) + 1; }

// N = |v| x 10^(18 - E), rounded to an integer (nearest, ties to even).
Extended ScaledToInteger(Extended magnitude, int exponent) {
  return std::rint(detail::ScaleByPowerOfTen(magnitude, kRawDigits - exponent));
}

void WriteNineDigits(std::uint32_t n, char* digits) {
  for (int i = 8; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
}

// Writes N, which has 18 digits, as text: two halves of nine digits, whose
// divisions stay in 32 bits and run side by side.
void WriteRawDigits(std::uint64_t n, char (&digits)[kRawDigits]) {
  WriteNineDigits(static_cast<std::uint32_t>(n / 1000000000), digits);
  WriteNineDigits(static_cast<std::uint32_t>(n % 1000000000), digits + 9);
}

// The 18 raw digits of a nonzero finite value and its E.
DigitForm RawDigitForm(Extended value) {
  const Extended magnitude = std::fabs(value);
  int exponent = EstimateExponent(magnitude);
  Extended n = ScaledToInteger(magnitude, exponent);
  // For a negative e2, e2 x 19728 / 65536 lies above e2 x log10 2 (by up to
  // 0.08 at the bottom of the range), so the estimate can be one too high and
  // N falls below 10^17. That happens in some binades from 2^-16437 up to
  // 2^-681, normal values as well as subnormal ones; one step down suffices.
  if (n < 1e17L) n = ScaledToInteger(magnitude, --exponent);
  // An estimate one too low leaves N with 19 digits: |v| lies above the power
  // of ten that its binade crosses, or, in some whole binades from 2^681 up,
  // the same shortfall of the factor has added up. N may also round up to
  // 10^18. One division by ten mends either.
  if (n >= 1e18L) {
    n = std::rint(n / 10);
    ++exponent;
  }
  DigitForm form;
  form.negative = value < 0;
  form.count = kRawDigits;
  form.exponent = exponent;
  // N is whole already; llrint converts without switching the rounding mode.
  WriteRawDigits(static_cast<std::uint64_t>(std::llrint(n)), form.digits);
  return form;
}

DigitForm DigitFormOf(Extended value) { return value == 0 ? DigitForm{} : RawDigitForm(value); }

// Adds one to the last kept digit, carrying to the left; a carry past the
// first digit (or into an empty D) makes D "1" and E one larger.
void AddOneToLastDigit(DigitForm& form) {
  int i = form.count - 1;
  while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
  if (i >= 0) {
    ++form.digits[i];
  } else {
    form.digits[0] = '1';
    form.count = 1;
    ++form.exponent;
  }
}

// Keeps `keep` digits, rounding half away from zero on the first digit
// dropped; the raw digits decide, not the exact value.
void RoundToLength(DigitForm& form, int keep) {
  if (keep < 0) {
    form.count = 0;
  } else if (keep < form.count) {
    const bool roundUp = form.digits[keep] >= '5';
    form.count = keep;
    if (roundUp) AddOneToLastDigit(form);
  }
  while (form.count > 0 && form.digits[form.count - 1] == '0') --form.count;
  if (form.IsZero()) form.negative = false;
}

// Builds a result without reallocating: the longest text (18 digits, five
// four-byte group separators, sign, separator, exponent) fits well within.
class TextBuilder {
 public:
  void Put(char c) { text_[size_++] = c; }
  // A separator: one to four bytes.
  void Put(const std::string& piece) {
    for (const char byte : piece) Put(byte);
  }
  // Digits from..to-1 of D, zeros past either end.
  void PutDigits(const DigitForm& form, int from, int to) {
    for (int i = from; i < to; ++i) Put(form.At(i));
  }
  // The integer part: the first E digits of D (zeros past its end), "0" when
  // E <= 0, grouped by thousands on request.
  void PutIntegerPart(const DigitForm& form, bool grouped) {
    const int length = form.exponent;
    if (length <= 0) return Put('0');
    for (int i = 0; i < length; ++i) {
      if (grouped && i > 0 && (length - i) % 3 == 0) Put(detail::ThousandsSeparatorText());
      Put(form.At(i));
    }
  }
  // Decimal digits of a small non-negative number; ours, so that no C
  // library locale can touch them.
  void PutNumber(int value) {
    char digits[12];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (count > 0) Put(digits[--count]);
  }
  std::string Text() const { return std::string(text_, size_); }

 private:
  char text_[96];
  std::size_t size_ = 0;
};

// "-", the first digit, the separator and the rest of D when there is more,
// "E", and E - 1: "1E15", "-1.5E-5".
std::string ExponentLayout(const DigitForm& form) {
  TextBuilder text;
  if (form.negative) text.Put('-');
  text.Put(form.digits[0]);
  if (form.count > 1) {
    text.Put(detail::DecimalSeparatorText());
    text.PutDigits(form, 1, form.count);
  }
  text.Put('E');
  const int power = form.exponent - 1;
  if (power < 0) text.Put('-');
  text.PutNumber(power < 0 ? -power : power);
  return text.Text();
}

// The given number of decimals after the integer part (no separator for
// none); 10^18 and more in the exponent form.
std::string FixedLayout(const DigitForm& form, int decimals, bool grouped) {
  if (form.exponent > kRawDigits) return ExponentLayout(form);
  TextBuilder text;
  if (form.negative) text.Put('-');
  text.PutIntegerPart(form, grouped);
  if (decimals > 0) {
    text.Put(detail::DecimalSeparatorText());
    text.PutDigits(form, form.exponent, form.exponent + decimals);  // zeros first when E < 0
  }
  return text.Text();
}

// The digits as they are, without trailing zeros after the separator;
// 10^15 and more, and less than 0.0001, in the exponent form.
std::string GeneralLayout(const DigitForm& form) {
  if (form.IsZero()) return "0";
  if (form.exponent > kPriceDigits || form.exponent < -3) return ExponentLayout(form);
  TextBuilder text;
  if (form.negative) text.Put('-');
  if (form.exponent <= 0) {
    text.Put('0');
    text.Put(detail::DecimalSeparatorText());
    text.PutDigits(form, form.exponent, form.count);  // -E zeros, then D
  } else {
    text.PutDigits(form, 0, form.exponent);
    if (form.count > form.exponent) {
      text.Put(detail::DecimalSeparatorText());
      text.PutDigits(form, form.exponent, form.count);
    }
  }
  return text.Text();
}

std::string NonFinite(Extended value) {
  return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
}

std::string FixedDecimals(Extended value, int decimals, bool grouped) {
  if (!std::isfinite(value)) return NonFinite(value);
  DigitForm form = DigitFormOf(value);
  RoundToLength(form, std::min(form.exponent + decimals, kRawDigits));
  return FixedLayout(form, decimals, grouped);
}

}  // namespace

std::string FormatTotal(Extended value) { return FixedDecimals(value, 2, true); }
std::string FormatProfit(Extended value) { return FixedDecimals(value, 2, false); }
std::string FormatAverage(Extended value) { return FixedDecimals(value, 4, true); }
std::string FormatShares(Extended value) { return FixedDecimals(value, 0, true); }

std::string FormatPrice(Extended value) {
  if (!std::isfinite(value)) return NonFinite(value);
  DigitForm form = DigitFormOf(value);
  RoundToLength(form, kPriceDigits);
  return GeneralLayout(form);
}

}  // namespace tallymint
