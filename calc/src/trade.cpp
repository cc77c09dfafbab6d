#include "tallymint/trade.h"

#include "fee_steps.h"
#include "tallymint/percentage.h"
#include "tallymint/position.h"
#include "tallymint/text.h"

namespace tallymint {

namespace {

// The fields of one side of the trade, in the order they are read.
struct Side {
  Field unit;
  Field price;
  Field commission;
  Field vat;
  Field total;
  bool buying;
};

constexpr Side kBuy{Field::BuyUnit, Field::BuyPrice, Field::BuyCom,
                    Field::BuyTax,  Field::BuyTotal, true};
constexpr Side kSell{Field::SellUnit, Field::SellPrice, Field::SellCom,
                     Field::SellTax,  Field::SellTotal, false};

// Writes and returns what the purchase costs or the sale nets, fees
// included. The sale uses the price as its field shows it, so the total
// matches what the user sees.
double WriteTotal(FieldAccess& fields, const Side& side) {
  if (side.buying && fields.HoldingRows().size() >= 2) {
    // Each day of the position paid its own charges: its cost is what the
    // broker booked, not the charges on one purchase of its average.
    const double cost = Position(fields.HoldingRows(), fields).Cost();
    fields.WriteField(side.total, FormatTotal(cost));
    return cost;
  }
  const Extended quantity = ReadNumber(fields, side.unit);
  const Extended gross = Mul(ReadNumber(fields, side.price), quantity);
  const FeeSchedule fees = ReadFees(fields, side.commission, side.vat);
  const double held = HoldAsDouble(TotalWithFees(fees, gross, side.buying));
  fields.WriteField(side.total, FormatTotal(held));
  return held;
}

// Writes the price per share at which the sale nets the given proceeds.
void WriteSellPriceFor(FieldAccess& fields, Extended proceeds) {
  const Extended quantity = ReadNumber(fields, kSell.unit);
  const FeeSchedule fees = ReadFees(fields, kSell.commission, kSell.vat);
  const Extended price = SalePriceFor(fees, proceeds, quantity);
  fields.WriteField(kSell.price, FormatPrice(HoldAsDouble(price)));
}

void WriteProfit(FieldAccess& fields, double sellTotal, double buyTotal) {
  fields.WriteField(Field::Profit, FormatProfit(Sub(sellTotal, buyTotal)));
}

}  // namespace

double BuyCostFactor(const FieldAccess& fields) {
  return FeeFactor(ReadRates(fields, kBuy.commission, kBuy.vat), true);
}
double SellNetFactor(const FieldAccess& fields) {
  return FeeFactor(ReadRates(fields, kSell.commission, kSell.vat), false);
}

void FindZero(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuy);
  WriteSellPriceFor(fields, buyTotal);
  const double sellTotal = WriteTotal(fields, kSell);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindProfit(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuy);
  const double sellTotal = WriteTotal(fields, kSell);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindSellPrice(FieldAccess& fields) {
  const double buyTotal = WriteTotal(fields, kBuy);
  const WantedProfit wanted = ParseWantedProfit(fields.ReadField(Field::Profit));
  WriteSellPriceFor(fields, Add(WantedBaht(wanted, buyTotal), buyTotal));
  WriteTotal(fields, kSell);
}

}  // namespace tallymint
