#include "tallymint/holding.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fee_steps.h"
#include "holding_steps.h"
#include "tallymint/text.h"

namespace tallymint {

ESaleBeyondHolding::ESaleBeyondHolding(std::size_t row, Extended sold, Extended held)
    : Failure("ESaleBeyondHolding", "รายการที่ " + std::to_string(row + 1) + ": ขาย " +
                                        FormatPrice(sold) + " หุ้น แต่ถืออยู่ " + FormatPrice(held) +
                                        " หุ้น แก้จำนวนที่ขาย") {}

namespace detail {

namespace {

using Cause = HoldingFault::Cause;

// The fault of a row, made inside the handler of the failure that caused it.
HoldingFault CaughtFault(std::size_t row, Cause cause, const Failure& failure) {
  return {row, cause, failure, std::current_exception()};
}

bool TypesQuantity(RowKind kind) { return kind != RowKind::Dividend; }
bool TypesPrice(RowKind kind) { return kind != RowKind::Free; }
bool IsTrade(RowKind kind) { return kind == RowKind::Buy || kind == RowKind::Sell; }

// A purchase or a sale shares the day of the row before it only where that
// row is of its own kind: a sale marked so after a purchase begins a day of
// its own, as a purchase after a sale does.
bool JoinsDay(std::span<const HoldingRow> rows, std::size_t k) {
  return k > 0 && rows[k].sameDayAsPrevious && IsTrade(rows[k].kind) &&
         rows[k - 1].kind == rows[k].kind;
}

// The end of the day that begins at `first`: the first row after it that
// does not join it.
std::size_t DayEnd(std::span<const HoldingRow> rows, std::size_t first) {
  std::size_t end = first + 1;
  while (end < rows.size() && JoinsDay(rows, end)) ++end;
  return end;
}

// Works out the rows read, in order, into the holding, and stops at the
// first that fails.
class RowWorker {
 public:
  RowWorker(std::span<const HoldingRow> rows, const std::vector<RowNumbers>& numbers,
            std::optional<std::string_view> dividendTax, WorkedHolding& holding)
      : rows_(rows), numbers_(numbers), dividendTax_(dividendTax), holding_(holding) {}

  void Run(const std::optional<FeeSchedule>& sellFees);

 private:
  // Each that returns a result returns false where the row, or the day,
  // has failed, with the fault kept; the others fail only by raising.
  bool WorkPurchaseDay(std::size_t first, std::size_t end);
  bool WorkSaleDay(std::size_t first, std::size_t end, const FeeSchedule& fees);
  bool WorkSale(std::size_t k, Extended netProceeds);
  bool WorkDividend(std::size_t k);
  void WorkRights(std::size_t k);
  void WorkFree(std::size_t k);

  Extended ValueOf(std::size_t k) const { return Mul(numbers_[k].price, numbers_[k].quantity); }
  void Record(RowResult result) {
    result.sharesHeld = holding_.held.quantity;
    holding_.results.push_back(result);
  }

  std::span<const HoldingRow> rows_;
  const std::vector<RowNumbers>& numbers_;
  std::optional<std::string_view> dividendTax_;
  std::optional<Extended> dividendKept_;  // 1 - tax / 100, once read
  WorkedHolding& holding_;
};

void RowWorker::Run(const std::optional<FeeSchedule>& sellFees) {
  const std::size_t read = numbers_.size();
  for (std::size_t k = 0; k < read;) {
    const RowKind kind = rows_[k].kind;
    if (IsTrade(kind)) {
      // A day of sales that runs into the row not read cannot be split; the
      // purchases of one are each worked out.
      const std::size_t end = DayEnd(rows_, k);
      if (kind == RowKind::Buy && !WorkPurchaseDay(k, std::min(end, read))) return;
      if (kind == RowKind::Sell && (end > read || !WorkSaleDay(k, end, *sellFees))) return;
      k = end;
      continue;
    }
    try {
      if (kind == RowKind::Dividend && !WorkDividend(k)) return;
      if (kind == RowKind::Rights) WorkRights(k);
      if (kind == RowKind::Free) WorkFree(k);
    } catch (const Failure& failure) {
      holding_.fault = CaughtFault(k, Cause::Arithmetic, failure);
      return;
    }
    ++k;
  }
}

bool RowWorker::WorkPurchaseDay(std::size_t first, std::size_t end) {
  PurchaseSums& held = holding_.held;
  Extended dayValue = 0;
  std::size_t k = first;
  try {
    for (; k < end; ++k) {
      const Extended value = ValueOf(k);
      dayValue = k == first ? value : Add(dayValue, value);
      held.quantity = Add(held.quantity, numbers_[k].quantity);
      held.grossValue = Add(held.grossValue, value);
      Record({});
    }
    k = first;  // the day's own step fails at its first purchase
    // One day's charges, its minimum included, on the day's whole value.
    holding_.cost = Add(holding_.cost, TotalWithFees(holding_.buyFees, dayValue, true));
  } catch (const Failure& failure) {
    holding_.results.resize(k);
    holding_.fault = CaughtFault(k, Cause::Arithmetic, failure);
    return false;
  }
  return true;
}

bool RowWorker::WorkSaleDay(std::size_t first, std::size_t end, const FeeSchedule& fees) {
  Extended dayValue = 0;
  Extended dayNet = 0;
  Extended dayCharges = 0;
  std::size_t k = first;
  try {
    for (; k < end; ++k) dayValue = k == first ? ValueOf(k) : Add(dayValue, ValueOf(k));
    k = first;  // the day's own steps fail at its first sale
    dayNet = TotalWithFees(fees, dayValue, false);
    dayCharges = Sub(dayValue, dayNet);
  } catch (const Failure& failure) {
    holding_.fault = CaughtFault(k, Cause::Arithmetic, failure);
    return false;
  }
  // A sale alone on its day nets its own sell total; sales that share a day
  // share its charges by value. A day of no value pays none.
  for (k = first; k < end; ++k) {
    try {
      Extended netProceeds = dayNet;
      if (end - first > 1) {
        const Extended value = ValueOf(k);
        const Extended share = dayValue == 0 ? 0 : Div(Mul(dayCharges, value), dayValue);
        netProceeds = Sub(value, share);
      }
      if (!WorkSale(k, netProceeds)) return false;
    } catch (const Failure& failure) {
      holding_.fault = CaughtFault(k, Cause::Arithmetic, failure);
      return false;
    }
  }
  return true;
}

bool RowWorker::WorkSale(std::size_t k, Extended netProceeds) {
  const Extended sold = numbers_[k].quantity;
  PurchaseSums& held = holding_.held;
  if (sold > held.quantity) {
    const ESaleBeyondHolding failure(k, sold, held.quantity);
    holding_.fault = {k, Cause::SaleBeyondHolding, failure, std::make_exception_ptr(failure)};
    return false;
  }
  // The shares left keep their average cost: C and the value before fees
  // lose the fraction sold. A sale of none sells no fraction, even of none.
  const Extended fraction = sold == 0 ? 0 : Div(sold, held.quantity);
  const Extended costOfSharesSold = Mul(holding_.cost, fraction);
  const Extended profit = Sub(netProceeds, costOfSharesSold);
  RowResult result;
  result.netProceeds = HoldAsDouble(netProceeds);
  result.costOfSharesSold = HoldAsDouble(costOfSharesSold);
  result.realisedProfit = HoldAsDouble(profit);
  holding_.realisedProfit = Add(holding_.realisedProfit, profit);
  holding_.cost = Sub(holding_.cost, costOfSharesSold);
  held.grossValue = Sub(held.grossValue, Mul(held.grossValue, fraction));
  held.quantity = Sub(held.quantity, sold);
  Record(result);
  return true;
}

bool RowWorker::WorkDividend(std::size_t k) {
  RowResult result;
  if (dividendTax_) {
    if (!dividendKept_) {
      try {
        dividendKept_ = Sub(1, Div(ParseNumber(*dividendTax_), 100));
      } catch (const Failure& failure) {
        holding_.fault = CaughtFault(k, Cause::DividendTaxNotANumber, failure);
        return false;
      }
    }
    const Extended net = Mul(Mul(holding_.held.quantity, numbers_[k].price), *dividendKept_);
    result.netDividend = HoldAsDouble(net);
    holding_.netDividends = Add(holding_.netDividends, net);
  }
  Record(result);
  return true;
}

// Rights are paid at their price, without commission or the exchange's fees.
void RowWorker::WorkRights(std::size_t k) {
  const Extended value = ValueOf(k);
  PurchaseSums& held = holding_.held;
  held.quantity = Add(held.quantity, numbers_[k].quantity);
  held.grossValue = Add(held.grossValue, value);
  holding_.cost = Add(holding_.cost, value);
  Record({});
}

void RowWorker::WorkFree(std::size_t k) {
  holding_.held.quantity = Add(holding_.held.quantity, numbers_[k].quantity);
  Record({});
}

}  // namespace

RowsRead ReadRows(std::span<const HoldingRow> rows) {
  RowsRead read;
  read.numbers.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    RowNumbers numbers;
    Cause cause = Cause::QuantityNotANumber;
    try {
      if (TypesQuantity(rows[k].kind)) numbers.quantity = ParseNumber(rows[k].quantity);
      cause = Cause::PriceNotANumber;
      if (TypesPrice(rows[k].kind)) numbers.price = ParseNumber(rows[k].price);
    } catch (const Failure& failure) {
      read.fault = CaughtFault(k, cause, failure);
      break;
    }
    read.numbers.push_back(numbers);
  }
  return read;
}

WorkedHolding WorkRows(std::span<const HoldingRow> rows, RowsRead read, const FieldAccess& fields,
                       std::optional<std::string_view> dividendTaxPercent) {
  WorkedHolding holding;
  // The sums start from a negative zero, which adds to any first term
  // giving exactly that term, a zero's sign included: one purchase keeps
  // the sign of its buy total.
  holding.held = {-0.0L, -0.0L};
  holding.cost = -0.0L;
  holding.buyFees = ReadFees(fields, Field::BuyCom, Field::BuyTax);
  const auto rowsRead = rows.first(read.numbers.size());
  std::optional<FeeSchedule> sellFees;
  if (std::any_of(rowsRead.begin(), rowsRead.end(),
                  [](const HoldingRow& row) { return row.kind == RowKind::Sell; }))
    sellFees = ReadFees(fields, Field::SellCom, Field::SellTax);
  holding.results.reserve(read.numbers.size());
  RowWorker(rows, read.numbers, dividendTaxPercent, holding).Run(sellFees);
  // The rows worked out all lie before the text not read.
  if (!holding.fault) holding.fault = std::move(read.fault);
  return holding;
}

}  // namespace detail

Holding::Holding(std::span<const HoldingRow> rows, const FieldAccess& fields,
                 std::string_view dividendTaxPercent) {
  detail::WorkedHolding worked =
      detail::WorkRows(rows, detail::ReadRows(rows), fields, dividendTaxPercent);
  rows_ = std::move(worked.results);
  fault_ = std::move(worked.fault);
  held_ = worked.held;
  cost_ = worked.cost;
  realisedProfit_ = worked.realisedProfit;
  netDividends_ = worked.netDividends;
  buyFees_ = worked.buyFees;
}

void Holding::RaiseAnyFault() const {
  if (fault_) fault_->Raise();
}

Position Holding::Held() const {
  RaiseAnyFault();
  return Position(held_, cost_, buyFees_);
}

double Holding::RealisedProfit() const {
  RaiseAnyFault();
  return HoldAsDouble(realisedProfit_);
}

double Holding::NetDividends() const {
  RaiseAnyFault();
  return HoldAsDouble(netDividends_);
}

double Holding::CostAfterDividends() const {
  RaiseAnyFault();
  return HoldAsDouble(Sub(cost_, netDividends_));
}

double Holding::AverageAfterDividends() const {
  return HoldAsDouble(Div(CostAfterDividends(), held_.quantity));
}

bool Holding::PaidBackByDividends() const {
  RaiseAnyFault();
  return netDividends_ > 0 && netDividends_ >= cost_;
}

std::optional<Position> Holding::HeldAfterDividends() const {
  if (PaidBackByDividends()) return std::nullopt;
  return Position(held_, Sub(cost_, netDividends_), buyFees_);
}

}  // namespace tallymint
