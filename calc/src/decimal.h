// Scaling by powers of ten, shared by parsing and formatting so that both
// take the same rounded steps.
#pragma once

#include "tallymint/number.h"

namespace tallymint::detail {

// value x 10^exponent (or / 10^-exponent) in up to three rounded steps:
// 10^(|e| mod 32), then 10^(32 x (|e| / 32 mod 16)), then 10^(512 x (|e| / 512)),
// each power the extended number nearest to its exact value. |exponent| must
// stay below 5120. May return an infinity; the caller decides.
Extended ScaleByPowerOfTen(Extended value, int exponent);

}  // namespace tallymint::detail
