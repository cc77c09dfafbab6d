// The prices at which an ordinary share can be placed on the Stock Exchange
// of Thailand and mai: each price band has its own step (tick), and a price
// is tradable when it is a multiple of the step of its own band. A boundary
// belongs to the band above it, and each boundary is a multiple of the steps
// on both of its sides. ETFs and unit trusts trade in steps of 0.01 at every
// price, which this table does not cover.
//
// Prices are read as the exact decimal that their text denotes (the grammar
// of ParseNumber, the current decimal separator), never through binary
// floating point, so no rounding can move a price across a tick
// (docs/number-model.md, section 8).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tallymint/fields.h"

namespace tallymint {

// Prices above this, in satang (hundredths of a baht), are not served:
// 1,000,000.00 baht.
inline constexpr std::int64_t kLargestTickedSatang = 100'000'000;

// One rung of the ladder; both texts are empty for a rung above the largest
// price served.
struct TradablePrice {
  std::string price;   // two decimals, the current decimal separator, no grouping: "10.10"
  std::string profit;  // the text that the profit command writes to EditProfit at this price; ""
                       // where it would fail
};

struct SellPriceTicks {
  std::string step;                     // the step of the sell price's band, like a price: "0.10"
  bool onTick = false;                  // the sell price is itself a price that can be placed
  std::array<TradablePrice, 3> ladder;  // the lowest such price at or above the sell price, then
                                        // the next two up to the largest price served
};

// Reads EditSellPrice and, for the profits, the other inputs and the fees. Writes
// nothing and never throws. Returns nullopt when EditSellPrice is not a
// number, is not above 0, or is above the largest price served.
std::optional<SellPriceTicks> TicksOfSellPrice(const FieldAccess& fields);

// Whether a price text can be placed as it stands; nullopt under the same
// conditions as TicksOfSellPrice. Never throws.
std::optional<bool> IsTradablePrice(std::string_view priceText);

}  // namespace tallymint
