#include "tallymint/trade.h"

#include "tallymint/percentage.h"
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

// What one side pays besides the trade value.
struct Charges {
  Extended commission = 0;  // the rate as a fraction: % / 100
  Extended vat = 1;         // 1 + VAT/100
  Extended minimum = 0;     // the commission's floor in baht; none at 0 or below
  Extended exchange = 0;    // the exchange's fees as a fraction of the value

  // Without a minimum or exchange fees a side is charged through its fee
  // factor alone, exactly as before these fees existed.
  bool HasFees() const { return minimum > 0 || exchange != 0; }
};

// The commission, checked, before the VAT field is touched.
Charges ReadRates(const FieldAccess& fields, const Side& side) {
  Charges charges;
  charges.commission = Div(ReadNumber(fields, side.commission), 100);
  charges.vat = Add(Div(ReadNumber(fields, side.vat), 100), 1);
  return charges;
}

// The side's rates, then the broker's minimum and the exchange's fees, which
// both sides share: one broker, one exchange.
Charges ReadCharges(const FieldAccess& fields, const Side& side) {
  Charges charges = ReadRates(fields, side);
  charges.minimum = ReadNumber(fields, Field::MinCom);
  charges.exchange = Div(ReadNumber(fields, Field::MarketFee), 100);
  return charges;
}

// 1 +/- commission/100 x (1 + VAT/100).
double FeeFactor(const Charges& charges, bool buying) {
  const Extended fee = Mul(charges.vat, charges.commission);
  return HoldAsDouble(buying ? Add(fee, 1) : Sub(1, fee));
}

// The commission at the rate, raised to the minimum on a trade that has a
// value.
Extended Commission(const Charges& charges, Extended gross) {
  const Extended atRate = Mul(gross, charges.commission);
  const bool raised = charges.minimum > 0 && gross > 0 && atRate < charges.minimum;
  return raised ? charges.minimum : atRate;
}

// Commission and exchange fees on a trade value, with VAT on both.
Extended ChargesOn(const Charges& charges, Extended gross) {
  const Extended beforeVat = Add(Commission(charges, gross), Mul(gross, charges.exchange));
  return Mul(beforeVat, charges.vat);
}

// Writes and returns what the purchase costs or the sale nets, fees
// included. The sale uses the price as its field shows it, so the total
// matches what the user sees.
double WriteTotal(FieldAccess& fields, const Side& side) {
  const Extended quantity = ReadNumber(fields, side.unit);
  const Extended gross = Mul(ReadNumber(fields, side.price), quantity);
  const Charges charges = ReadCharges(fields, side);
  Extended total = 0;
  if (!charges.HasFees()) {
    total = Mul(gross, FeeFactor(charges, side.buying));
  } else {
    const Extended paid = ChargesOn(charges, gross);
    total = side.buying ? Add(gross, paid) : Sub(gross, paid);
  }
  const double held = HoldAsDouble(total);
  fields.WriteField(side.total, FormatTotal(held));
  return held;
}

// The sale's value on the minimum's line: what is left of the target once
// the minimum and its VAT are paid, over what the exchange's fees leave.
Extended MinimumLineValue(const Charges& charges, Extended target) {
  const Extended fixedCharge = Mul(charges.minimum, charges.vat);
  return Div(Add(target, fixedCharge), Sub(1, Mul(charges.exchange, charges.vat)));
}

// A wanted loss smaller than the minimum and its VAT: a sale of some small
// positive value nets it, on the minimum's line, where the rate's line
// answers with a negative value. A sale of no value pays no minimum, so
// proceeds of exactly 0 keep the value 0, and a loss that even the smallest
// sale cannot reach keeps the rate's line.
bool IsLossWithinMinimum(const Charges& charges, Extended target, Extended atRate) {
  if (charges.minimum <= 0 || atRate > 0 || !(target < 0)) return false;
  const Extended left = Sub(1, Mul(charges.exchange, charges.vat));
  if (!(left > 0) || !(Add(target, Mul(charges.minimum, charges.vat)) > 0)) return false;
  return Mul(MinimumLineValue(charges, target), charges.commission) < charges.minimum;
}

// The sale's value whose total, after charges, is the target. That total
// rises in a straight line on each side of the value at which the
// commission at the rate reaches the minimum: the rate's line holds unless
// its value would pay less than the minimum, and then the minimum's line.
Extended SaleValueFor(const Charges& charges, Extended target) {
  const Extended rateShare = Mul(Add(charges.commission, charges.exchange), charges.vat);
  const Extended atRate = Div(target, Sub(1, rateShare));
  const bool belowMinimum =
      charges.minimum > 0 && atRate > 0 && Mul(atRate, charges.commission) < charges.minimum;
  if (!belowMinimum && !IsLossWithinMinimum(charges, target, atRate)) return atRate;
  return MinimumLineValue(charges, target);
}

// Writes the price per share at which the sale nets the given proceeds.
void WriteSellPriceFor(FieldAccess& fields, Extended proceeds) {
  const Extended quantity = ReadNumber(fields, kSell.unit);
  const Charges charges = ReadCharges(fields, kSell);
  Extended price = 0;
  if (!charges.HasFees()) {
    price = Div(proceeds, Mul(FeeFactor(charges, false), quantity));
  } else {
    price = Div(SaleValueFor(charges, proceeds), quantity);
  }
  fields.WriteField(kSell.price, FormatPrice(HoldAsDouble(price)));
}

void WriteProfit(FieldAccess& fields, double sellTotal, double buyTotal) {
  fields.WriteField(Field::Profit, FormatProfit(Sub(sellTotal, buyTotal)));
}

}  // namespace

double BuyCostFactor(const FieldAccess& fields) { return FeeFactor(ReadRates(fields, kBuy), true); }
double SellNetFactor(const FieldAccess& fields) {
  return FeeFactor(ReadRates(fields, kSell), false);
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
  const Extended wantedProfit =
      wanted.ofBuyTotal ? Mul(buyTotal, Div(wanted.amount, 100)) : wanted.amount;
  WriteSellPriceFor(fields, Add(wantedProfit, buyTotal));
  WriteTotal(fields, kSell);
}

}  // namespace tallymint
