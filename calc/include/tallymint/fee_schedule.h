// What one side of a trade pays besides the trade value: its commission and
// VAT, the broker's minimum and the exchange's fees, as read from the fields.
#pragma once

#include "tallymint/number.h"

namespace tallymint {

struct FeeSchedule {
  Extended commission = 0;  // the rate as a fraction: % / 100
  Extended vatFactor = 1;   // 1 + VAT/100: what a charge comes to with its VAT
  Extended minimum = 0;     // baht before VAT per day; none at 0 or below
  Extended exchange = 0;    // the exchange's fees as a fraction of the value

  // Without a minimum or exchange fees a side is charged through its fee
  // factor alone, as the buy and sell totals are.
  bool HasFees() const { return minimum > 0 || exchange != 0; }
};

}  // namespace tallymint
