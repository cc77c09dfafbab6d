#include "tallymint/position.h"

#include <cmath>
#include <utility>

#include "fee_steps.h"
#include "holding_steps.h"
#include "tallymint/text.h"
#include "tallymint/ticks.h"

namespace tallymint {

namespace {

// What one day's purchases of this value cost, before it is held as double.
Extended DayTotal(const FeeSchedule& fees, Extended value) {
  return TotalWithFees(fees, value, true);
}

// What a sale of this value nets, held as double as the sell total is.
double SaleTotal(const FeeSchedule& fees, Extended value) {
  return HoldAsDouble(TotalWithFees(fees, value, false));
}

FeeSchedule ReadSellFees(const FieldAccess& fields) {
  return ReadFees(fields, Field::SellCom, Field::SellTax);
}

// The fields as they are, with one price typed into EditSellPrice, so that
// the tick table can lay its ladder from the position's break-even.
class SellPriceTypedIn final : public FieldAccess {
 public:
  SellPriceTypedIn(const FieldAccess& fields, std::string price)
      : fields_(fields), price_(std::move(price)) {}
  std::string ReadField(Field field) const override {
    return field == Field::SellPrice ? price_ : fields_.ReadField(field);
  }
  void WriteField(Field, const std::string&) override {}
  std::span<const HoldingRow> HoldingRows() const override { return fields_.HoldingRows(); }
  std::optional<double> HoldingCost() const override { return fields_.HoldingCost(); }

 private:
  const FieldAccess& fields_;
  std::string price_;
};

}  // namespace

PurchaseSums SumOf(std::span<const HoldingRow> purchases) {
  PurchaseSums sums;
  for (std::size_t k = 0; k < purchases.size(); ++k) {
    const Extended quantity = ParseNumber(purchases[k].quantity);
    const Extended value = Mul(ParseNumber(purchases[k].price), quantity);
    sums.quantity = k == 0 ? quantity : Add(sums.quantity, quantity);
    sums.grossValue = k == 0 ? value : Add(sums.grossValue, value);
  }
  return sums;
}

namespace {

Position HeldAfter(std::span<const HoldingRow> rows, const FieldAccess& fields) {
  detail::RowsRead read = detail::ReadRows(rows);
  if (read.fault) read.fault->Raise();
  const detail::WorkedHolding worked =
      detail::WorkRows(rows, std::move(read), fields, std::nullopt);
  if (worked.fault) worked.fault->Raise();
  return Position(worked.held, worked.cost, worked.buyFees);
}

}  // namespace

Position::Position(std::span<const HoldingRow> rows, const FieldAccess& fields)
    : Position(HeldAfter(rows, fields)) {}

Position::Position(const PurchaseSums& held, Extended cost, const FeeSchedule& buyFees)
    : sums_(held), extendedCost_(cost), cost_(HoldAsDouble(cost)), fees_(buyFees) {}

double Position::AverageCost() const { return HoldAsDouble(Div(cost_, sums_.quantity)); }
double Position::GrossAverage() const {
  return HoldAsDouble(Div(sums_.grossValue, sums_.quantity));
}

double Position::CostWithPurchase(Extended value) const {
  return HoldAsDouble(Add(extendedCost_, DayTotal(fees_, value)));
}

namespace {

double BreakEvenAt(const Position& position, const FeeSchedule& fees) {
  return HoldAsDouble(SalePriceFor(fees, position.Cost(), position.Quantity()));
}

}  // namespace

double BreakEvenOfPosition(const Position& position, const FieldAccess& fields) {
  return BreakEvenAt(position, ReadSellFees(fields));
}

std::optional<std::string> TradableBreakEven(const Position& position, const FieldAccess& fields) {
  const FeeSchedule fees = ReadSellFees(fields);
  const double breakEven = BreakEvenAt(position, fees);
  // The break-even as shown may lie just below the exact one, and its rung
  // with it: the rung counts only where the sale there does pay back.
  const SellPriceTypedIn typed(fields, FormatPrice(breakEven));
  const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(typed);
  if (!ticks) return std::nullopt;
  for (const TradablePrice& rung : ticks->ladder) {
    if (rung.price.empty()) break;
    const Extended value = Mul(ParseNumber(rung.price), position.Quantity());
    if (Sub(SaleTotal(fees, value), position.Cost()) >= 0) return rung.price;
  }
  return std::nullopt;
}

namespace {

// The average cost after buying this many board lots at the price.
double AverageAfter(const Position& position, Extended price, Extended lots) {
  const Extended shares = Mul(lots, kBoardLot);
  const double cost = position.CostWithPurchase(Mul(price, shares));
  return HoldAsDouble(Div(cost, Add(position.Quantity(), shares)));
}

// A number of lots at which the target is met, if the average can fall that
// far. Each lot's charges are at most those at the rate plus one minimum, so
// the lots that meet the target on that line meet it on the true one too;
// doubling covers the rounding of that estimate.
std::optional<Extended> LotsMeetingTarget(const Position& position, Extended price, double target,
                                          double limit) {
  const FeeSchedule& fees = position.BuyFees();
  const Extended fixedCharge = fees.minimum > 0 ? Mul(fees.minimum, fees.vatFactor) : Extended{0};
  const Extended excess = Add(Sub(position.Cost(), Mul(target, position.Quantity())), fixedCharge);
  const Extended shares = Div(excess, Sub(target, limit));
  Extended lots = std::fmax(std::ceil(Div(shares, kBoardLot)), 1);
  for (int doubling = 0; doubling < 64; ++doubling, lots = Mul(lots, 2)) {
    if (AverageAfter(position, price, lots) <= target) return lots;
  }
  return std::nullopt;  // the target lies within the rounding of the limit
}

// The least number of lots that meets the target, given some that do. For
// Q + N > 0 the average after N more shares meets T exactly when
// cost(N) - T (Q + N) <= 0. Each day's charges are the larger of the rate's
// and the minimum's, both straight lines in N, so that difference is convex
// (for a VAT of -100 % or more), and it falls without end above the limit:
// the N that meet T run from the least one upwards, whichever side of the
// minimum's kink it lies on. Halving the range finds it where a single
// formula would take the wrong line.
Extended LeastLots(const Position& position, Extended price, double target, Extended meeting) {
  Extended failing = 0;  // no purchase leaves the average above the target
  while (Sub(meeting, failing) > 1) {
    const Extended middle = std::floor(Div(Add(failing, meeting), 2));
    if (middle == failing || middle == meeting) break;  // beyond whole-number resolution
    if (AverageAfter(position, price, middle) <= target) {
      meeting = middle;
    } else {
      failing = middle;
    }
  }
  return meeting;
}

}  // namespace

TopUp HowManyToBuy(const Position& position, std::string_view price, std::string_view target) {
  const Extended nextPrice = ParseNumber(price);
  const double wanted = HoldAsDouble(ParseNumber(target));
  const FeeSchedule& fees = position.BuyFees();
  const Extended rateShare = Mul(Add(fees.commission, fees.exchange), fees.vatFactor);
  TopUp answer;
  answer.limit = HoldAsDouble(Mul(nextPrice, Add(1, rateShare)));
  answer.averageAfter = position.AverageCost();
  answer.costAfter = position.Cost();
  answer.quantityAfter = position.Quantity();
  if (position.Quantity() < 0) throw EInvalidOp();
  if (answer.averageAfter <= wanted) return answer;
  answer.outcome = TopUp::Outcome::Unreachable;
  if (wanted <= answer.limit) return answer;
  const std::optional<Extended> meeting =
      LotsMeetingTarget(position, nextPrice, wanted, answer.limit);
  if (!meeting) return answer;
  const Extended lots = LeastLots(position, nextPrice, wanted, *meeting);
  answer.outcome = TopUp::Outcome::Reachable;
  answer.shares = Mul(lots, kBoardLot);
  answer.cash = HoldAsDouble(DayTotal(fees, Mul(nextPrice, answer.shares)));
  answer.costAfter = position.CostWithPurchase(Mul(nextPrice, answer.shares));
  answer.quantityAfter = Add(position.Quantity(), answer.shares);
  answer.averageAfter = HoldAsDouble(Div(answer.costAfter, answer.quantityAfter));
  return answer;
}

double BreakEvenAfter(const TopUp& answer, const FieldAccess& fields) {
  return HoldAsDouble(SalePriceFor(ReadSellFees(fields), answer.costAfter, answer.quantityAfter));
}

}  // namespace tallymint
