/*
 * Shows the profit as a percentage of the buy total, worked out afresh from both fields each time
 * Show runs.
 */
#include "window/profit_percent_label.h"

#include "tallymint/percentage.h"

namespace tallymint {

ProfitPercentLabel::ProfitPercentLabel(QWidget* parent)
    : FieldsFigureLabel(QStringLiteral("กำไรคิดเป็นร้อยละของรายจ่าย"), parent) {
  setObjectName(QStringLiteral("LabelProfitPercent"));
}

void ProfitPercentLabel::Show(const FieldAccess& fields) {
  const QString shown = QString::fromStdString(
      ProfitPercentText(fields.ReadField(Field::Profit), fields.ReadField(Field::BuyTotal)));
  SetFigure(shown);
  // The description repeats the figure, so a screen reader announces the value too.
  setAccessibleDescription(shown);
}

}  // namespace tallymint
