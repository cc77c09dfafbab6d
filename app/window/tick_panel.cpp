#include "window/tick_panel.h"

#include <QEvent>
#include <QGridLayout>

#include "shared/utf8_text.h"
#include "tallymint/failure.h"
#include "tallymint/text.h"
#include "tallymint/ticks.h"
#include "window/figure_field.h"

namespace tallymint {

namespace {

// The caption, followed by the step of the sell price's band: the step is
// what the panel is about, and the caption line has room for it.
const QString kCaption = QStringLiteral("ช่วงราคา");

// The heading above the ladder: a price on the tick is the first rung
// itself; for one off it the rungs are the exchange's nearest prices, which
// is no fault of the price typed.
const QString kOnTick = QStringLiteral("ราคาขายตรงช่วงราคา");
const QString kNearestTicks = QStringLiteral("ราคาใกล้สุดที่ตลาดรับ");
// Without a price there is nothing to lay the ladder from: a fresh window
// holds 0, and a cleared field nothing. What to do is to give it one.
const QString kNoSellPrice = QStringLiteral("ใส่ราคาขาย หรือกด F5");
const QString kUnusableSellPrice = QStringLiteral("ราคาขายใช้ไม่ได้");

bool IsEmptyOrZero(const std::string& price) {
  try {
    return ParseNumber(price) == 0;
  } catch (const Failure&) {
    return QString::fromStdString(price).trimmed().isEmpty();
  }
}

}  // namespace

TickPanel::TickPanel(QWidget* parent) : QGroupBox(kCaption, parent) {
  setObjectName(QStringLiteral("TickPanel"));
  setFocusPolicy(Qt::NoFocus);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 0, 4, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);

  int row = 0;
  sellPrice_ = AddLine();
  grid->addWidget(sellPrice_, row++, 0, 1, 2);
  grid->addWidget(AddLine(QStringLiteral("ราคาขาย")), row, 0);
  grid->addWidget(AddLine(QStringLiteral("กำไร")), row++, 1, Qt::AlignRight);
  for (std::size_t rung = 0; rung < rungPrices_.size(); ++rung, ++row) {
    rungPrices_[rung] = AddLine();
    rungPrices_[rung]->setAccessibleDescription(QStringLiteral("ราคาขาย"));
    rungProfits_[rung] = AddLine<FigureLabel>();
    rungProfits_[rung]->setAccessibleDescription(QStringLiteral("กำไร"));
    rungProfits_[rung]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(rungPrices_[rung], row, 0);
    grid->addWidget(rungProfits_[rung], row, 1);
  }
  buyPrice_ = AddLine();
  grid->addWidget(buyPrice_, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
}

void TickPanel::SetFields(const FieldAccess& fields) {
  fields_ = &fields;
  Refresh();
}

// A line of plain text in the palette's own colours, so it stays readable
// in light and dark desktops; it takes no focus, keeping the tab order.
template <typename Label>
Label* TickPanel::AddLine(const QString& text) {
  auto* line = new Label(text, this);
  line->setTextFormat(Qt::PlainText);
  line->setFocusPolicy(Qt::NoFocus);
  return line;
}

void TickPanel::Refresh() {
  if (fields_ == nullptr) return;
  const std::optional<SellPriceTicks> ticks = TicksOfSellPrice(*fields_);
  if (ticks) {
    setTitle(QStringLiteral("%1 ช่วงละ %2 บาท").arg(kCaption, FromUtf8(ticks->step)));
    sellPrice_->setText(ticks->onTick ? kOnTick : kNearestTicks);
  } else {
    setTitle(QStringLiteral("%1 ช่วงละ %2").arg(kCaption, kDash));
    sellPrice_->setText(IsEmptyOrZero(fields_->ReadField(Field::SellPrice)) ? kNoSellPrice
                                                                            : kUnusableSellPrice);
  }
  for (std::size_t rung = 0; rung < rungPrices_.size(); ++rung) {
    const TradablePrice* price = ticks ? &ticks->ladder[rung] : nullptr;
    const bool priced = price != nullptr && !price->price.empty();
    rungPrices_[rung]->setText(priced ? FromUtf8(price->price) : kDash);
    rungProfits_[rung]->SetFigure(
        priced && !price->profit.empty() ? GroupedFigure(FromUtf8(price->profit)) : kDash);
  }
  // A position's average is no price anyone placed: the purchases dialog
  // marks each purchase's own price instead.
  const bool buyOffTick = fields_->HoldingRows().empty() &&
                          IsTradablePrice(fields_->ReadField(Field::BuyPrice)) == false;
  // Hidden rather than blank, so that a screen reader passes over it too.
  buyPrice_->setText(buyOffTick ? QStringLiteral("ราคาซื้อไม่ตรงช่วงราคา") : QString());
  buyPrice_->setVisible(buyOffTick);
}

void TickPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) Refresh();
  QGroupBox::changeEvent(event);
}

}  // namespace tallymint
