/*
 * Replays a holding's rows in order at average cost, in exact fractions. Consecutive purchases or
 * sales marked same-day form one day, which pays charges once on its total value. Run hands each
 * day to BuyDay or SellDay, then passes every row of the day to Other for dividends, rights and
 * free shares, recording one result per row. A sale of more shares than are held ends the run at
 * that row.
 */
#include "exact_holding.h"

namespace tallymint::testing {

namespace {

bool SharesDay(const std::vector<ModelRow>& rows, std::size_t k) {
  const bool trade = rows[k].kind == RowKind::Buy || rows[k].kind == RowKind::Sell;
  // A row joins the day before only when both rows are the same trade kind and it is marked
  // same-day; the first row always starts a day.
  return k > 0 && trade && rows[k].sameDay && rows[k - 1].kind == rows[k].kind;
}

Fraction ValueOf(const ModelRow& row) { return Decimal(row.quantity) * Decimal(row.price); }

class Book {
 public:
  Book(const std::vector<ModelRow>& rows, const Schedule& buy, const Schedule& sell,
       const Fraction& taxPercent)
      : rows_(rows), buy_(buy), sell_(sell), kept_(Fraction(1) - taxPercent / 100) {}

  ModelHolding Run() {
    for (std::size_t k = 0; k < rows_.size() && !h_.soldBeyond;) {
      std::size_t end = k + 1;
      while (end < rows_.size() && SharesDay(rows_, end)) ++end;
      if (rows_[k].kind == RowKind::Buy) BuyDay(k, end);
      if (rows_[k].kind == RowKind::Sell) SellDay(k, end);
      for (std::size_t i = k; i < end; ++i) Other(i);
      k = end;
    }
    return h_;
  }

 private:
  Fraction DayValue(std::size_t first, std::size_t end) const {
    Fraction value;
    for (std::size_t k = first; k < end; ++k) value += ValueOf(rows_[k]);
    return value;
  }

  void Record(ModelRowResult result) {
    result.sharesHeld = h_.quantity;
    h_.rows.push_back(result);
  }

  void BuyDay(std::size_t first, std::size_t end) {
    const Fraction dayValue = DayValue(first, end);
    for (std::size_t k = first; k < end; ++k) {
      h_.quantity += Decimal(rows_[k].quantity);
      h_.value += ValueOf(rows_[k]);
      Record({});
    }
    // Charges fall on the whole day's value, so a day of 1,000 and 900 pays one minimum, not two.
    h_.cost += dayValue + ChargesOn(buy_, dayValue);
  }

  // The day's charges are split between its sales by their values.
  void SellDay(std::size_t first, std::size_t end) {
    const Fraction dayValue = DayValue(first, end);
    const Fraction charges = ChargesOn(sell_, dayValue);
    for (std::size_t k = first; k < end; ++k) {
      const Fraction sold = Decimal(rows_[k].quantity);
      if (sold > h_.quantity) {
        // Returns before recording, so the results stop just before this row and Run's loop ends.
        h_.soldBeyond = k;
        return;
      }
      const Fraction value = ValueOf(rows_[k]);
      ModelRowResult r;
      // Charges of 6 on a day of sales worth 300 and 100 split as 4.5 and 1.5.
      r.netProceeds = value - (dayValue == 0 ? Fraction(0) : charges * value / dayValue);
      // Selling 40 of 100 shares that cost 1,000 takes 400 of the cost.
      r.costOfSharesSold = sold == 0 ? Fraction(0) : h_.cost * sold / h_.quantity;
      r.realisedProfit = r.netProceeds - r.costOfSharesSold;
      h_.realisedProfit += r.realisedProfit;
      if (sold != 0) h_.value -= h_.value * sold / h_.quantity;
      h_.cost -= r.costOfSharesSold;
      h_.quantity -= sold;
      Record(r);
    }
  }

  void Other(std::size_t k) {
    const ModelRow& row = rows_[k];
    if (row.kind == RowKind::Dividend) {
      ModelRowResult r;
      r.netDividend = h_.quantity * Decimal(row.price) * kept_;
      h_.dividends += r.netDividend;
      Record(r);
    } else if (row.kind == RowKind::Rights) {
      h_.quantity += Decimal(row.quantity);
      h_.value += ValueOf(row);
      h_.cost += ValueOf(row);
      Record({});
    } else if (row.kind == RowKind::Free) {
      h_.quantity += Decimal(row.quantity);
      // Free shares add quantity but no cost, so the average cost falls.
      Record({});
    }
  }

  const std::vector<ModelRow>& rows_;
  Schedule buy_;
  Schedule sell_;
  Fraction kept_;
  ModelHolding h_;
};

}  // namespace

ModelHolding HoldingOf(const std::vector<ModelRow>& rows, const Schedule& buy, const Schedule& sell,
                       const Fraction& dividendTaxPercent) {
  return Book(rows, buy, sell, dividendTaxPercent).Run();
}

}  // namespace tallymint::testing
