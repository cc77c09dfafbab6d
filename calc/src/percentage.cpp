#include "tallymint/percentage.h"

#include "number_text.h"
#include "tallymint/number.h"
#include "tallymint/text.h"

namespace tallymint {
namespace {

// A grouped total as a number reads it: every thousands separator dropped.
std::string Ungrouped(std::string_view grouped) {
  const std::string& separator = detail::ThousandsSeparatorText();
  std::string text(grouped);
  for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, at))
    text.erase(at, separator.size());
  return text;
}

}  // namespace

std::string ProfitPercentText(std::string_view profit, std::string_view buyTotal) {
  try {
    const Extended total = ParseNumber(Ungrouped(buyTotal));
    if (total == 0) return std::string(kNoPercentage);
    const Extended share = Mul(Div(ParseNumber(profit), total), 100);
    return FormatProfit(share) + " %";
  } catch (const Failure&) {
    return std::string(kNoPercentage);
  }
}

}  // namespace tallymint
