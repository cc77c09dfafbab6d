#include "fee_steps.h"

#include <cmath>
#include <limits>

#include "failure_places.h"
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

// The sale's value on the minimum's line: what is left of the target once
// the minimum and its VAT are paid, over what the exchange's fees leave.
Extended MinimumLineValue(const FeeSchedule& fees, Extended target) {
  const Extended fixedCharge = Mul(fees.minimum, fees.vatFactor);
  return DivideBy(Add(target, fixedCharge), Sub(1, Mul(fees.exchange, fees.vatFactor)),
                  FailureCause::ChargesTakeAll, {Field::SellTax, Field::MarketFee});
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
  const Extended atRate = DivideBy(target, Sub(1, rateShare), FailureCause::ChargesTakeAll,
                                   {Field::SellCom, Field::SellTax, Field::MarketFee});
  const bool belowMinimum =
      fees.minimum > 0 && atRate > 0 && Mul(atRate, fees.commission) < fees.minimum;
  if (!belowMinimum && !IsLossWithinMinimum(fees, target, atRate)) return atRate;
  return MinimumLineValue(fees, target);
}

}  // namespace

Extended ReadNumber(const FieldAccess& fields, Field field) {
  return ReadAs(fields, field, ParseNumber);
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
  const Side& side = buying ? kBuySide : kSellSide;
  return OverflowIn({side.commission, side.vat}, [&] {
    const Extended fee = Mul(fees.vatFactor, fees.commission);
    return HoldAsDouble(buying ? Add(fee, 1) : Sub(1, fee));
  });
}

Charges ChargesOn(const FeeSchedule& fees, Extended value) {
  Charges charges;
  charges.commission = Commission(fees, value);
  charges.exchange = Mul(value, fees.exchange);
  charges.withVat = Mul(Add(charges.commission, charges.exchange), fees.vatFactor);
  return charges;
}

Extended TotalWithFees(const FeeSchedule& fees, Extended value, bool buying) {
  if (!fees.HasFees()) return Mul(value, FeeFactor(fees, buying));
  const Extended paid = ChargesOn(fees, value).withVat;
  return buying ? Add(value, paid) : Sub(value, paid);
}

double HeldTotal(const FeeSchedule& fees, Extended value, const Side& side) {
  try {
    return HoldAsDouble(TotalWithFees(fees, value, side.buying));
  } catch (EOverflow& overflow) {
    if (overflow.Cause() != FailureCause::Unknown) throw;
    if (std::fabs(value) > std::numeric_limits<double>::max()) {
      overflow.Locate(FailureCause::TooLarge, {side.quantity, side.price});
    } else if (fees.HasFees()) {
      overflow.Locate(FailureCause::TooLarge, {side.quantity, side.price, side.commission, side.vat,
                                               Field::MinCom, Field::MarketFee});
    } else {
      overflow.Locate(FailureCause::TooLarge,
                      {side.quantity, side.price, side.commission, side.vat});
    }
    throw;
  }
}

Extended SalePriceFor(const FeeSchedule& fees, Extended proceeds, Extended quantity) {
  if (!fees.HasFees()) {
    const double factor = FeeFactor(fees, false);
    const Extended divisor = Mul(factor, quantity);
    // Where both are 0 the quantity, read first, is named; where neither
    // is, their product fell below the range and no field is to blame.
    if (quantity == 0) return DivideBy(proceeds, divisor, FailureCause::ZeroQuantity, {});
    if (factor == 0) {
      return DivideBy(proceeds, divisor, FailureCause::ChargesTakeAll,
                      {Field::SellCom, Field::SellTax});
    }
    return Div(proceeds, divisor);
  }
  return DivideBy(SaleValueFor(fees, proceeds), quantity, FailureCause::ZeroQuantity, {});
}

}  // namespace tallymint
