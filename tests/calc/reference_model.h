// A straightforward reference model of the number conversions, written from
// the steps in docs/number-model.md, sections 2.1, 2.2 and 3.1 to 3.5 (not
// from the engine), used as an oracle by the property tests. It is slow and
// simple on purpose.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tallymint/number.h"

namespace tallymint::model {

// The UTF-8 encoding of one Unicode scalar value.
std::string Utf8(char32_t c);

struct ModelSeparators {
  std::string decimal = ".";
  std::string thousands = ",";
};

// The value of a text by docs/number-model.md, 2.1 (the accepted text) and
// 2.2 (the value); nullopt when the text is not a number.
std::optional<Extended> Parse(std::string_view text, const ModelSeparators& seps);

// 10^x applied to a as step 3 of docs/number-model.md, 2.2 (scaling) does;
// nullopt beyond the range.
std::optional<Extended> Scale(Extended a, long long x);

// The digit form after the raw-digit steps of docs/number-model.md, 3.1:
// 18 digits and E (value = 0.D x 10^E).
struct RawDigits {
  std::string digits;  // exactly 18 characters
  int exponent = 0;
};
RawDigits Raw(Extended magnitude);  // magnitude > 0 and finite

std::string Total(Extended value, const ModelSeparators& seps);
std::string Profit(Extended value, const ModelSeparators& seps);
std::string Price(Extended value, const ModelSeparators& seps);

}  // namespace tallymint::model
