// The steps by which a side's charges are read and applied: the buy and sell
// totals, the sell price for wanted proceeds, and a position of several
// purchases all take them from here, so each rounds exactly as the others.
#pragma once

#include "tallymint/fee_schedule.h"
#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

Extended ReadNumber(const FieldAccess& fields, Field field);

// A side's commission, checked, before its VAT field is touched; no
// minimum and no exchange fees.
FeeSchedule ReadRates(const FieldAccess& fields, Field commission, Field vat);
// The side's rates, then the broker's minimum and the exchange's fees, which
// both sides share: one broker, one exchange.
FeeSchedule ReadFees(const FieldAccess& fields, Field commission, Field vat);

// 1 +/- commission/100 x (1 + VAT/100), held as double.
double FeeFactor(const FeeSchedule& fees, bool buying);

// What a purchase of this value costs, or a sale of it nets, fees included,
// before it is held as double. Without a minimum or exchange fees through
// the fee factor alone, exactly as before those fees existed.
Extended TotalWithFees(const FeeSchedule& fees, Extended value, bool buying);

// The price per share at which a sale of `quantity` shares nets `proceeds`.
Extended SalePriceFor(const FeeSchedule& fees, Extended proceeds, Extended quantity);

}  // namespace tallymint
