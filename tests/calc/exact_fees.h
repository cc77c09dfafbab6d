// The charges as brokers state them, in exact fractions, written apart from
// the engine, and the checks that hold the engine's texts against them. The
// fee, position and holding tests all measure the engine by this model.
#pragma once

#include <string>
#include <string_view>

#include <gmpxx.h>
#include <gtest/gtest.h>

namespace tallymint::testing {

// An exact fraction.
using Fraction = mpq_class;

// A plain decimal text as the fraction it writes: an optional '-', digits,
// an optional '.' and digits.
Fraction Decimal(std::string_view text);
// An exact fraction from a numerator and denominator, in lowest terms.
Fraction Exact(long numerator, long denominator);
// A text the engine wrote, as the exact decimal it shows (thousands
// separators dropped); an exponent fails the test.
Fraction Shown(std::string text);
// A fraction to read in a message.
std::string Approximately(const Fraction& value);

// What a broker and the exchange charge one account, as brokers state it.
struct Schedule {
  Fraction commissionPercent;
  Fraction vatPercent;
  Fraction minimum;  // baht before VAT, per day with a trade; none at 0 or below
  Fraction exchangePercent;

  Fraction Vat() const { return Fraction(1) + vatPercent / 100; }
  Fraction Rate() const { return commissionPercent / 100; }
  Fraction Exchange() const { return exchangePercent / 100; }
  // Per baht of value, every charge but the minimum.
  Fraction RateShare() const { return (Rate() + Exchange()) * Vat(); }
};

// Commission at the rate, raised to the minimum when the trade has a value;
// the exchange's fees on top; VAT on both.
Fraction ChargesOn(const Schedule& s, const Fraction& value);
Fraction BuyTotal(const Schedule& s, const Fraction& value);
Fraction SaleTotal(const Schedule& s, const Fraction& value);

// The sale's value whose total is the target: on the rate's line where that
// value pays at least the minimum, else on the minimum's line. A wanted
// loss smaller than the minimum and its VAT is netted by a small sale on the
// minimum's line; a larger one, or none, by no positive value, and the
// rate's line answers. The caller checks that the value found does give the
// target.
Fraction SaleValueFor(const Schedule& s, const Fraction& target);

// A non-negative fraction written with this many decimals, rounded down.
std::string DecimalText(const Fraction& value, int places);

// The least price on the exchange's tick table at or above the break-even
// (the sale's value whose total is the cost, per share) at which a sale of
// the quantity nets the cost or more, with two decimals: "22.50".
std::string TradableBreakEven(const Schedule& sell, const Fraction& cost, const Fraction& quantity);

// Totals and profits agree to the satang: the text is the exact value
// rounded to two decimals, or, within a few parts in 10^15 of a half satang,
// either neighbour.
::testing::AssertionResult ToTheSatang(const std::string& text, const Fraction& exact);
// A price agrees within one unit of its 15th significant digit.
::testing::AssertionResult To15Digits(const std::string& text, const Fraction& exact);
// The same for the engine's figures, as it writes them.
::testing::AssertionResult ToTheSatang(double total, const Fraction& exact);
::testing::AssertionResult To15Digits(double price, const Fraction& exact);

}  // namespace tallymint::testing
