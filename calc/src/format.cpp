#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decimal.h"

namespace tallymint {

namespace {

constexpr int kRawDigits = 18;

// A value as 0.D x 10^E: up to 18 significant digits, no trailing zero.
// Zero has no digits; a negative value that rounds to zero loses its sign.
struct DigitForm {
  bool negative = false;
  char digits[kRawDigits] = {};
  int count = 0;
  int exponent = 0;

  bool IsZero() const { return count == 0; }
  // Digit i of D, or '0' past either end.
  char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// The power-of-two exponent, read from the bits for speed; ilogb handles the
// rare subnormal.
int BinaryExponent(Extended magnitude) {
  std::uint16_t signAndExponent = 0;
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&magnitude) + 8,
              sizeof signAndExponent);
  const int biased = signAndExponent & 0x7FFF;
  return biased != 0 ? biased - 16383 : std::ilogb(magnitude);
}

// |value| x 10^(18 - exponent), rounded to an integer (nearest, ties even).
Extended ScaledToInteger(Extended magnitude, int exponent) {
  return std::rint(detail::ScaleByPowerOfTen(magnitude, kRawDigits - exponent));
}

// "00" to "99", so that each division by 100 yields two digits at once.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void PutNineDigits(std::uint32_t value, char* out) {
  for (int i = 7; i >= 1; i -= 2, value /= 100) std::memcpy(out + i, &kDigitPairs[2 * (value % 100)], 2);
  out[0] = static_cast<char>('0' + value);
}

// N and E of a nonzero finite value: |value| = N x 10^(E - 18), N of 18 digits.
struct RawInteger {
  std::uint64_t digits = 0;
  int exponent = 0;
};

RawInteger ToRawInteger(Extended value) {
  const Extended magnitude = std::fabs(value);
  // 19728 / 65536 is just below log10(2), so the estimate is never too high
  // by more than the one step that the N >= 10^18 check corrects.
  int exponent = ((BinaryExponent(magnitude) * 19728) >> 16) + 1;
  Extended scaled = ScaledToInteger(magnitude, exponent);
  while (scaled < 1e17L) {  // only for the tiniest subnormal-range values
    --exponent;
    scaled = ScaledToInteger(magnitude, exponent);
  }
  if (scaled >= 1e18L) {
    scaled = std::rint(scaled / 10);
    ++exponent;
  }
  // Already whole: llrint converts without switching the rounding mode.
  return {static_cast<std::uint64_t>(std::llrint(scaled)), exponent};
}

// The 18 raw digits of a nonzero value and its decimal exponent.
DigitForm RawDigits(Extended value, const RawInteger& raw) {
  DigitForm form;
  form.negative = value < 0;
  form.exponent = raw.exponent;
  form.count = kRawDigits;
  // Two halves of nine digits keep the divisions in 32 bits.
  PutNineDigits(static_cast<std::uint32_t>(raw.digits / 1000000000), form.digits);
  PutNineDigits(static_cast<std::uint32_t>(raw.digits % 1000000000), form.digits + 9);
  return form;
}

// Rounds half away from zero at the kept length, deciding on the raw digits.
void KeepDigits(DigitForm& form, int keep) {
  if (keep < 0) {
    form.count = 0;
  } else if (keep < kRawDigits) {
    const bool roundUp = form.digits[keep] >= '5';
    form.count = keep;
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
      if (i >= 0) {
        ++form.digits[i];
      } else {  // the carry passed the first digit
        form.digits[0] = '1';
        form.count = 1;
        ++form.exponent;
      }
    }
  }
  while (form.count > 0 && form.digits[form.count - 1] == '0') --form.count;
  if (form.IsZero()) form.negative = false;
}

enum class Keep { TwoDecimals, FifteenDigits };

DigitForm ToDigitForm(Extended value, const RawInteger& raw, Keep keep) {
  DigitForm form = RawDigits(value, raw);
  const int length = keep == Keep::FifteenDigits ? 15 : std::min(form.exponent + 2, kRawDigits);
  KeepDigits(form, length);
  return form;
}

// Builds a result without reallocating: the longest text (18 digits, five
// four-byte group separators, sign, separator, exponent) fits well within.
class TextBuilder {
 public:
  void Put(char c) { text_[size_++] = c; }
  // A separator: one to four bytes, copied inline rather than by a call.
  void Put(const std::string& piece) {
    for (const char byte : piece) text_[size_++] = byte;
  }
  void PutDigits(const DigitForm& form, int from, int to) {
    for (int i = from; i < to; ++i) Put(form.At(i));
  }
  void PutPair(unsigned value) {
    std::memcpy(text_ + size_, &kDigitPairs[2 * value], 2);
    size_ += 2;
  }
  // The integer part: the first `length` digits of D (zeros past its end),
  // "0" when there are none, grouped by thousands on request.
  void PutGrouped(const DigitForm& form, int length, bool grouped) {
    if (length <= 0) return Put('0');
    if (!grouped) return PutDigits(form, 0, length);
    int group = (length - 1) % 3 + 1;  // the first group holds 1 to 3 digits
    for (int i = 0; i < length; ++i, --group) {
      if (group == 0) {
        Put(detail::ThousandsSeparatorText());
        group = 3;
      }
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

std::string ExponentForm(const DigitForm& form) {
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

std::string NonFinite(Extended value) {
  return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
}

// Two decimals from the digit form, for values of 10^16 and more, whose
// hundredths no longer fit in 64 bits.
std::string FixedFromDigits(const DigitForm& form, bool grouped) {
  if (form.exponent > kRawDigits) return ExponentForm(form);
  TextBuilder text;
  if (form.negative) text.Put('-');
  text.PutGrouped(form, form.exponent, grouped);
  text.Put(detail::DecimalSeparatorText());
  text.PutDigits(form, form.exponent, form.exponent + 2);
  return text.Text();
}

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kRawDigits + 1> powers{};
  powers[0] = 1;
  for (int i = 1; i <= kRawDigits; ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The raw digits rounded half up at the second decimal, as whole hundredths;
// the same rounding as the digit form, done on the integer. Needs E <= 16.
std::uint64_t RoundedHundredths(const RawInteger& raw) {
  const int keep = raw.exponent + 2;
  if (keep < 0) return 0;
  if (keep >= kRawDigits) return raw.digits;
  const std::uint64_t dropped = kPowersOfTen[kRawDigits - keep];
  const bool roundUp = raw.digits / (dropped / 10) % 10 >= 5;
  return raw.digits / dropped + (roundUp ? 1 : 0);
}

std::string FixedFromHundredths(bool negative, std::uint64_t hundredths, bool grouped) {
  TextBuilder text;
  if (negative && hundredths != 0) text.Put('-');
  DigitForm whole;  // the integer part as digits, "0" when there is none
  whole.count = 0;
  std::uint64_t units = hundredths / 100;
  do {
    whole.digits[whole.count++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units > 0);
  std::reverse(whole.digits, whole.digits + whole.count);
  text.PutGrouped(whole, whole.count, grouped);
  text.Put(detail::DecimalSeparatorText());
  text.PutPair(static_cast<unsigned>(hundredths % 100));
  return text.Text();
}

std::string FixedTwoDecimals(Extended value, bool grouped) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return FixedFromHundredths(false, 0, grouped);
  const RawInteger raw = ToRawInteger(value);
  if (raw.exponent > 16) return FixedFromDigits(ToDigitForm(value, raw, Keep::TwoDecimals), grouped);
  return FixedFromHundredths(value < 0, RoundedHundredths(raw), grouped);
}

}  // namespace

std::string FormatTotal(Extended value) { return FixedTwoDecimals(value, true); }
std::string FormatProfit(Extended value) { return FixedTwoDecimals(value, false); }

std::string FormatPrice(Extended value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  const DigitForm form = ToDigitForm(value, ToRawInteger(value), Keep::FifteenDigits);
  if (form.IsZero()) return "0";
  if (form.exponent > 15 || form.exponent < -3) return ExponentForm(form);
  TextBuilder text;
  if (form.negative) text.Put('-');
  if (form.exponent <= 0) {
    text.Put('0');
    text.Put(detail::DecimalSeparatorText());
    text.PutDigits(form, form.exponent, form.count);  // leading zeros, then D
  } else {
    text.PutDigits(form, 0, form.exponent);
    if (form.count > form.exponent) {
      text.Put(detail::DecimalSeparatorText());
      text.PutDigits(form, form.exponent, form.count);
    }
  }
  return text.Text();
}

}  // namespace tallymint
