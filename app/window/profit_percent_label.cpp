#include "window/profit_percent_label.h"

#include <QEvent>

#include "tallymint/percentage.h"

namespace tallymint {

ProfitPercentLabel::ProfitPercentLabel(QWidget* parent) : FigureLabel(parent) {
  setObjectName(QStringLiteral("LabelProfitPercent"));
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A screen reader reads the figure with what it is.
  setAccessibleName(QStringLiteral("กำไรคิดเป็นร้อยละของรายจ่าย"));
}

void ProfitPercentLabel::SetFields(const FieldAccess& fields) {
  fields_ = &fields;
  Refresh();
}

void ProfitPercentLabel::Refresh() {
  if (fields_ == nullptr) return;
  const std::string percent =
      ProfitPercentText(fields_->ReadField(Field::Profit), fields_->ReadField(Field::BuyTotal));
  const QString shown = QString::fromStdString(percent);
  SetFigure(shown);
  setAccessibleDescription(shown);
}

void ProfitPercentLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) Refresh();
  FigureLabel::changeEvent(event);
}

}  // namespace tallymint
