// The profit as a percentage of what the purchase cost: shown from the two
// figures that the window shows, so that it always agrees with them, and
// typed as the profit that the sell price command is to make.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tallymint/number.h"

namespace tallymint {

// A wanted profit as EditProfit holds it: baht, or, when the text ends in
// "%" (blanks allowed around it), that percentage of the buy total's size.
struct WantedProfit {
  Extended typed = 0;  // the number typed: baht, or per cent of |buy total|
  bool isPercentage = false;
};

// Reads a profit text: a number, or a number followed by "%" ("5%",
// " -3 % "). Raises EConvertError naming the whole text when it is neither.
WantedProfit ParseWantedProfit(std::string_view text);

// The wanted profit in baht: as typed, or that percentage of the buy
// total's size, |buy total| x (percent / 100) in extended.
Extended WantedBaht(const WantedProfit& wanted, Extended buyTotal);

// What a dash shows where there is no percentage.
inline constexpr std::string_view kNoPercentage = "\u2013";

// The profit text (as EditProfit holds it) as a percentage of the buy total
// text (as EditBuyTotal holds it, grouped by the current thousands
// separator), with two decimals like the profit and " %" after it: "0.57 %".
// A profit typed as a percentage is shown as it stands: "5.00 %". A loss
// reads as a loss whatever the total's sign. kNoPercentage where either is
// not a number or the total is 0. Never throws a Failure.
std::string ProfitPercentText(std::string_view profit, std::string_view buyTotal);

// The baht that a profit typed as a percentage stands for, from the same two
// texts: that percentage of the buy total's size, written as a total
// ("502.71" for "5%" of "10,054.25"). Nothing where the profit is not a
// percentage, either text is not a number, or the amount leaves the range.
// Never throws a Failure.
std::optional<std::string> WantedProfitAmountText(std::string_view profit,
                                                  std::string_view buyTotal);

}  // namespace tallymint
