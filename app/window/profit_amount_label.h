// Beside a profit typed as a percentage of the buy total ("5%"): the baht
// that it stands for, worked out from the two figures on show, so that the
// trader sees what the sell price command aims at. Hidden while the profit
// is typed in baht. It reads the fields and never writes them, takes no
// focus and shows no box.
#pragma once

#include "tallymint/fields.h"
#include "window/figure_label.h"

namespace tallymint {

class ProfitAmountLabel : public FigureLabel {
  Q_OBJECT

 public:
  // Built by the window's form, hidden until SetFields gives it the fields
  // and they hold a percentage.
  explicit ProfitAmountLabel(QWidget* parent = nullptr);

  // Reads the fields through `fields` from now on, which must outlive the
  // label, and shows what they hold.
  void SetFields(const FieldAccess& fields);

  // Shows the amount of what EditProfit and EditBuyTotal hold now.
  void Refresh();

 protected:
  // The amount is written with the separators, read again on a change of
  // regional settings.
  void changeEvent(QEvent* event) override;

 private:
  const FieldAccess* fields_ = nullptr;
};

}  // namespace tallymint
