#include "tallymint/trade.h"

#include "tallymint/text.h"

namespace tallymint {

namespace {

Extended ReadNumber(const FieldAccess& fields, Field field) {
  return ParseNumber(fields.ReadField(field));
}

// 1 +/- commission/100 x (1 + VAT/100), with the commission read (and
// checked) before the VAT field is touched.
double FeeFactor(const FieldAccess& fields, Field commissionField, Field vatField, bool buying) {
  const Extended commission = Div(ReadNumber(fields, commissionField), 100);
  const Extended vat = Add(Div(ReadNumber(fields, vatField), 100), 1);
  const Extended fee = Mul(vat, commission);
  return HoldAsDouble(buying ? Add(fee, 1) : Sub(1, fee));
}

// Writes and returns what the purchase costs, fees included.
double WriteBuyTotal(FieldAccess& fields) {
  const Extended quantity = ReadNumber(fields, Field::BuyUnit);
  const Extended gross = Mul(ReadNumber(fields, Field::BuyPrice), quantity);
  const double total = HoldAsDouble(Mul(gross, BuyCostFactor(fields)));
  fields.WriteField(Field::BuyTotal, FormatTotal(total));
  return total;
}

// Writes and returns the net proceeds at the sell price that the field
// shows, so the total matches what the user sees.
double WriteSellTotal(FieldAccess& fields) {
  const Extended quantity = ReadNumber(fields, Field::SellUnit);
  const Extended gross = Mul(ReadNumber(fields, Field::SellPrice), quantity);
  const double total = HoldAsDouble(Mul(gross, SellNetFactor(fields)));
  fields.WriteField(Field::SellTotal, FormatTotal(total));
  return total;
}

// Writes the price per share at which the sale nets the given proceeds.
void WriteSellPriceFor(FieldAccess& fields, Extended proceeds) {
  const Extended quantity = ReadNumber(fields, Field::SellUnit);
  const Extended divisor = Mul(SellNetFactor(fields), quantity);
  const double price = HoldAsDouble(Div(proceeds, divisor));
  fields.WriteField(Field::SellPrice, FormatPrice(price));
}

void WriteProfit(FieldAccess& fields, double sellTotal, double buyTotal) {
  fields.WriteField(Field::Profit, FormatProfit(Sub(sellTotal, buyTotal)));
}

}  // namespace

double BuyCostFactor(const FieldAccess& fields) {
  return FeeFactor(fields, Field::BuyCom, Field::BuyTax, true);
}

double SellNetFactor(const FieldAccess& fields) {
  return FeeFactor(fields, Field::SellCom, Field::SellTax, false);
}

void FindZero(FieldAccess& fields) {
  const double buyTotal = WriteBuyTotal(fields);
  WriteSellPriceFor(fields, buyTotal);
  const double sellTotal = WriteSellTotal(fields);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindProfit(FieldAccess& fields) {
  const double buyTotal = WriteBuyTotal(fields);
  const double sellTotal = WriteSellTotal(fields);
  WriteProfit(fields, sellTotal, buyTotal);
}

void FindSellPrice(FieldAccess& fields) {
  const double buyTotal = WriteBuyTotal(fields);
  const Extended wantedProfit = ReadNumber(fields, Field::Profit);
  WriteSellPriceFor(fields, Add(wantedProfit, buyTotal));
  WriteSellTotal(fields);
}

}  // namespace tallymint
