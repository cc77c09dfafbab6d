#include "window/profit_amount_label.h"

#include <QEvent>
#include <optional>
#include <string>

#include "tallymint/percentage.h"

namespace tallymint {

ProfitAmountLabel::ProfitAmountLabel(QWidget* parent) : FigureLabel(parent) {
  setObjectName(QStringLiteral("LabelProfitAmount"));
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A screen reader reads the amount with what it is.
  setAccessibleName(QStringLiteral("กำไรที่ต้องการคิดเป็นเงิน"));
  hide();
}

void ProfitAmountLabel::SetFields(const FieldAccess& fields) {
  fields_ = &fields;
  Refresh();
}

void ProfitAmountLabel::Refresh() {
  if (fields_ == nullptr) return;
  const std::optional<std::string> amount = WantedProfitAmountText(
      fields_->ReadField(Field::Profit), fields_->ReadField(Field::BuyTotal));
  // Hidden rather than blank, so that a screen reader passes over it too.
  setVisible(amount.has_value());
  if (!amount) return;
  const QString figure = QString::fromStdString(*amount);
  const QString shown = figure + QStringLiteral(" บาท");
  SetFigure(shown, SignOfFigure(UngroupedFigure(figure)));
  setAccessibleDescription(shown);
}

void ProfitAmountLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) Refresh();
  FigureLabel::changeEvent(event);
}

}  // namespace tallymint
