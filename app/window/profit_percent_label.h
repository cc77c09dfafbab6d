// The profit as a percentage of the buy total, beside the profit: worked out
// from the two figures on show, so it always agrees with them, a loss in red
// and a gain in green. It reads the fields and never writes them, takes no
// focus and shows no box.
#pragma once

#include "tallymint/fields.h"
#include "window/figure_label.h"

namespace tallymint {

class ProfitPercentLabel : public FigureLabel {
  Q_OBJECT

 public:
  // Built by the window's form, blank until SetFields gives it the fields.
  explicit ProfitPercentLabel(QWidget* parent = nullptr);

  // Reads the fields through `fields` from now on, which must outlive the
  // label, and shows what they hold.
  void SetFields(const FieldAccess& fields);

  // Shows the percentage of what EditProfit and EditBuyTotal hold now.
  void Refresh();

 protected:
  // The figure is written with the decimal separator, read again on a
  // change of regional settings.
  void changeEvent(QEvent* event) override;

 private:
  const FieldAccess* fields_ = nullptr;
};

}  // namespace tallymint
