#include "tallymint/trade.h"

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

Extended ReadNumber(const FieldAccess& fields, Field field) {
  return ParseNumber(fields.ReadField(field));
}

// 1 +/- commission/100 x (1 + VAT/100), with the commission read (and
// checked) before the VAT field is touched.
double FeeFactor(const FieldAccess& fields, const Side& side) {
  const Extended commission = Div(ReadNumber(fields, side.commission), 100);
  const Extended vat = Add(Div(ReadNumber(fields, side.vat), 100), 1);
  const Extended fee = Mul(vat, commission);
  return HoldAsDouble(side.buying ? Add(fee, 1) : Sub(1, fee));
}

// Writes and returns what the purchase costs or the sale nets, fees
// included. The sale uses the price as its field shows it, so the total
// matches what the user sees.
double WriteTotal(FieldAccess& fields, const Side& side) {
  const Extended quantity = ReadNumber(fields, side.unit);
  const Extended gross = Mul(ReadNumber(fields, side.price), quantity);
  const double total = HoldAsDouble(Mul(gross, FeeFactor(fields, side)));
  fields.WriteField(side.total, FormatTotal(total));
  return total;
}

// Writes the price per share at which the sale nets the given proceeds.
void WriteSellPriceFor(FieldAccess& fields, Extended proceeds) {
  const Extended quantity = ReadNumber(fields, kSell.unit);
  const Extended divisor = Mul(FeeFactor(fields, kSell), quantity);
  const double price = HoldAsDouble(Div(proceeds, divisor));
  fields.WriteField(kSell.price, FormatPrice(price));
}

void WriteProfit(FieldAccess& fields, double sellTotal, double buyTotal) {
  fields.WriteField(Field::Profit, FormatProfit(Sub(sellTotal, buyTotal)));
}

}  // namespace

double BuyCostFactor(const FieldAccess& fields) { return FeeFactor(fields, kBuy); }
double SellNetFactor(const FieldAccess& fields) { return FeeFactor(fields, kSell); }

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
  const Extended wantedProfit = ReadNumber(fields, Field::Profit);
  WriteSellPriceFor(fields, Add(wantedProfit, buyTotal));
  WriteTotal(fields, kSell);
}

}  // namespace tallymint
