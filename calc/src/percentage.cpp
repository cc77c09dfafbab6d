#include "tallymint/percentage.h"

#include <cmath>

#include "number_text.h"
#include "tallymint/number.h"
#include "tallymint/text.h"

namespace tallymint {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

}  // namespace

WantedProfit ParseWantedProfit(std::string_view text) {
  std::string_view number = WithoutTrailingBlanks(text);
  if (!number.ends_with('%')) return {ParseNumber(text), false};
  number.remove_suffix(1);
  try {
    return {ParseNumber(number), true};
  } catch (const EConvertError&) {
    // The message names the whole text as typed, "%" and all; whether it is
    // grouped is a matter of the number before the "%".
    detail::ThrowNotANumber(text, number);
  }
}

Extended WantedBaht(const WantedProfit& wanted, Extended buyTotal) {
  if (!wanted.isPercentage) return wanted.typed;
  // Of the outlay's size, as the label beside the profit reads a profit: a
  // negative quantity's total does not turn a wanted gain into a loss.
  return Mul(std::fabs(buyTotal), Div(wanted.typed, 100));
}

std::string ProfitPercentText(std::string_view profit, std::string_view buyTotal) {
  try {
    const WantedProfit wanted = ParseWantedProfit(profit);
    if (wanted.isPercentage) return FormatProfit(wanted.typed) + " %";
    const Extended total = ParseNumber(detail::Ungrouped(buyTotal));
    if (total == 0) return std::string(kNoPercentage);
    // Of what the purchase cost, a sum that a negative quantity makes
    // negative: the profit's sign alone says gain or loss.
    const Extended share = Mul(Div(wanted.typed, std::fabs(total)), 100);
    return FormatProfit(share) + " %";
  } catch (const Failure&) {
    return std::string(kNoPercentage);
  }
}

std::optional<std::string> WantedProfitAmountText(std::string_view profit,
                                                  std::string_view buyTotal) {
  try {
    const WantedProfit wanted = ParseWantedProfit(profit);
    if (!wanted.isPercentage) return std::nullopt;
    return FormatTotal(WantedBaht(wanted, ParseNumber(detail::Ungrouped(buyTotal))));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace tallymint
