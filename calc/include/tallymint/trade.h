// The fee factors and the three trade commands. Each reads and writes the
// fields in a fixed order, so a failure leaves exactly the outputs written
// before it. Each side's charges are read as its commission, its VAT, then
// EditMinCom and EditMarketFee; with no minimum and no exchange fees a side
// is charged through its fee factor alone. Their steps, rounding points and
// failure tables are in docs/number-model.md, sections 4, 5 and 10.
//
// Where the fields hand over a holding's rows (FieldAccess::HoldingRows),
// the buy total is the cost of the shares held, read as Position reads it,
// instead of the buy side's.
#pragma once

#include <optional>
#include <string>

#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// 1 + commission/100 x (1 + VAT/100) from EditBuyCom, then EditBuyTax.
double BuyCostFactor(const FieldAccess& fields);
// 1 - commission/100 x (1 + VAT/100) from EditSellCom, then EditSellTax.
double SellNetFactor(const FieldAccess& fields);

// Break-even: writes EditBuyTotal, EditSellPrice, EditSellTotal, EditProfit.
void FindZero(FieldAccess& fields);
// Profit at the typed sell price: writes EditBuyTotal, EditSellTotal,
// EditProfit.
void FindProfit(FieldAccess& fields);
// Sell price for the profit in EditProfit, in baht or as a percentage of the
// buy total's size ("5%", a gain whatever the total's sign): writes
// EditBuyTotal, EditSellPrice, EditSellTotal.
void FindSellPrice(FieldAccess& fields);

// The profit by average cost on selling part of what was bought: the sell
// total less the buy total x sell quantity / buy quantity, in extended, from
// the totals as the profit command holds them before it writes them; written
// with FormatTotal. The buy quantity is EditBuyUnit's, which for a holding
// shows its quantity. Nothing outside 0 < sell quantity < buy quantity, or
// where a figure cannot be worked out. Reads as the profit command does,
// after the two quantities; writes no field and never throws a Failure.
std::optional<std::string> AverageCostProfitText(const FieldAccess& fields);

}  // namespace tallymint
