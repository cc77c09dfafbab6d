/*
 * A reference model of the number steps, sharing no code with the engine. Raw turns a magnitude
 * into 18 decimal digits and a decimal exponent, with the value read as 0.d × 10^e. Round cuts
 * those digits to 15 for prices or to two decimals for the fixed forms. Fixed and Price then lay
 * the digits out, falling back to ExponentForm outside their ranges. Parse reads a text into an
 * extended mantissa and a decimal exponent, and Scale applies that exponent through the lazily
 * built power tables from P().
 */
#include "reference_model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tallymint::model {
namespace {

// Each power the extended number nearest to its exact value. glibc's strtold
// rounds correctly, and these texts hold no decimal point, so the C library's
// locale does not matter here.
struct Powers {
  std::array<Extended, 32> small{};  // 10^0 .. 10^31
  std::array<Extended, 16> by32{};   // 10^(32k), k = 0 .. 15
  std::array<Extended, 10> by512{};  // 10^(512m), m = 0 .. 9
  // Any exponent magnitude below 5120 splits as 512m + 32k + n, so at most three table entries
  // cover it.
  Powers() {
    for (int n = 0; n < 32; ++n)
      small[n] = std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
    for (int k = 0; k < 16; ++k)
      by32[k] = std::strtold(("1e" + std::to_string(32 * k)).c_str(), nullptr);
    for (int m = 0; m < 10; ++m)
      by512[m] = std::strtold(("1e" + std::to_string(512 * m)).c_str(), nullptr);
  }
};

// The function-local static builds the tables once, on first use.
const Powers& P() {
  static const Powers powers;
  return powers;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Rounded {
  std::string digits;  // empty for zero
  int exponent = 0;
  bool negative = false;
};

// Keeps k raw digits (15 for the price, two decimals but at most 18 for the
// fixed forms), rounding half away from zero on the first digit dropped.
Rounded Round(Extended value, bool price) {
  Rounded r;
  if (value == 0) return r;
  const RawDigits raw = Raw(std::fabs(value));
  int e = raw.exponent;
  // For 123.456, Raw gives exponent 3, so k = 5 keeps "12345", which is 123.45. For values below
  // 0.001, e is at most -3 and k is negative, so the value rounds to zero.
  const int k = price ? 15 : std::min(e + 2, 18);
  if (k < 0) return r;
  const auto kept = static_cast<std::size_t>(k);
  std::string d = raw.digits.substr(0, kept);
  if (kept < raw.digits.size() && raw.digits[kept] >= '5') {
    std::size_t i = kept;  // one past the digit that takes the carry
    while (i > 0 && d[i - 1] == '9') d[--i] = '0';
    if (i > 0) {
      ++d[i - 1];
    } else {  // the carry passed the first digit, or k is 0
      d.assign(1, '1');
      ++e;
    }
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  if (d.empty()) return r;
  r.digits = d;
  r.exponent = e;
  r.negative = std::signbit(value);
  return r;
}

std::string ExponentForm(const Rounded& r, const ModelSeparators& seps) {
  std::string s = r.negative ? "-" : "";
  s += r.digits[0];
  if (r.digits.size() > 1) s += seps.decimal + r.digits.substr(1);
  s += 'E';
  // The exponent counts integer digits, so digits "15" with exponent 16 print as "1.5E15".
  int x = r.exponent - 1;
  if (x < 0) s += '-';
  s += std::to_string(std::abs(x));
  return s;
}

std::string Fixed(Extended value, const ModelSeparators& seps, bool grouped) {
  Rounded r = Round(value, false);
  if (r.digits.empty()) return "0" + seps.decimal + "00";
  // An exponent above 18 means more than 18 integer digits.
  if (r.exponent > 18) return ExponentForm(r, seps);
  const std::string& d = r.digits;
  const int e = r.exponent;
  std::string integer;
  std::string fraction;
  if (e <= 0) {
    integer = "0";
    // Digits "5" with exponent -1 give the fraction "05", which is 0.05.
    fraction = std::string(static_cast<std::size_t>(std::min(-e, 2)), '0') + d;
  } else {
    integer = d.substr(0, std::min<std::size_t>(d.size(), static_cast<std::size_t>(e)));
    // Digits shorter than the exponent are padded, so "12" with exponent 4 gives "1200".
    integer.resize(static_cast<std::size_t>(e), '0');
    if (d.size() > static_cast<std::size_t>(e)) fraction = d.substr(static_cast<std::size_t>(e));
  }
  fraction.resize(2, '0');
  if (grouped) {
    std::string g;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
      // With n = 7, separators go before indexes 1 and 4, giving "1,234,567".
      if (i > 0 && (n - i) % 3 == 0) g += seps.thousands;
      g += integer[i];
    }
    integer = g;
  }
  return (r.negative ? "-" : "") + integer + seps.decimal + fraction;
}

}  // namespace

// Written again rather than taken from the engine, so that the model shares
// none of the engine's code.
std::string Utf8(char32_t c) {
  std::string s;
  auto u = static_cast<std::uint32_t>(c);
  // Encodes by code-point range into one to four bytes.
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

std::optional<Extended> Scale(Extended a, long long x) {
  if (x == 0) return a;
  const long long ax = x < 0 ? -x : x;
  // Beyond the tables, strongly negative exponents give zero and large positive ones (m > 9) give
  // nothing.
  if (x <= -5120) return Extended{0};
  const long long m = ax / 512;
  if (m > 9) return std::nullopt;  // only reached for x >= 5120
  const Powers& p = P();
  const Extended steps[3] = {p.small[static_cast<std::size_t>(ax % 32)],
                             p.by32[static_cast<std::size_t>((ax / 32) % 16)],
                             p.by512[static_cast<std::size_t>(m)]};
  // With x = 600, the steps are 10^24, 10^64 and 10^512, since 600 = 24 + 2·32 + 512.
  volatile Extended v = a;  // every step rounded to extended and kept
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && steps[i] == 1) continue;  // k = 0 or m = 0: no step
    if (x > 0) {
      v = v * steps[i];
    } else {
      v = v / steps[i];
    }
    if (std::isinf(v)) return std::nullopt;
  }
  return v;
}

std::optional<Extended> Parse(std::string_view text, const ModelSeparators& seps) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Through volatile, every multiply and add is rounded to extended before the next digit.
  volatile Extended a = 0;
  bool mantissa = false;
  long long fractionDigits = 0;
  bool overflow = false;
  while (i < n && IsDigit(text[i])) {
    a = a * 10;
    a = a + (text[i] - '0');
    if (std::isinf(a)) overflow = true;
    mantissa = true;
    ++i;
  }
  // The separator is compared as whole bytes, so multi-byte separators match only in full.
  if (!seps.decimal.empty() && text.substr(i, seps.decimal.size()) == seps.decimal) {
    i += seps.decimal.size();
    mantissa = true;
    while (i < n && IsDigit(text[i])) {
      a = a * 10;
      a = a + (text[i] - '0');
      if (std::isinf(a)) overflow = true;
      ++fractionDigits;
      ++i;
    }
  }
  if (!mantissa) return std::nullopt;
  long long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    // Reading stops once the exponent reaches 500. "1E5000" therefore leaves a digit unread and
    // fails the end check, while "1E0500" reads fully.
    while (i < n && IsDigit(text[i]) && exponent < 500) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  if (overflow) return std::nullopt;
  // For "12.5E1", the mantissa is 125 with one fraction digit, so Scale(125, 0) gives 125.
  std::optional<Extended> v = Scale(a, exponent - fractionDigits);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

RawDigits Raw(Extended magnitude) {
  const int e2 = std::ilogb(magnitude);
  // floor(e2 * 19728 / 65536), exactly.
  long long product = static_cast<long long>(e2) * 19728;
  // 19728/65536 stands for log10(2), so q estimates the decimal exponent from the binary one.
  long long q = product / 65536;
  // Integer division truncates toward zero, so negative quotients are stepped down to the floor.
  // For example, e2 = -1 gives q = -1.
  if (product % 65536 != 0 && product < 0) --q;
  long long e = q + 1;
  Extended n = std::rint(*Scale(magnitude, 18 - e));
  // The estimate can be one too high, leaving n with 17 digits, so the scale is redone with one
  // less.
  if (n < 1e17L) {
    --e;
    n = std::rint(*Scale(magnitude, 18 - e));
  }
  // n at or above 10^18 has 19 digits, so it is divided by ten and the exponent is raised.
  if (n >= 1e18L) {
    volatile Extended tenth = n / 10;
    n = std::rint(tenth);
    ++e;
  }
  RawDigits raw;
  raw.digits = std::to_string(static_cast<unsigned long long>(n));
  raw.exponent = static_cast<int>(e);
  return raw;
}

std::string Total(Extended value, const ModelSeparators& seps) { return Fixed(value, seps, true); }
std::string Profit(Extended value, const ModelSeparators& seps) {
  return Fixed(value, seps, false);
}

std::string Price(Extended value, const ModelSeparators& seps) {
  Rounded r = Round(value, true);
  if (r.digits.empty()) return "0";
  const int e = r.exponent;
  // 999999999999999.5 rounds with a carry to exponent 16 and prints "1E15". Values below 10^-4
  // also use the exponent form.
  if (e > 15 || e < -3) return ExponentForm(r, seps);
  const std::string& d = r.digits;
  std::string s = r.negative ? "-" : "";
  if (e <= 0) {
    // Digits "12" with exponent -3 give "0.00012".
    s += "0" + seps.decimal + std::string(static_cast<std::size_t>(-e), '0') + d;
  } else {
    std::string integer = d.substr(0, std::min<std::size_t>(d.size(), static_cast<std::size_t>(e)));
    integer.resize(static_cast<std::size_t>(e), '0');
    s += integer;
    if (d.size() > static_cast<std::size_t>(e))
      s += seps.decimal + d.substr(static_cast<std::size_t>(e));
  }
  return s;
}

}  // namespace tallymint::model
