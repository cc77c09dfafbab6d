// The profit as a percentage of what the purchase cost, from the two figures
// that the window shows, so that it always agrees with them.
#pragma once

#include <string>
#include <string_view>

namespace tallymint {

// What a dash shows where there is no percentage.
inline constexpr std::string_view kNoPercentage = "\u2013";

// The profit text (as EditProfit holds it) as a percentage of the buy total
// text (as EditBuyTotal holds it, grouped by the current thousands
// separator), with two decimals like the profit and " %" after it: "0.57 %".
// kNoPercentage where either is not a number or the total is 0. Never throws
// a Failure.
std::string ProfitPercentText(std::string_view profit, std::string_view buyTotal);

}  // namespace tallymint
