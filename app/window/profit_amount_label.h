// Beside the profit, figures of what the profit stands for:
//  - beside a profit typed as a percentage of the buy total ("5%"), the baht
//    that it stands for, worked out from the two figures on show, so that
//    the trader sees what the sell price command aims at; hidden while the
//    profit is typed in baht;
//  - beside a sale of part of what was bought, the profit by average cost:
//    the sale against the cost of the shares it sells, as the broker books
//    it, where the profit sets it against the whole cost.
#pragma once

#include "window/figure_label.h"

namespace tallymint {

class ProfitAmountLabel : public FieldsFigureLabel {
  Q_OBJECT

 public:
  // Hidden until the fields hold a percentage.
  explicit ProfitAmountLabel(QWidget* parent = nullptr);

 protected:
  // The amount of what EditProfit and EditBuyTotal hold.
  void Show(const FieldAccess& fields) override;
};

// The sell total less the buy total x sell quantity / buy quantity, from the
// fields as the profit command would take them, grouped as the totals; shown
// while the sell quantity is above 0 and below the buy quantity, and a
// figure of its own (a screen reader reads the name กำไรตามต้นทุนเฉลี่ย).
class AverageCostProfitLabel : public FieldsFigureLabel {
  Q_OBJECT

 public:
  // Hidden until the fields hold a sale of part of what was bought.
  explicit AverageCostProfitLabel(QWidget* parent = nullptr);

  // Whether the fields hold such a sale: the label has a figure to show.
  bool HasFigure() const { return hasFigure_; }

 protected:
  void Show(const FieldAccess& fields) override;

 private:
  bool hasFigure_ = false;
};

}  // namespace tallymint
