/*
 * Two labels beside the profit, each refilled through its Show override from the fields.
 * ProfitAmountLabel shows the baht a percentage profit stands for and hides itself when there is
 * no such amount. AverageCostProfitLabel only sets its figure and records whether one exists; it
 * never changes its own visibility.
 */
#include "window/profit_amount_label.h"

#include <optional>
#include <string>

#include "tallymint/percentage.h"
#include "tallymint/trade.h"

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
  // The sign is read from the bare figure, ungrouped, before the unit was appended.
  SetFigure(shown, SignOfFigure(UngroupedFigure(figure)));
  setAccessibleDescription(shown);
}

AverageCostProfitLabel::AverageCostProfitLabel(QWidget* parent)
    : FieldsFigureLabel(QStringLiteral("กำไรตามต้นทุนเฉลี่ย"), parent) {
  setObjectName(QStringLiteral("LabelAverageCostProfit"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Copied as the totals are; the keyboard's way through the window stays
  // the inputs'.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setAccessibleDescription(QStringLiteral(
      "บาท ขายบางส่วน: เทียบกับต้นทุนของหุ้นที่ขาย ตามที่โบรกเกอร์บันทึก ส่วนช่องกำไรเทียบกับต้นทุนทั้งหมด "
      "คือส่วนที่ยังต้องได้คืน"));
  // Show never makes this label visible; HasFigure tells the owner whether to.
  hide();
}

void AverageCostProfitLabel::Show(const FieldAccess& fields) {
  const std::optional<std::string> profit = AverageCostProfitText(fields);
  // When the text is absent, the previous figure stays set but HasFigure turns false.
  hasFigure_ = profit.has_value();
  if (profit) SetFigure(QString::fromStdString(*profit));
}

}  // namespace tallymint
