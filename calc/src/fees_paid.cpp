#include "tallymint/fees_paid.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "failure_places.h"
#include "fee_steps.h"
#include "number_text.h"
#include "tallymint/text.h"

namespace tallymint {

namespace {

// One day's charges on its value, as TotalWithFees takes them, and the
// day's total before it is held as double.
struct DayFees {
  Extended commission = 0;
  Extended exchangeFee = 0;
  Extended vat = 0;
  Extended fees = 0;
  Extended total = 0;
};

DayFees FeesOnDay(const FeeSchedule& fees, Extended value, bool buying) {
  DayFees day;
  day.total = TotalWithFees(fees, value, buying);
  if (fees.HasFees()) {
    const Charges charges = ChargesOn(fees, value);
    day.commission = charges.commission;
    day.exchangeFee = charges.exchange;
    day.fees = charges.withVat;
  } else {
    // Charged through the fee factor alone: what it adds to the value
    // besides the commission at the rate is the VAT.
    day.commission = Mul(value, fees.commission);
    day.fees = buying ? Sub(day.total, value) : Sub(value, day.total);
  }
  day.vat = Sub(day.fees, Add(day.commission, day.exchangeFee));
  return day;
}

// A sum started from its first term rather than from 0, as a position's
// sums are, so that one term keeps the sign of a zero.
void AddTerm(Extended& sum, Extended term, bool first) { sum = first ? term : Add(sum, term); }

// Adds a day's figures to the side's.
void AddDay(SideFeesPaid& side, Extended value, const DayFees& day) {
  const bool first = side.days++ == 0;
  AddTerm(side.value, value, first);
  AddTerm(side.commission, day.commission, first);
  AddTerm(side.exchangeFee, day.exchangeFee, first);
  AddTerm(side.vat, day.vat, first);
  AddTerm(side.fees, day.fees, first);
}

// A figure as FormatTotal writes it, in satang; nothing for the exponent
// form, which has no satang to add.
std::optional<__int128> WrittenSatang(Extended figure) {
  const std::string text = detail::Ungrouped(FormatTotal(figure));
  const std::string& decimal = detail::DecimalSeparatorText();
  const auto point = text.find(decimal);
  if (point == std::string::npos || text.size() != point + decimal.size() + 2) return std::nullopt;
  const std::string digits = text.substr(0, point) + text.substr(point + decimal.size());
  const bool negative = digits.starts_with('-');
  __int128 satang = 0;
  for (const char c : std::string_view(digits).substr(negative ? 1 : 0)) {
    if (c < '0' || c > '9') return std::nullopt;
    satang = satang * 10 + (c - '0');
  }
  return negative ? -satang : satang;
}

bool PartsAddUp(const SideFeesPaid& side, bool buying) {
  const auto value = WrittenSatang(side.value);
  const auto commission = WrittenSatang(side.commission);
  const auto exchangeFee = WrittenSatang(side.exchangeFee);
  const auto vat = WrittenSatang(side.vat);
  const auto fees = WrittenSatang(side.fees);
  const auto net = WrittenSatang(side.net);
  if (!value || !commission || !exchangeFee || !vat || !fees || !net) return false;
  const __int128 netOfParts = buying ? *value + *fees : *value - *fees;
  return *commission + *exchangeFee + *vat == *fees && netOfParts == *net;
}

// One trade on a day of its own, read as the side's total reads it.
SideFeesPaid TradeFeesPaid(const FieldAccess& fields, const Side& side) {
  const Extended quantity = ReadNumber(fields, side.quantity);
  const Extended value = OverflowIn({side.quantity, side.price},
                                    [&] { return Mul(ReadNumber(fields, side.price), quantity); });
  const FeeSchedule fees = ReadFees(fields, side.commission, side.vat);
  SideFeesPaid paid;
  // The total first, so that a failure is the one the command raises.
  paid.net = HeldTotal(fees, value, side);
  AddDay(paid, value, FeesOnDay(fees, value, side.buying));
  return paid;
}

// The values of the holding's days of purchases, each the sum of its
// purchases in their order, read as a position reads them.
std::vector<Extended> PurchaseDayValues(std::span<const HoldingRow> rows) {
  std::vector<Extended> dayValues;
  bool sameDay = false;  // the purchase's day is that of the last one taken
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k == 0 || !rows[k].sameDayAsPrevious) sameDay = false;
    if (rows[k].kind != RowKind::Buy) continue;
    const Extended quantity = ParseNumber(rows[k].quantity);
    const Extended value = Mul(ParseNumber(rows[k].price), quantity);
    if (sameDay) {
      dayValues.back() = Add(dayValues.back(), value);
    } else {
      dayValues.push_back(value);
    }
    sameDay = true;
  }
  return dayValues;
}

SideFeesPaid HoldingFeesPaid(const FieldAccess& fields) {
  const std::vector<Extended> dayValues = PurchaseDayValues(fields.HoldingRows());
  const FeeSchedule fees = ReadFees(fields, kBuySide.commission, kBuySide.vat);
  SideFeesPaid paid;
  Extended total = 0;  // the sum of the days' totals: the position's cost before it is held
  for (const Extended value : dayValues) {
    const DayFees day = FeesOnDay(fees, value, true);
    AddTerm(total, day.total, paid.days == 0);
    AddDay(paid, value, day);
  }
  paid.net = HoldAsDouble(total);
  return paid;
}

}  // namespace

SideFeesPaid BuyFeesPaid(const FieldAccess& fields) {
  SideFeesPaid paid =
      fields.HoldingRows().empty() ? TradeFeesPaid(fields, kBuySide) : HoldingFeesPaid(fields);
  paid.partsAddUp = PartsAddUp(paid, true);
  return paid;
}

SideFeesPaid SellFeesPaid(const FieldAccess& fields) {
  SideFeesPaid paid = TradeFeesPaid(fields, kSellSide);
  paid.partsAddUp = PartsAddUp(paid, false);
  return paid;
}

FeesPaid FeesPaidOf(const FieldAccess& fields) {
  FeesPaid paid;
  paid.buy = BuyFeesPaid(fields);
  paid.sell = SellFeesPaid(fields);
  paid.roundTripFees = Add(paid.buy.fees, paid.sell.fees);
  const auto buyFees = WrittenSatang(paid.buy.fees);
  const auto sellFees = WrittenSatang(paid.sell.fees);
  const auto roundTrip = WrittenSatang(paid.roundTripFees);
  paid.roundTripAddsUp = buyFees && sellFees && roundTrip && *buyFees + *sellFees == *roundTrip;
  return paid;
}

}  // namespace tallymint
