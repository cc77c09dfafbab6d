// libFuzzer target: arbitrary bytes through ParseNumber, under arbitrary
// separators (multi-byte ones included), and the read-back property of the
// formats (every text they write reads back as the value it shows).
//
// Input layout:
//   byte 0, bit 7 clear: the separators come from a table of eight
//     (decimal = table[bits 0-2], thousands = table[bits 3-5]);
//   byte 0, bit 7 set: bytes 1-3 and 4-6 are two code points (big-endian,
//     taken modulo 0x110000): the decimal and the thousands separator;
//   the rest: the field text.
//
// Properties (a violation aborts):
//   - ParseNumber accepts the text with a finite value, or raises
//     EConvertError with "'<text>' is not a valid floating point value";
//     nothing else escapes;
//   - the three formats never fail on an accepted value;
//   - the tick table reads a price from exactly the texts that ParseNumber
//     accepts, between 0 and its largest price, and never fails;
//   - the engine takes exactly the separators it calls usable, and under
//     the separators in force: FormatPrice(v) and FormatProfit(v) read back through
//     ParseNumber, and the value read formats to the same text again; blanks
//     around an accepted text change nothing; zero prints without a sign.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tallymint/calc.h"

using tallymint::Extended;

namespace {

[[noreturn]] void Violation(const std::string& what) {
  std::fprintf(stderr, "PROPERTY VIOLATED: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

constexpr char32_t kTable[8] = {U'.',      U',',  U'\u066B', U'\u202F',
                                U'\u00A0', U'\'', U'\u066C', U' '};

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    }
  }
  return out + "\"";
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// ParseNumber, with every outcome other than a value or EConvertError
// (with the exact message) counted as a violation.
bool Parse(std::string_view text, Extended& value) {
  try {
    value = tallymint::ParseNumber(text);
  } catch (const tallymint::EConvertError& e) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    // what() is a C string: compare up to the first NUL of the text.
    const std::string got = e.Message();
    if (got != expected.substr(0, got.size()) ||
        (text.find('\0') == std::string_view::npos && got != expected)) {
      Violation("message for " + Quote(text) + " is " + Quote(got));
    }
    return false;
  } catch (const std::exception& e) {
    Violation("ParseNumber(" + Quote(text) + ") raised " + e.what());
  }
  if (!std::isfinite(value)) Violation("ParseNumber(" + Quote(text) + ") is not finite");
  return true;
}

void CheckReadBack(const char* name, std::string (*format)(Extended), Extended v,
                   std::string_view source) {
  const std::string text = format(v);
  Extended w = 0;
  if (!Parse(text, w)) {
    Violation(std::string(name) + " of " + Quote(source) + " gives " + Quote(text) +
              ", which does not read back");
  }
  const std::string again = format(w);
  if (again != text) {
    Violation(std::string(name) + " of " + Quote(source) + " gives " + Quote(text) +
              ", which reads back as a value shown as " + Quote(again));
  }
}

// Exact prices and the extended value ParseNumber gives agree on the range:
// a price between 0 and the largest one served has its place in the table,
// anything else none. Values within a rounding of either end may go either
// way.
void CheckTicks(std::string_view text, bool accepted, Extended v) {
  std::optional<bool> onTick;
  try {
    onTick = tallymint::IsTradablePrice(text);
  } catch (...) {
    Violation("IsTradablePrice(" + Quote(text) + ") raised");
  }
  constexpr Extended kLargest = static_cast<Extended>(tallymint::kLargestTickedSatang) / 100;
  if (onTick && (!accepted || v < 0 || v > kLargest * (1 + 1e-12L))) {
    Violation(Quote(text) + " has a place in the tick table, but is no price");
  }
  if (!onTick && accepted && v >= 1e-3L && v <= kLargest * (1 - 1e-12L)) {
    Violation(Quote(text) + " is a price, but has no place in the tick table");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  tallymint::Separators seps;
  std::size_t at = 1;
  if ((data[0] & 0x80) == 0) {
    seps.decimal = kTable[data[0] & 7];
    seps.thousands = kTable[(data[0] >> 3) & 7];
  } else {
    if (size < 7) return 0;
    auto cp = [&](std::size_t i) {
      return static_cast<char32_t>(((static_cast<std::uint32_t>(data[i]) << 16) |
                                    (static_cast<std::uint32_t>(data[i + 1]) << 8) | data[i + 2]) %
                                   0x110000u);
    };
    seps.decimal = cp(1);
    seps.thousands = cp(4);
    at = 7;
  }
  // Separators that the engine refuses leave the defaults in force.
  tallymint::SetSeparators({});
  if (tallymint::SetSeparators(seps) != tallymint::AreUsableSeparators(seps)) {
    Violation("SetSeparators and AreUsableSeparators disagree");
  }
  const std::string_view text(reinterpret_cast<const char*>(data + at), size - at);

  Extended v = 0;
  const bool accepted = Parse(text, v);
  CheckTicks(text, accepted, v);
  if (accepted) {
    // The formats never fail.
    const std::string total = tallymint::FormatTotal(v);
    const std::string profit = tallymint::FormatProfit(v);
    const std::string price = tallymint::FormatPrice(v);
    if (total.empty() || profit.empty() || price.empty())
      Violation("an empty format of " + Quote(text));
  }

  // Blanks around the text change nothing.
  Extended padded = 0;
  const bool paddedAccepted = Parse("  " + std::string(text) + " ", padded);
  if (paddedAccepted != accepted || (accepted && !SameBits(padded, v))) {
    Violation("blanks around " + Quote(text) + " change the outcome");
  }
  if (!accepted) return 0;

  CheckReadBack("FormatPrice", &tallymint::FormatPrice, v, text);
  CheckReadBack("FormatProfit", &tallymint::FormatProfit, v, text);
  if (v == 0 && (tallymint::FormatPrice(v) != "0" || tallymint::FormatProfit(v)[0] == '-' ||
                 tallymint::FormatTotal(v)[0] == '-')) {
    Violation("zero prints with a sign: " + Quote(text));
  }
  return 0;
}
