#include "window/tick_panel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "tallymint/figure_text.h"
#include "tallymint/ticks.h"

namespace tallymint {

namespace {

// Shown in place of a figure that there is none of.
const QString kDash = QStringLiteral("–");
// The caption, followed by the step of the sell price's band: the step is
// what the panel is about, and the caption line has room for it.
const QString kCaption = QStringLiteral("ช่วงราคา");

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A figure is drawn no smaller than this share of the label's font, in
// steps of kShrinkStep; below that it would be hard to read.
constexpr qreal kSmallestShrink = 0.7;
constexpr qreal kShrinkStep = 0.05;

QFont Scaled(QFont font, qreal factor) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else {
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  }
  return font;
}

}  // namespace

FigureLabel::Shown FigureLabel::ShownFigure() const {
  const qreal room = contentsRect().width();
  const QString figure = text();
  QFont shrunk = font();
  for (qreal factor = 1.0; factor >= kSmallestShrink - 1e-9; factor -= kShrinkStep) {
    shrunk = Scaled(font(), factor);
    if (QFontMetricsF(shrunk).horizontalAdvance(figure) <= room) return {figure, shrunk};
  }
  const QFontMetricsF metrics(shrunk);
  for (int digits = kMostExponentDigits; digits >= 1; --digits) {
    const QString exponent = FromUtf8(ExponentForm(figure.toStdString(), digits));
    if (exponent.isEmpty()) break;
    if (metrics.horizontalAdvance(exponent) <= room) return {exponent, shrunk};
  }
  return {metrics.elidedText(figure, Qt::ElideRight, room), shrunk};
}

QSize FigureLabel::minimumSizeHint() const {
  return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("-1…")),
          QLabel::minimumSizeHint().height()};
}

void FigureLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Shown shown = ShownFigure();
  painter.setFont(shown.font);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), shown.text, foregroundRole());
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void FigureLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateToolTip();
}

void FigureLabel::SetFigure(const QString& figure) {
  setText(figure);
  UpdateToolTip();
}

void FigureLabel::UpdateToolTip() {
  const QString shown = ShownFigure().text;
  setToolTip(shown == text() ? QString() : text());
}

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
    sellPrice_->setText(ticks->onTick ? QStringLiteral("ราคาขายตรงช่วงราคา")
                                      : QStringLiteral("ราคาขายไม่ตรงช่วงราคา"));
  } else {
    setTitle(QStringLiteral("%1 ช่วงละ %2").arg(kCaption, kDash));
    sellPrice_->setText(QStringLiteral("ราคาขายใช้ไม่ได้"));
  }
  for (std::size_t rung = 0; rung < rungPrices_.size(); ++rung) {
    const TradablePrice* price = ticks ? &ticks->ladder[rung] : nullptr;
    const bool priced = price != nullptr && !price->price.empty();
    rungPrices_[rung]->setText(priced ? FromUtf8(price->price) : kDash);
    rungProfits_[rung]->SetFigure(priced && !price->profit.empty() ? FromUtf8(price->profit)
                                                                   : kDash);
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
