// A holding's whole life: purchases, sales, cash dividends, rights and free
// shares, in the order they happened, kept at average cost as brokers'
// portfolios keep it. Gives each row's own result, the shares held after
// the last row at their cost, the realised profit and the net dividends. A
// row that cannot be worked out stops the rows after it, and the holding
// says which row it is and why. The steps and rounding points are in
// docs/number-model.md, section 12.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tallymint/failure.h"
#include "tallymint/fields.h"
#include "tallymint/number.h"
#include "tallymint/position.h"

namespace tallymint {

// One row's own figures; those that its kind does not have stay 0.
struct RowResult {
  Extended sharesHeld = 0;      // Q after the row; for a dividend, the shares it was paid on
  double netProceeds = 0;       // a sale: its value less its share of its day's charges
  double costOfSharesSold = 0;  // a sale: C x sold / Q, the cost of the shares it sold
  double realisedProfit = 0;    // a sale: the two above subtracted, then held as double
  double netDividend = 0;       // a cash dividend: Q x per share x (1 - tax / 100)
};

// Why a row cannot be worked out; the rows from it on have no result.
struct HoldingFault {
  enum class Cause {
    QuantityNotANumber,
    PriceNotANumber,        // a dividend's amount per share too
    DividendTaxNotANumber,  // the tax withheld, read at the first dividend
    SaleBeyondHolding,      // a sale of more shares than are held at that row
    Arithmetic,             // a step of the row failed: EZeroDivide, EInvalidOp or EOverflow
  };
  std::size_t row = 0;  // counted from 0, in the order listed
  Cause cause = Cause::Arithmetic;
  Failure failure;            // its kind and message, as the error box shows them
  std::exception_ptr raised;  // the same failure as the class it was raised as

  // Raises the failure as its own class (EConvertError, ESaleBeyondHolding, ...).
  [[noreturn]] void Raise() const { std::rethrow_exception(raised); }
};

// A sale of more shares than the holding has at its row. The message counts
// the rows from 1, as the purchases window lists them.
class ESaleBeyondHolding : public Failure {
 public:
  ESaleBeyondHolding(std::size_t row, Extended sold, Extended held);
};

// The tax withheld from cash dividends where the user has typed none, in %.
inline constexpr std::string_view kDefaultDividendTax = "10";

class Holding {
 public:
  // Reads each row's texts in the order listed: the quantity, then the
  // price, of a purchase, a sale or rights; a dividend's amount per share;
  // free shares' quantity. A text that is not a number stops the reading
  // there. Then EditBuyCom, EditBuyTax, EditMinCom and EditMarketFee; then,
  // where a sale is among the rows read, EditSellCom, EditSellTax,
  // EditMinCom and EditMarketFee. A fee field that is not a number raises
  // EConvertError naming it, as Position does. The dividend tax (% withheld,
  // "10") is read at the first dividend. Nothing else raises: a row's fault
  // is kept in Fault().
  Holding(std::span<const HoldingRow> rows, const FieldAccess& fields,
          std::string_view dividendTaxPercent);

  // The results of the rows worked out, in order: every row, or those before
  // the fault. A sale that shares its day with a later row whose text is not
  // a number has none either: its share of the day's charges waits on it.
  std::span<const RowResult> Rows() const { return rows_; }
  // The first row that cannot be worked out, if any.
  const std::optional<HoldingFault>& Fault() const { return fault_; }

  // The figures of the whole holding. Each raises the fault where there is
  // one, since every one of them depends on every row.

  // The shares held at their cost C: Q, C, C / Q and the value before fees
  // / Q; with position.h's functions the break-even, the tradable
  // break-even and how many to buy. Raises EOverflow for a cost beyond the
  // double range.
  Position Held() const;
  double RealisedProfit() const;         // R: the sales' realised profits, held as double
  double NetDividends() const;           // D: the dividends after the tax withheld, held as double
  double CostAfterDividends() const;     // C - D, held as double
  double AverageAfterDividends() const;  // (C - D) / Q, held as double; fails as C / Q does
  // Whether the dividends have paid the holding back: D > 0 and D >= C.
  bool PaidBackByDividends() const;
  // The shares held at the cost after dividends, C - D: BreakEvenOfPosition
  // and TradableBreakEven give the break-evens after dividends. nullopt
  // where the dividends have paid the holding back, and no price is needed.
  std::optional<Position> HeldAfterDividends() const;

 private:
  void RaiseAnyFault() const;

  std::vector<RowResult> rows_;
  std::optional<HoldingFault> fault_;
  PurchaseSums held_;  // Q and the value before fees of the shares held
  Extended cost_ = 0;  // C, before it is held as double
  Extended realisedProfit_ = 0;
  Extended netDividends_ = 0;
  FeeSchedule buyFees_;
};

}  // namespace tallymint
