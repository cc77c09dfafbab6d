// Beside a profit typed as a percentage of the buy total ("5%"): the baht
// that it stands for, worked out from the two figures on show, so that the
// trader sees what the sell price command aims at. Hidden while the profit
// is typed in baht.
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

}  // namespace tallymint
