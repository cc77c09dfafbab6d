#include "tallymint/trade.h"

#include "failure_places.h"
#include "fee_steps.h"
#include "tallymint/percentage.h"
#include "tallymint/position.h"
#include "tallymint/text.h"

namespace tallymint {

namespace {

// Writes and returns what the purchase costs or the sale nets, fees
// included. The sale uses the price as its field shows it, so the total
// matches what the user sees.
double WriteTotal(FieldAccess& fields, const Side& side) {
  if (side.buying && !fields.HoldingRows().empty()) {
    // The cost of the shares held: each day of purchases paid its own
    // charges, and each sale took its share of the cost with it.
    const std::optional<double> kept = fields.HoldingCost();
    const double cost = kept ? *kept : Position(fields.HoldingRows(), fields).Cost();
    fields.WriteField(side.total, FormatTotal(cost));
    return cost;
  }
  const Extended quantity = ReadNumber(fields, side.quantity);
  const Extended gross = OverflowIn({side.quantity, side.price},
                                    [&] { return Mul(ReadNumber(fields, side.price), quantity); });
  const FeeSchedule fees = ReadFees(fields, side.commission, side.vat);
  const double held = HeldTotal(fees, gross, side);
  fields.WriteField(side.total, FormatTotal(held));
  return held;
}

// A zero quantity that the sale price divides by is the sell quantity; with
// nothing bought and nothing wanted, 0 / 0 is the empty trade of a form not
// yet filled in.
void NameTheSellQuantity(Failure& failure, bool nothingToRecover) {
  if (failure.Cause() != FailureCause::ZeroQuantity) return;
  failure.Locate(nothingToRecover ? FailureCause::EmptyTrade : FailureCause::ZeroQuantity,
                 {kSellSide.quantity});
}

// Writes the price per share at which the sale nets the given proceeds:
// the buy total with any wanted profit.
void WriteSellPriceFor(FieldAccess& fields, Extended proceeds, double buyTotal) {
  const Extended quantity = ReadNumber(fields, kSellSide.quantity);
  const FeeSchedule fees = ReadFees(fields, kSellSide.commission, kSellSide.vat);
  double price = 0;
  try {
    price = HoldAsDouble(SalePriceFor(fees, proceeds, quantity));
  } catch (Failure& failure) {
    NameTheSellQuantity(failure, proceeds == 0 && buyTotal == 0);
    throw;
  }
  fields.WriteField(kSellSide.price, FormatPrice(price));
}

// EditProfit as a wanted profit; an overflow of the proceeds it makes lies
// in it, since the buy total, a double, cannot reach the extended range.
Extended WantedProceeds(const FieldAccess& fields, double buyTotal) {
  const WantedProfit wanted = ReadAs(fields, Field::Profit, ParseWantedProfit);
  return OverflowIn({Field::Profit}, [&] { return Add(WantedBaht(wanted, buyTotal), buyTotal); });
}

void WriteProfit(FieldAccess& fields, double sellTotal, double buyTotal) {
  fields.WriteField(Field::Profit, FormatProfit(Sub(sellTotal, buyTotal)));
}

// The fields as they are, every write dropped: the commands' steps run on
// it to give their figures without showing them.
class Unwritten final : public FieldAccess {
 public:
  explicit Unwritten(const FieldAccess& fields) : fields_(fields) {}
  std::span<const HoldingRow> HoldingRows() const override { return fields_.HoldingRows(); }
  std::optional<double> HoldingCost() const override { return fields_.HoldingCost(); }
  std::string ReadField(Field field) const override { return fields_.ReadField(field); }
  void WriteField(Field, const std::string&) override {}

 private:
  const FieldAccess& fields_;
};

}  // namespace

double BuyCostFactor(const FieldAccess& fields) {
  return FeeFactor(ReadRates(fields, kBuySide.commission, kBuySide.vat), true);
}
double SellNetFactor(const FieldAccess& fields) {
  return FeeFactor(ReadRates(fields, kSellSide.commission, kSellSide.vat), false);
}

void FindZero(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuySide);
  WriteSellPriceFor(fields, buyTotal, buyTotal);
  const double sellTotal = WriteTotal(fields, kSellSide);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindProfit(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuySide);
  const double sellTotal = WriteTotal(fields, kSellSide);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindSellPrice(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuySide);
  WriteSellPriceFor(fields, WantedProceeds(fields, buyTotal), buyTotal);
  WriteTotal(fields, kSellSide);
}

std::optional<std::string> AverageCostProfitText(const FieldAccess& fields) {
  try {
    const Extended sold = ReadNumber(fields, Field::SellUnit);
    const Extended bought = ReadNumber(fields, Field::BuyUnit);
    if (!(sold > 0 && sold < bought)) return std::nullopt;
    Unwritten unwritten(fields);
    const double buyTotal = WriteTotal(unwritten, kBuySide);
    const double sellTotal = WriteTotal(unwritten, kSellSide);
    return FormatTotal(Sub(sellTotal, Div(Mul(buyTotal, sold), bought)));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace tallymint
