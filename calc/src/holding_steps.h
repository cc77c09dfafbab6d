// The steps by which a holding's rows are read and worked out. Holding and
// Position both take them from here, each in its own order of faults: a
// holding keeps a row's fault and works the rows before it, a position
// raises the first text that is not a number before it reads any rate.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tallymint/fee_schedule.h"
#include "tallymint/fields.h"
#include "tallymint/holding.h"
#include "tallymint/number.h"
#include "tallymint/position.h"

namespace tallymint::detail {

// A row's numbers as read from its texts; those its kind has no text for
// stay 0.
struct RowNumbers {
  Extended quantity = 0;
  Extended price = 0;
};

// Each row's numbers, up to the first text that is not a number.
struct RowsRead {
  std::vector<RowNumbers> numbers;
  std::optional<HoldingFault> fault;
};

// Reads the texts of each row in order, as Holding's constructor says.
RowsRead ReadRows(std::span<const HoldingRow> rows);

// The holding after the rows worked out.
struct WorkedHolding {
  std::vector<RowResult> results;
  std::optional<HoldingFault> fault;  // the first row not worked out
  PurchaseSums held;
  Extended cost = 0;
  Extended realisedProfit = 0;
  Extended netDividends = 0;
  FeeSchedule buyFees;
};

// Reads the rates that the rows read need, raising for a fee field that is
// not a number, then works out the rows read, in order, up to the first
// that fails. Without a dividend tax the dividends' net amounts are left
// at 0 and no tax is read: the shares held and their cost do not need them.
WorkedHolding WorkRows(std::span<const HoldingRow> rows, RowsRead read, const FieldAccess& fields,
                       std::optional<std::string_view> dividendTaxPercent);

}  // namespace tallymint::detail
