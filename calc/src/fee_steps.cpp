#include "fee_steps.h"

#include "tallymint/text.h"

namespace tallymint {

namespace {

// The commission at the rate, raised to the minimum on a trade that has a
// value.
Extended Commission(const FeeSchedule& fees, Extended value) {
  const Extended atRate = Mul(value, fees.commission);
  const bool raised = fees.minimum > 0 && value > 0 && atRate < fees.minimum;
  return raised ? fees.minimum : atRate;
}

// Commission and exchange fees on a trade value, with VAT on both.
Extended ChargesOn(const FeeSchedule& fees, Extended value) {
  const Extended beforeVat = Add(Commission(fees, value), Mul(value, fees.exchange));
  return Mul(beforeVat, fees.vatFactor);
}

// The sale's value on the minimum's line: what is left of the target once
// the minimum and its VAT are paid, over what the exchange's fees leave.
Extended MinimumLineValue(const FeeSchedule& fees, Extended target) {
  const Extended fixedCharge = Mul(fees.minimum, fees.vatFactor);
  return Div(Add(target, fixedCharge), Sub(1, Mul(fees.exchange, fees.vatFactor)));
}

// A wanted loss smaller than the minimum and its VAT: a sale of some small
// positive value nets it, on the minimum's line, where the rate's line
// answers with a negative value. A sale of no value pays no minimum, so
// proceeds of exactly 0 keep the value 0, and a loss that even the smallest
// sale cannot reach keeps the rate's line.
bool IsLossWithinMinimum(const FeeSchedule& fees, Extended target, Extended atRate) {
  if (fees.minimum <= 0 || atRate > 0 || !(target < 0)) return false;
  const Extended left = Sub(1, Mul(fees.exchange, fees.vatFactor));
  if (!(left > 0) || !(Add(target, Mul(fees.minimum, fees.vatFactor)) > 0)) return false;
  return Mul(MinimumLineValue(fees, target), fees.commission) < fees.minimum;
}

// The sale's value whose total, after fees, is the target. That total rises
// in a straight line on each side of the value at which the commission at
// the rate reaches the minimum: the rate's line holds unless its value would
// pay less than the minimum, and then the minimum's line.
Extended SaleValueFor(const FeeSchedule& fees, Extended target) {
  const Extended rateShare = Mul(Add(fees.commission, fees.exchange), fees.vatFactor);
  const Extended atRate = Div(target, Sub(1, rateShare));
  const bool belowMinimum =
      fees.minimum > 0 && atRate > 0 && Mul(atRate, fees.commission) < fees.minimum;
  if (!belowMinimum && !IsLossWithinMinimum(fees, target, atRate)) return atRate;
  return MinimumLineValue(fees, target);
}

}  // namespace

Extended ReadNumber(const FieldAccess& fields, Field field) {
  return ParseNumber(fields.ReadField(field));
}

FeeSchedule ReadRates(const FieldAccess& fields, Field commission, Field vat) {
  FeeSchedule fees;
  fees.commission = Div(ReadNumber(fields, commission), 100);
  fees.vatFactor = Add(Div(ReadNumber(fields, vat), 100), 1);
  return fees;
}

FeeSchedule ReadFees(const FieldAccess& fields, Field commission, Field vat) {
  FeeSchedule fees = ReadRates(fields, commission, vat);
  fees.minimum = ReadNumber(fields, Field::MinCom);
  fees.exchange = Div(ReadNumber(fields, Field::MarketFee), 100);
  return fees;
}

double FeeFactor(const FeeSchedule& fees, bool buying) {
  const Extended fee = Mul(fees.vatFactor, fees.commission);
  return HoldAsDouble(buying ? Add(fee, 1) : Sub(1, fee));
}

Extended TotalWithFees(const FeeSchedule& fees, Extended value, bool buying) {
  if (!fees.HasFees()) return Mul(value, FeeFactor(fees, buying));
  const Extended paid = ChargesOn(fees, value);
  return buying ? Add(value, paid) : Sub(value, paid);
}

Extended SalePriceFor(const FeeSchedule& fees, Extended proceeds, Extended quantity) {
  if (!fees.HasFees()) return Div(proceeds, Mul(FeeFactor(fees, false), quantity));
  return Div(SaleValueFor(fees, proceeds), quantity);
}

}  // namespace tallymint
