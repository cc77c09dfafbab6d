// What each side of the trade pays, as a broker's contract note lists it:
// the value, the commission, the exchange's fees, the VAT, the fees
// together, and the net amount. Worked out by the very steps that make the
// buy and sell totals, so that the net amount is exactly the side's total.
//
// For a holding (FieldAccess::HoldingRows() not empty) the buy side is its
// purchases: the rows of kind Buy, each trading day with its own minimum
// (rows marked sameDayAsPrevious share the day of the row before, whatever
// its kind). Rows of other kinds are not read: a sale, a dividend, rights or
// free shares are no purchase. For a holding of purchases alone the net
// amount is exactly the buy total that the commands write.
#pragma once

#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// One side's charges in baht, before they are written (FormatTotal).
struct SideFeesPaid {
  int days = 0;              // trading days: 1 for a trade, a holding's days of purchases
  Extended value = 0;        // shares x price, summed over the days
  Extended commission = 0;   // at the rate, raised to the minimum on each day where it applies
  Extended exchangeFee = 0;  // the exchange's fees
  Extended vat = 0;          // VAT on the commission and the exchange's fees
  Extended fees = 0;         // all three together: what is paid besides the value
  double net = 0;            // buy: value + fees; sell: value - fees; held as the total is
  // Whether the six figures, as FormatTotal writes them, add up to the
  // satang: commission + exchange fee + VAT = fees, and value +/- fees =
  // net. Rounding each figure apart can leave them a satang apart.
  bool partsAddUp = true;
};

// Both sides, and the fees of the round trip.
struct FeesPaid {
  SideFeesPaid buy;
  SideFeesPaid sell;
  Extended roundTripFees = 0;   // buy.fees + sell.fees
  bool roundTripAddsUp = true;  // the two fees as written add up to the round trip as written
};

// Reads EditBuyUnit, EditBuyPrice (or a holding's purchases), EditBuyCom,
// EditBuyTax, EditMinCom, EditMarketFee, in the order the buy total reads
// them, and raises what the buy total raises, the field named
// (Failure::Fields).
SideFeesPaid BuyFeesPaid(const FieldAccess& fields);
// The same with EditSellUnit, EditSellPrice, EditSellCom, EditSellTax,
// EditMinCom, EditMarketFee: a sale at the price typed, on a day of its own.
SideFeesPaid SellFeesPaid(const FieldAccess& fields);
// The buy side, then the sell side.
FeesPaid FeesPaidOf(const FieldAccess& fields);

}  // namespace tallymint
