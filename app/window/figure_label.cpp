/*
 * Formats figures with the current regional separators and draws them in labels whose width may
 * not fit them. SignOfFigure reads a figure as a typed profit, and GroupedFigure and
 * UngroupedFigure convert between the shown and the parsed form. FigureLabel works out its drawn
 * text and font at each paint. Its tool tip holds the whole text only while that text is
 * shortened, and its palette is rebuilt from its parent's with the sign's colour.
 * FieldsFigureLabel keeps a pointer to the fields and asks its subclass's Show for a figure on
 * Refresh and on a locale change.
 */
#include "window/figure_label.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "shared/utf8_text.h"
#include "tallymint/failure.h"
#include "tallymint/figure_text.h"
#include "tallymint/percentage.h"
#include "tallymint/text.h"

namespace tallymint {

namespace {

// Read on each call, so a change of regional settings is followed without a restart.
QString ThousandsSeparator() {
  const char32_t separator = CurrentSeparators().thousands;
  return QString::fromUcs4(&separator, 1);
}

QString DecimalSeparator() {
  const char32_t separator = CurrentSeparators().decimal;
  return QString::fromUcs4(&separator, 1);
}

// A figure is drawn no smaller than this share of the label's font, in
// steps of kShrinkStep; below that it would be hard to read.
constexpr qreal kSmallestShrink = 0.7;
constexpr qreal kShrinkStep = 0.05;

// A font sized in pixels has no point size; it is rounded and kept at one pixel or more, so 13 px
// at 0.7 gives 9.
QFont Scaled(QFont font, qreal factor) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else {
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  }
  return font;
}

}  // namespace

QString UngroupedFigure(QString figure) { return figure.remove(ThousandsSeparator()); }

FigureSign SignOfFigure(const QString& figure) {
  try {
    // Any failure to parse, such as for a dash, counts as no sign.
    const Extended amount = ParseWantedProfit(figure.toStdString()).typed;
    return amount < 0 ? FigureSign::Loss : amount > 0 ? FigureSign::Gain : FigureSign::None;
  } catch (const Failure&) {
    return FigureSign::None;
  }
}

QString GroupedFigure(const QString& figure) {
  const qsizetype first = figure.startsWith(u'-') ? 1 : 0;
  qsizetype end = figure.indexOf(DecimalSeparator(), first);
  if (end < 0) end = figure.size();
  // The whole digits lie between an optional leading minus and the first decimal separator, or the
  // end.
  const QString whole = figure.sliced(first, end - first);
  const bool digitsOnly = !whole.isEmpty() && std::all_of(whole.begin(), whole.end(), [](QChar c) {
    return c >= u'0' && c <= u'9';
  });
  if (!digitsOnly || figure.contains(u'E') || figure.contains(u'e')) return figure;
  QString grouped = figure;
  // For "-2091.34": first is 1, end is 5, and one separator goes in at 2, giving "-2,091.34".
  // Stopping above `first` keeps a separator from following the minus.
  for (qsizetype at = end - 3; at > first; at -= 3) grouped.insert(at, ThousandsSeparator());
  return grouped;
}

FigureLabel::Shown FigureLabel::ShownFigure() const {
  const qreal room = contentsRect().width();
  const QString figure = text();
  QFont shrunk = font();
  // Tries 1.0 down to 0.7 in steps of 0.05. The small tolerance lets the last step count though
  // repeated subtraction can leave it just under 0.7.
  for (qreal factor = 1.0; factor >= kSmallestShrink - 1e-9; factor -= kShrinkStep) {
    shrunk = Scaled(font(), factor);
    if (QFontMetricsF(shrunk).horizontalAdvance(figure) <= room) return {figure, shrunk};
  }
  // After the loop, `shrunk` is the smallest font tried.
  const QFontMetricsF metrics(shrunk);
  const std::string digits = UngroupedFigure(figure).toStdString();
  // Most digits first, so the first that fits keeps the most precision; an empty form ends the
  // search.
  for (int count = kMostExponentDigits; count >= 1; --count) {
    const QString exponent = FromUtf8(ExponentForm(digits, count));
    if (exponent.isEmpty()) break;
    if (metrics.horizontalAdvance(exponent) <= room) return {exponent, shrunk};
  }
  return {metrics.elidedText(figure, Qt::ElideRight, room), shrunk};
}

QSize FigureLabel::minimumSizeHint() const {
  // Wide enough for a minus sign, one digit and the ellipsis.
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
  // A new width changes what fits, and with it whether the tool tip is needed.
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void FigureLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateToolTip();
  if (event->type() == QEvent::PaletteChange) PaintSign();
}

void FigureLabel::SetFigure(const QString& figure) {
  // The parser reads figures without separators.
  SetFigure(figure, SignOfFigure(UngroupedFigure(figure)));
}

void FigureLabel::SetFigure(const QString& text, FigureSign sign) {
  // The text is set first, as the tool tip is worked out from it.
  setText(text);
  UpdateToolTip();
  sign_ = sign;
  PaintSign();
}

void FigureLabel::UpdateToolTip() {
  const QString shown = ShownFigure().text;
  setToolTip(shown == text() ? QString() : text());
}

// Set whole each time, from the palette the label would have without it,
// so that everything but the sign's colour follows the desktop.
void FigureLabel::PaintSign() {
  // Built from the parent's palette rather than the label's own, which already holds the sign's
  // colour.
  const QPalette natural =
      parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette(this);
  QPalette colours;
  if (sign_ != FigureSign::None) {
    const QColor colour =
        ReadableSignColour(sign_, natural.color(QPalette::Active, QPalette::Window),
                           natural.color(QPalette::Active, QPalette::WindowText));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::WindowText, colour);
  }
  // With no sign the palette is empty, so the label takes all its colours from its parent.
  setPalette(colours);
}

FieldsFigureLabel::FieldsFigureLabel(const QString& name, QWidget* parent) : FigureLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setAccessibleName(name);
}

void FieldsFigureLabel::SetFields(const FieldAccess& fields) {
  fields_ = &fields;
  Refresh();
}

void FieldsFigureLabel::Refresh() {
  if (fields_ != nullptr) Show(*fields_);
}

void FieldsFigureLabel::changeEvent(QEvent* event) {
  // The figure is rewritten with the new separators before the base class handles the event.
  if (event->type() == QEvent::LocaleChange) Refresh();
  FigureLabel::changeEvent(event);
}

}  // namespace tallymint
