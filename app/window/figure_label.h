// A figure in a column of its own: shortened plainly where the column is too
// narrow, and a gain or a loss told by its colour as well as its sign.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include "tallymint/fields.h"
#include "window/readable_colours.h"

namespace tallymint {

// Whether a figure is a gain, a loss or neither, read as a profit is typed:
// a number, or a number followed by "%". Zero, a dash or any other text that
// is no number is neither.
FigureSign SignOfFigure(const QString& figure);

// The figure without the current thousands separators, as the formats write
// it before grouping and the parsers read it: "-2091.34" for "-2,091.34".
QString UngroupedFigure(QString figure);

// A fixed-form figure ("-2091.34") with its whole digits grouped by the
// current thousands separator ("-2,091.34"), as the totals are written. A
// figure in exponent form, or anything else, is given back as it is.
QString GroupedFigure(const QString& figure);

// A figure in a column too narrow for the largest ones: shown whole where it
// fits, else in a smaller font, else in exponent form ("-1.53e17"), rounded
// to as many digits as fit, so that its sign and magnitude stay plain; only
// a text that is no plain decimal is cut on the right with an ellipsis.
// A label that merely clipped it once dropped the minus sign of a loss.
// Its text, which a screen reader reads, stays whole, and so does the tool
// tip of a figure shortened. A gain is drawn in a green and a loss in a red,
// each readable on the background of the desktop's palette, light or dark.
class FigureLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // Sets the text, the tool tip that goes with it, and the colour of its
  // sign; a grouped figure's sign is read without its separators.
  void SetFigure(const QString& figure);
  // The same for a text that is more than the figure ("502.71 บาท"): the
  // sign given is the figure's.
  void SetFigure(const QString& text, FigureSign sign);

  FigureSign Sign() const { return sign_; }

  struct Shown {
    QString text;
    QFont font;
  };
  // How the figure is drawn at the label's present width.
  Shown ShownFigure() const;

  // The figure adapts to any width.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The colour follows the desktop's palette.
  void changeEvent(QEvent* event) override;

 private:
  void UpdateToolTip();
  void PaintSign();

  FigureSign sign_ = FigureSign::None;
};

// A figure worked out from the fields, beside the one it is about: it reads
// them and never writes them, takes no focus and shows no box, and shows its
// figure again when asked and on a change of regional settings, whose
// separators it is written with.
class FieldsFigureLabel : public FigureLabel {
  Q_OBJECT

 public:
  // Built by the window's form, blank until SetFields gives it the fields;
  // a screen reader reads its figure with the name given.
  FieldsFigureLabel(const QString& name, QWidget* parent);

  // Reads the fields through `fields` from now on, which must outlive the
  // label, and shows what they hold.
  void SetFields(const FieldAccess& fields);

  // Shows the figure of what the fields hold now.
  void Refresh();

 protected:
  // Shows the figure of what the fields hold.
  virtual void Show(const FieldAccess& fields) = 0;
  void changeEvent(QEvent* event) override;

 private:
  const FieldAccess* fields_ = nullptr;
};

}  // namespace tallymint
