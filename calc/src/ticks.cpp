#include "tallymint/ticks.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "number_text.h"
#include "tallymint/trade.h"

namespace tallymint {

namespace {

using Satang = std::int64_t;

struct Band {
  Satang from;
  Satang step;
};

// The exchange's table, lowest band first; each band runs up to the next.
constexpr std::array<Band, 8> kBands = {{
    {0, 1},         // below 2 baht: 0.01
    {200, 2},       // 2 up to 5: 0.02
    {500, 5},       // 5 up to 10: 0.05
    {1'000, 10},    // 10 up to 25: 0.10
    {2'500, 25},    // 25 up to 100: 0.25
    {10'000, 50},   // 100 up to 200: 0.50
    {20'000, 100},  // 200 up to 400: 1.00
    {40'000, 200},  // 400 and up: 2.00
}};

// The step of the band that holds every price from `satang` up to the next
// satang; the boundaries are whole satang, so that band is the one of
// `satang` itself.
Satang StepAt(Satang satang) {
  Satang step = kBands.front().step;
  for (const Band& band : kBands) {
    if (satang >= band.from) step = band.step;
  }
  return step;
}

// A positive price as whole satang rounded down, and whether the exact
// value lies above that.
struct ExactPrice {
  Satang satang = 0;
  bool belowSatang = false;  // some nonzero digit lies below the satang
};

// The mantissa's digits as one digit string, without its leading zeros.
class DigitString {
 public:
  explicit DigitString(const detail::NumberText& number)
      : integer_(number.integerDigits), fraction_(number.fractionDigits) {
    while (first_ < Size() && At(first_) == '0') ++first_;
  }
  std::int64_t Significant() const { return static_cast<std::int64_t>(Size() - first_); }
  // The i-th significant digit.
  int Digit(std::int64_t i) const { return At(first_ + static_cast<std::size_t>(i)) - '0'; }

 private:
  std::size_t Size() const { return integer_.size() + fraction_.size(); }
  char At(std::size_t i) const {
    return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
  }
  std::string_view integer_;
  std::string_view fraction_;
  std::size_t first_ = 0;
};

// The exact value of a price text; nullopt when it is not a number (for
// ParseNumber either), not above 0, or above the largest price served.
std::optional<ExactPrice> ReadExactPrice(std::string_view text) {
  const std::optional<detail::NumberText> number = detail::ScanNumber(text);
  // A text that the commands reject, for its value beyond their range, is no
  // price either.
  if (!number || !detail::ValueOf(*number)) return std::nullopt;
  const DigitString digits(*number);
  const std::int64_t significant = digits.Significant();
  if (number->negative || significant == 0) return std::nullopt;

  // The digits D times 10^shift are the price in satang.
  const std::int64_t shift =
      std::int64_t{number->exponent} - static_cast<std::int64_t>(number->fractionDigits.size()) + 2;
  const std::int64_t wholeDigits = significant + shift;  // digits of the whole satang
  constexpr std::int64_t kMostWholeDigits = 9;           // the largest price has 9
  if (wholeDigits > kMostWholeDigits) return std::nullopt;

  ExactPrice price;
  for (std::int64_t i = 0; i < wholeDigits; ++i) {
    price.satang = price.satang * 10 + (i < significant ? digits.Digit(i) : 0);
  }
  for (std::int64_t i = std::max<std::int64_t>(wholeDigits, 0);
       i < significant && !price.belowSatang; ++i) {
    price.belowSatang = digits.Digit(i) != 0;
  }
  if (price.satang > kLargestTickedSatang ||
      (price.satang == kLargestTickedSatang && price.belowSatang)) {
    return std::nullopt;
  }
  return price;
}

bool OnTick(const ExactPrice& price) {
  return !price.belowSatang && price.satang % StepAt(price.satang) == 0;
}

// The lowest tradable price at or above the price. A band's boundary is a
// multiple of its own step, so rounding up never passes beyond it.
Satang TickAtOrAbove(const ExactPrice& price) {
  if (OnTick(price)) return price.satang;
  const Satang step = StepAt(price.satang);
  return (price.satang / step + 1) * step;
}

// "12.34" with the current decimal separator.
std::string FormatSatang(Satang satang) {
  std::string cents = std::to_string(satang % 100);
  if (cents.size() < 2) cents.insert(0, 1, '0');
  return std::to_string(satang / 100) + detail::DecimalSeparatorText() + cents;
}

// The fields as they are, with one price typed into EditSellPrice; what a
// command writes is kept here, never passed on.
class PriceTypedIn final : public FieldAccess {
 public:
  PriceTypedIn(const FieldAccess& fields, const std::string& price) : fields_(fields) {
    Written(Field::SellPrice) = price;
  }
  std::string ReadField(Field field) const override {
    const std::optional<std::string>& written = written_[Index(field)];
    return written ? *written : fields_.ReadField(field);
  }
  void WriteField(Field field, const std::string& text) override { Written(field) = text; }
  std::span<const HoldingRow> HoldingRows() const override { return fields_.HoldingRows(); }
  std::optional<double> HoldingCost() const override { return fields_.HoldingCost(); }

 private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::optional<std::string>& Written(Field field) { return written_[Index(field)]; }

  const FieldAccess& fields_;
  std::array<std::optional<std::string>, kAllFields.size()> written_;
};

// What the profit command writes to EditProfit with this price typed; ""
// where the command fails.
std::string ProfitAt(const FieldAccess& fields, const std::string& price) {
  PriceTypedIn typed(fields, price);
  try {
    FindProfit(typed);
  } catch (const Failure&) {
    return {};
  }
  return typed.ReadField(Field::Profit);
}

}  // namespace

std::optional<SellPriceTicks> TicksOfSellPrice(const FieldAccess& fields) {
  try {
    const std::optional<ExactPrice> price = ReadExactPrice(fields.ReadField(Field::SellPrice));
    if (!price) return std::nullopt;
    SellPriceTicks ticks;
    ticks.step = FormatSatang(StepAt(price->satang));
    ticks.onTick = OnTick(*price);
    Satang rung = TickAtOrAbove(*price);
    // The ladder ends at the largest price served; the rungs past it stay
    // empty.
    for (TradablePrice& row : ticks.ladder) {
      if (rung > kLargestTickedSatang) break;
      row.price = FormatSatang(rung);
      row.profit = ProfitAt(fields, row.price);
      rung += StepAt(rung);
    }
    return ticks;
  } catch (const std::bad_alloc&) {
    // Running out of memory: the panel then shows nothing. Anything else is a
    // fault, which the tests must see.
    return std::nullopt;
  }
}

std::optional<bool> IsTradablePrice(std::string_view priceText) {
  try {
    const std::optional<ExactPrice> price = ReadExactPrice(priceText);
    if (!price) return std::nullopt;
    return OnTick(*price);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace tallymint
