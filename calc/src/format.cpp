#include <array>
#include <cmath>
#include <cstdint>

#include "decimal.h"

namespace tallymint {

namespace {

Separators g_separators;
std::string g_decimalText = ".";
std::string g_thousandsText = ",";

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

// A value as 0.D x 10^E: up to 18 significant digits, no trailing zero.
// Zero has no digits; a negative value that rounds to zero loses its sign.
struct DigitForm {
  bool negative = false;
  std::string digits;
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
};

constexpr int kRawDigits = 18;

// The 18 raw digits of |value| (nonzero, finite) and its decimal exponent.
DigitForm RawDigits(Extended value) {
  const Extended magnitude = std::fabs(value);
  // 19728 / 65536 is just below log10(2), so the estimate is never too high
  // by more than the one step that the N >= 10^18 check corrects.
  int exponent = ((std::ilogb(magnitude) * 19728) >> 16) + 1;
  Extended scaled = std::nearbyint(detail::ScaleByPowerOfTen(magnitude, kRawDigits - exponent));
  while (scaled < 1e17L) {  // only for the tiniest subnormal-range values
    --exponent;
    scaled = std::nearbyint(detail::ScaleByPowerOfTen(magnitude, kRawDigits - exponent));
  }
  if (scaled >= 1e18L) {
    scaled = std::nearbyint(scaled / 10);
    ++exponent;
  }
  DigitForm form{value < 0, std::string(kRawDigits, '0'), exponent};
  auto n = static_cast<std::uint64_t>(scaled);
  for (int i = kRawDigits - 1; i >= 0; --i, n /= 10) form.digits[i] = static_cast<char>('0' + n % 10);
  return form;
}

// Rounds half away from zero at the kept length, deciding on the raw digits.
void KeepDigits(DigitForm& form, int keep) {
  if (keep < 0) {
    form.digits.clear();
  } else if (keep < kRawDigits) {
    const bool roundUp = form.digits[keep] >= '5';
    form.digits.resize(keep);
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
      if (i >= 0) {
        ++form.digits[i];
      } else {
        form.digits = "1";
        ++form.exponent;
      }
    }
  }
  while (!form.digits.empty() && form.digits.back() == '0') form.digits.pop_back();
  if (form.IsZero()) form.negative = false;
}

enum class Keep { TwoDecimals, FifteenDigits };

DigitForm ToDigitForm(Extended value, Keep keep) {
  if (value == 0) return {};
  DigitForm form = RawDigits(value);
  const int length = keep == Keep::FifteenDigits ? 15 : std::min(form.exponent + 2, kRawDigits);
  KeepDigits(form, length);
  return form;
}

// Digit i of D, or '0' past its end.
char DigitAt(const DigitForm& form, int i) {
  return i >= 0 && i < static_cast<int>(form.digits.size()) ? form.digits[i] : '0';
}

// Our own, so that no C library locale can touch the exponent.
std::string DecimalDigits(int value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value > 0);
  return digits;
}

std::string ExponentForm(const DigitForm& form) {
  std::string text = form.negative ? "-" : "";
  text += form.digits[0];
  if (form.digits.size() > 1) text += g_decimalText + form.digits.substr(1);
  text += 'E';
  const int power = form.exponent - 1;
  if (power < 0) text += '-';
  text += DecimalDigits(power < 0 ? -power : power);
  return text;
}

std::string IntegerPart(const DigitForm& form, bool grouped) {
  if (form.exponent <= 0) return "0";
  std::string text;
  for (int i = 0; i < form.exponent; ++i) {
    if (grouped && i > 0 && (form.exponent - i) % 3 == 0) text += g_thousandsText;
    text += DigitAt(form, i);
  }
  return text;
}

std::string FixedTwoDecimals(Extended value, bool grouped) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  const DigitForm form = ToDigitForm(value, Keep::TwoDecimals);
  if (form.exponent > kRawDigits) return ExponentForm(form);
  std::string text = form.negative ? "-" : "";
  text += IntegerPart(form, grouped) + g_decimalText;
  text += DigitAt(form, form.exponent);
  text += DigitAt(form, form.exponent + 1);
  return text;
}

}  // namespace

namespace detail {
const std::string& DecimalSeparatorText() { return g_decimalText; }
const std::string& ThousandsSeparatorText() { return g_thousandsText; }
}  // namespace detail

void SetSeparators(Separators separators) {
  g_separators = separators;
  g_decimalText = EncodeUtf8(separators.decimal);
  g_thousandsText = EncodeUtf8(separators.thousands);
}

Separators CurrentSeparators() { return g_separators; }

std::string FormatTotal(Extended value) { return FixedTwoDecimals(value, true); }
std::string FormatProfit(Extended value) { return FixedTwoDecimals(value, false); }

std::string FormatPrice(Extended value) {
  if (!std::isfinite(value)) return FixedTwoDecimals(value, false);
  const DigitForm form = ToDigitForm(value, Keep::FifteenDigits);
  if (form.IsZero()) return "0";
  if (form.exponent > 15 || form.exponent < -3) return ExponentForm(form);
  std::string text = form.negative ? "-" : "";
  if (form.exponent <= 0) {
    return text + "0" + g_decimalText + std::string(-form.exponent, '0') + form.digits;
  }
  for (int i = 0; i < form.exponent; ++i) text += DigitAt(form, i);
  if (static_cast<int>(form.digits.size()) > form.exponent) {
    text += g_decimalText + form.digits.substr(form.exponent);
  }
  return text;
}

}  // namespace tallymint
