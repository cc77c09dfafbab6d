// A holding's whole life at average cost, in exact fractions, written from
// the rules as brokers' portfolios keep them and sharing nothing with the
// engine: each day of purchases or of sales pays its own charges, a sale
// takes its share of the cost, a dividend pays on the shares held after the
// tax withheld, rights add at their price, free shares add none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "exact_fees.h"
#include "tallymint/fields.h"

namespace tallymint::testing {

struct ModelRow {
  RowKind kind = RowKind::Buy;
  std::string quantity;  // unused for a dividend
  std::string price;     // unused for free shares
  bool sameDay = false;  // with the row before, where both are purchases or both sales
};

struct ModelRowResult {
  Fraction sharesHeld;  // after the row
  Fraction netProceeds;
  Fraction costOfSharesSold;
  Fraction realisedProfit;
  Fraction netDividend;
};

struct ModelHolding {
  std::vector<ModelRowResult> rows;       // up to the sale beyond the holding, if any
  std::optional<std::size_t> soldBeyond;  // the row that sells more than is held
  Fraction quantity;                      // Q
  Fraction value;                         // V: the shares held at their prices, before fees
  Fraction cost;                          // C
  Fraction realisedProfit;                // R
  Fraction dividends;                     // D

  Fraction CostAfterDividends() const { return cost - dividends; }
};

ModelHolding HoldingOf(const std::vector<ModelRow>& rows, const Schedule& buy, const Schedule& sell,
                       const Fraction& dividendTaxPercent);

}  // namespace tallymint::testing
