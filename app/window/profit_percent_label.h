// The profit as a percentage of the buy total, beside the profit: worked out
// from the two figures on show, so it always agrees with them, a loss in red
// and a gain in green.
#pragma once

#include "window/figure_label.h"

namespace tallymint {

class ProfitPercentLabel : public FieldsFigureLabel {
  Q_OBJECT

 public:
  explicit ProfitPercentLabel(QWidget* parent = nullptr);

 protected:
  // The percentage of what EditProfit and EditBuyTotal hold.
  void Show(const FieldAccess& fields) override;
};

}  // namespace tallymint
