// The steps by which a side's charges are read and applied: the buy and sell
// totals, the sell price for wanted proceeds, the fees paid and a position of
// several purchases all take them from here, so each rounds exactly as the
// others. A failure in them names the fields it lies in (Failure::Locate).
#pragma once

#include "tallymint/fee_schedule.h"
#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// The fields of one side of the trade, in the order they are read.
struct Side {
  Field quantity;
  Field price;
  Field commission;
  Field vat;
  Field total;
  bool buying;
};

inline constexpr Side kBuySide{Field::BuyUnit, Field::BuyPrice, Field::BuyCom,
                               Field::BuyTax,  Field::BuyTotal, true};
inline constexpr Side kSellSide{Field::SellUnit, Field::SellPrice, Field::SellCom,
                                Field::SellTax,  Field::SellTotal, false};

// A text that is not a number names its field.
Extended ReadNumber(const FieldAccess& fields, Field field);

// A side's commission, checked, before its VAT field is touched; no
// minimum and no exchange fees.
FeeSchedule ReadRates(const FieldAccess& fields, Field commission, Field vat);
// The side's rates, then the broker's minimum and the exchange's fees, which
// both sides share: one broker, one exchange.
FeeSchedule ReadFees(const FieldAccess& fields, Field commission, Field vat);

// 1 +/- commission/100 x (1 + VAT/100), held as double. An overflow lies in
// the side's commission and VAT fields.
double FeeFactor(const FeeSchedule& fees, bool buying);

// What a side pays besides the trade value, with a minimum or exchange fees.
struct Charges {
  Extended commission = 0;  // at the rate, raised to the minimum on a trade that has a value
  Extended exchange = 0;    // the exchange's fees, which the minimum does not cover
  Extended withVat = 0;     // (commission + exchange) x vatFactor: all that is paid
};
Charges ChargesOn(const FeeSchedule& fees, Extended value);

// What a purchase of this value costs, or a sale of it nets, fees included,
// before it is held as double. Without a minimum or exchange fees through
// the fee factor alone, exactly as before those fees existed.
Extended TotalWithFees(const FeeSchedule& fees, Extended value, bool buying);

// TotalWithFees on a side's value held as double, as the side's total is.
// An overflow lies in its quantity and price where their value alone is
// beyond a double, else in every field the total is worked out from.
double HeldTotal(const FeeSchedule& fees, Extended value, const Side& side);

// The price per share at which a sale of `quantity` shares nets `proceeds`,
// at the sell side's fees. A zero divisor is placed: on the quantity
// (ZeroQuantity, no field: the caller knows which quantity it is), or on the
// sell side's rates whose charges take the sale's whole value.
Extended SalePriceFor(const FeeSchedule& fees, Extended proceeds, Extended quantity);

}  // namespace tallymint
