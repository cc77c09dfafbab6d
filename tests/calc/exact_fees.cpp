/*
 * An exact model of broker charges in GMP fractions, kept apart from the engine. Decimal and Exact
 * build fractions, and ChargesOn feeds both BuyTotal and SaleTotal. SaleValueFor solves SaleTotal
 * backwards for a target total. TradableBreakEven rounds that value per share up onto the tick
 * table and steps on until the sale covers the cost. Shown reads an engine text back as a
 * fraction, for the ToTheSatang and To15Digits tolerances.
 */
#include "exact_fees.h"

#include <string>

#include "tallymint/text.h"

namespace tallymint::testing {

Fraction Decimal(std::string_view text) {
  std::string digits;
  std::string scale = "1";
  bool after = false;
  // Each digit after the point adds a zero to the denominator: "12.34" becomes "1234/100", or
  // 617/50. A leading '-' stays with the digits.
  for (const char c : text) {
    if (c == '.') {
      after = true;
    } else {
      digits += c;
      if (after) scale += '0';
    }
  }
  Fraction value(digits + "/" + scale, 10);
  // GMP leaves a fraction read from text unreduced, and its arithmetic and comparisons expect
  // lowest terms.
  value.canonicalize();
  return value;
}

Fraction ChargesOn(const Schedule& s, const Fraction& value) {
  Fraction commission = value * s.commissionPercent / 100;
  if (s.minimum > 0 && value > 0 && commission < s.minimum) commission = s.minimum;
  // For example: a value of 100,000 at 0.15 %, minimum 50, fee 0.007 % and VAT 7 % gives (150 + 7)
  // x 1.07 = 167.99.
  return (commission + value * s.exchangePercent / 100) * (Fraction(1) + s.vatPercent / 100);
}

Fraction BuyTotal(const Schedule& s, const Fraction& value) { return value + ChargesOn(s, value); }

Fraction SaleTotal(const Schedule& s, const Fraction& value) { return value - ChargesOn(s, value); }

Fraction SaleValueFor(const Schedule& s, const Fraction& target) {
  const Fraction vatFactor = Fraction(1) + s.vatPercent / 100;
  // Solves total = v - v x RateShare for v, assuming the commission is at the rate.
  const Fraction atRate =
      target / (Fraction(1) - (s.commissionPercent + s.exchangePercent) / 100 * vatFactor);
  // Solves total = v - (minimum + v x exchange) x VAT for v, assuming the minimum is paid.
  const Fraction onMinimum =
      (target + s.minimum * vatFactor) / (Fraction(1) - s.exchangePercent / 100 * vatFactor);
  if (s.minimum <= 0) return atRate;
  const bool paysMinimum = onMinimum * s.commissionPercent / 100 < s.minimum;
  // A positive value whose rate commission falls below the minimum would really pay the minimum,
  // so the minimum's line answers.
  if (atRate > 0 && atRate * s.commissionPercent / 100 < s.minimum) return onMinimum;
  if (atRate <= 0 && target < 0 && onMinimum > 0 && paysMinimum) return onMinimum;
  return atRate;
}

std::string DecimalText(const Fraction& value, int places) {
  mpz_class scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  // mpz division truncates. For 1/3 at 2 places: 100/3 = 33, padded to "033", which gives "0.33".
  const mpz_class scaled = value.get_num() * scale / value.get_den();
  std::string digits = scaled.get_str();
  if (digits.size() <= static_cast<std::size_t>(places))
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
  return digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
}

namespace {

// The exchange's table, in satang: below each bound the step beside it.
Fraction StepAt(const Fraction& price) {
  const struct {
    long from;
    long step;
  } bands[] = {{0, 1},     {200, 2},    {500, 5},     {1000, 10},
               {2500, 25}, {10000, 50}, {20000, 100}, {40000, 200}};
  long step = 1;
  // The last band whose bound the price in satang reaches sets the step: 22.50 is 2250 satang,
  // which gives 10 satang, or 1/10 baht.
  for (const auto& band : bands)
    if (price * 100 >= band.from) step = band.step;
  return Exact(step, 100);
}

}  // namespace

std::string TradableBreakEven(const Schedule& sell, const Fraction& cost,
                              const Fraction& quantity) {
  const Fraction breakEven = SaleValueFor(sell, cost) / quantity;
  const Fraction step = StepAt(breakEven);
  // A ceiling division of breakEven by step, worked on numerators and denominators, to land on the
  // first tick at or above it.
  const mpz_class steps =
      (breakEven.get_num() * step.get_den() + breakEven.get_den() * step.get_num() - 1) /
      (breakEven.get_den() * step.get_num());
  Fraction price = Fraction(steps) * step;
  while (SaleTotal(sell, price * quantity) < cost) price += StepAt(price);
  return DecimalText(price, 2);
}

Fraction Shown(std::string text) {
  std::erase(text, ',');
  const auto e = text.find('E');
  if (e == std::string::npos) return Decimal(text);
  ADD_FAILURE() << "an exponent in an ordinary figure: " << text;
  return {};
}

Fraction Exact(long numerator, long denominator) {
  Fraction value(numerator, denominator);
  value.canonicalize();
  return value;
}

std::string Approximately(const Fraction& value) { return std::to_string(value.get_d()); }

::testing::AssertionResult ToTheSatang(const std::string& text, const Fraction& exact) {
  const Fraction off = abs(Shown(text) - exact);
  // The base tolerance is half a satang (1/200), widened by 4 parts in 10^15 of the value.
  const Fraction slack = abs(exact) * Exact(4, 1'000'000'000'000'000);
  if (off <= Exact(1, 200) + slack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << text << " is not " << Approximately(exact) << " to the satang";
}

::testing::AssertionResult To15Digits(const std::string& text, const Fraction& exact) {
  Fraction unit = Exact(1, 100'000'000'000'000);  // of a value from 1 up to 10
  // The unit follows the value's magnitude: for 22.5 it becomes 10^-13, one unit in the 15th
  // significant digit.
  for (Fraction top = 10; abs(exact) >= top; top *= 10) unit *= 10;
  for (Fraction bottom = 1; abs(exact) < bottom && exact != 0; bottom /= 10) unit /= 10;
  if (abs(Shown(text) - exact) <= unit) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << text << " is not " << Approximately(exact) << " to 15 digits";
}

::testing::AssertionResult ToTheSatang(double total, const Fraction& exact) {
  return ToTheSatang(FormatTotal(total), exact);
}

::testing::AssertionResult To15Digits(double price, const Fraction& exact) {
  return To15Digits(FormatPrice(price), exact);
}

}  // namespace tallymint::testing
