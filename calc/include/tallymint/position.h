// A position: shares held at their cost with every fee, as several
// purchases leave them, or a holding's rows (holding.h). Its averages, its
// break-even, and how many more shares at another price bring its average
// cost down to a target. The buy side's rates and the two fee fields are
// read as the buy total reads them; each trading day pays its own minimum.
// With one purchase the cost is exactly the buy total of that purchase.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tallymint/fee_schedule.h"
#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// What the purchases add up to before any charge, which no rate changes:
// the quantity Q and the value, the sum of quantity x price. For a holding,
// the shares held and their value before fees.
struct PurchaseSums {
  Extended quantity = 0;
  Extended grossValue = 0;
};

// Reads each purchase's quantity then price, in the order listed; raises as
// Position does for them. Each sum starts from its first term rather than
// from 0, so that one purchase keeps the sign of a zero exactly as its buy
// total does.
PurchaseSums SumOf(std::span<const HoldingRow> purchases);

class Position {
 public:
  // The shares held after these rows: purchases, or any rows of a holding.
  // Reads the rows' texts as Holding does, then EditBuyCom, EditBuyTax,
  // EditMinCom, EditMarketFee, and the sell side's where a sale is among
  // the rows; no dividend tax. A text that is not a number raises
  // EConvertError naming it, a row's before any field's; an overflow raises
  // EOverflow; any other fault of a row raises as Holding::Fault says.
  Position(std::span<const HoldingRow> rows, const FieldAccess& fields);
  // The shares held: these sums, at this cost with every fee before it is
  // held as double, bought into at these fees. Raises EOverflow for a cost
  // beyond the double range.
  Position(const PurchaseSums& held, Extended cost, const FeeSchedule& buyFees);

  Extended Quantity() const { return sums_.quantity; }      // Q: the shares held
  Extended GrossValue() const { return sums_.grossValue; }  // their value before fees
  double Cost() const { return cost_; }                     // C, held as double like the buy total
  const FeeSchedule& BuyFees() const { return fees_; }

  // C / Q and the gross value / Q, each held as double; a quantity of 0
  // fails as the division does.
  double AverageCost() const;
  double GrossAverage() const;

  // The cost with one more purchase of this value on a day of its own,
  // exactly as a position listing that purchase last would give it.
  double CostWithPurchase(Extended value) const;

 private:
  PurchaseSums sums_;
  Extended extendedCost_ = 0;  // C before it is held as double
  double cost_ = 0;
  FeeSchedule fees_;
};

// The sell price at which a sale of Q shares nets C at the sell side's rates
// and the fees (EditSellCom, EditSellTax, EditMinCom, EditMarketFee), held as
// double: the break-even command's price with the position as its purchase.
double BreakEvenOfPosition(const Position& position, const FieldAccess& fields);

// The first price on the tick table at or above the break-even whose profit
// (the sale of Q shares there, less C) is not negative, as the tick ladder
// writes it ("10.40"); nullopt where the break-even is no price the table
// serves or none of its first three rungs pays back. Raises what
// BreakEvenOfPosition raises.
std::optional<std::string> TradableBreakEven(const Position& position, const FieldAccess& fields);

// The answer to: how many shares at price P, bought on another day, bring
// the average cost with every fee down to T?
struct TopUp {
  enum class Outcome { AlreadyReached, Unreachable, Reachable };
  Outcome outcome = Outcome::AlreadyReached;
  Extended shares = 0;         // N, a positive multiple of the board lot; 0 unless Reachable
  double cash = 0;             // N x P plus its charges; 0 unless Reachable
  double averageAfter = 0;     // the average cost with the N shares; the current one otherwise
  double costAfter = 0;        // C with the N shares; the current one otherwise
  Extended quantityAfter = 0;  // Q + N
  double limit = 0;            // P x (1 + (commission + fees) x (1 + VAT)): no average reaches it
};

inline constexpr Extended kBoardLot = 100;

// Reads P, then T. Already reached when the average cost is at or below T;
// unreachable when T is at or below the limit; else the least N. The
// averages are compared as they are shown, held as double. Needs a position
// of positive quantity: a quantity of 0 fails as AverageCost does, one below
// 0 with EInvalidOp.
TopUp HowManyToBuy(const Position& position, std::string_view price, std::string_view target);

// The break-even sell price of the position with the answer's shares, as
// BreakEvenOfPosition gives it for a position that lists them last.
double BreakEvenAfter(const TopUp& answer, const FieldAccess& fields);

}  // namespace tallymint
