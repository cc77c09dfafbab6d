#include "window/profit_amount_label.h"

#include <optional>
#include <string>

#include "tallymint/percentage.h"

namespace tallymint {

ProfitAmountLabel::ProfitAmountLabel(QWidget* parent)
    : FieldsFigureLabel(QStringLiteral("กำไรที่ต้องการคิดเป็นเงิน"), parent) {
  setObjectName(QStringLiteral("LabelProfitAmount"));
  hide();
}

void ProfitAmountLabel::Show(const FieldAccess& fields) {
  const std::optional<std::string> amount =
      WantedProfitAmountText(fields.ReadField(Field::Profit), fields.ReadField(Field::BuyTotal));
  // Hidden rather than blank, so that a screen reader passes over it too.
  setVisible(amount.has_value());
  if (!amount) return;
  const QString figure = QString::fromStdString(*amount);
  const QString shown = figure + QStringLiteral(" บาท");
  SetFigure(shown, SignOfFigure(UngroupedFigure(figure)));
  setAccessibleDescription(shown);
}

}  // namespace tallymint
