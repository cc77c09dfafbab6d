#include "window/tick_panel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <algorithm>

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

// The most significant digits an exponent form shows.
constexpr int kMostExponentDigits = 15;

// Rounds the digit string to its first `count` digits, half up; true when
// the rounding carried into a new leading digit ("99" to "10").
bool RoundDigits(QString& digits, qsizetype count) {
  const bool up = digits.size() > count && digits[count] >= u'5';
  digits.truncate(count);
  for (qsizetype i = count - 1; up && i >= 0; --i) {
    if (digits[i] != u'9') {
      digits[i] = QChar(digits[i].unicode() + 1);
      return false;
    }
    digits[i] = u'0';
  }
  if (up) digits.prepend(u'1').chop(1);
  return up;
}

// A figure in exponent form with `count` significant digits, rounded, its
// sign and decimal separator kept: "-1.53e17" for "-153270352358977168.00"
// and 3, "-2.47e20" for "-2.46913578024690369E20" and 3. A figure already in
// exponent form keeps its exponent; one in fixed form needs two or more
// whole digits to come out shorter. Empty for anything else.
QString ExponentForm(const QString& figure, int count) {
  const bool negative = figure.startsWith(u'-');
  QString body = figure.sliced(negative ? 1 : 0);
  qsizetype written = 0;
  const qsizetype mark = body.indexOf(u'E');
  if (mark >= 0) {
    bool read = false;
    written = body.sliced(mark + 1).toLongLong(&read);
    if (!read) return {};
    body.truncate(mark);
  }
  qsizetype whole = 0;
  while (whole < body.size() && body[whole].isDigit()) ++whole;
  if (whole < (mark >= 0 ? 1 : 2) || body.front() == u'0') return {};
  const QString fraction = whole < body.size() ? body.sliced(whole + 1) : QString();
  const QChar separator = whole < body.size() ? body[whole] : QChar(u'.');
  if (!std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c.isDigit(); }))
    return {};
  QString digits = body.first(whole) + fraction;
  const qsizetype exponent = written + whole - 1 + (RoundDigits(digits, count) ? 1 : 0);
  QString shown = negative ? QStringLiteral("-") : QString();
  shown += digits.front();
  if (digits.size() > 1) shown += separator + digits.sliced(1);
  return shown + u'e' + QString::number(exponent);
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
    const QString exponent = ExponentForm(figure, digits);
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
  const bool buyOffTick = IsTradablePrice(fields_->ReadField(Field::BuyPrice)) == false;
  // Hidden rather than blank, so that a screen reader passes over it too.
  buyPrice_->setText(buyOffTick ? QStringLiteral("ราคาซื้อไม่ตรงช่วงราคา") : QString());
  buyPrice_->setVisible(buyOffTick);
}

void TickPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) Refresh();
  QGroupBox::changeEvent(event);
}

}  // namespace tallymint
