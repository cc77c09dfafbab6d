#include "window/fees_window.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "tallymint/failure.h"
#include "tallymint/number.h"
#include "window/window_placement.h"

namespace tallymint {

namespace {

// What a figure shows when it cannot be worked out; its description says why.
const QString kDash = QStringLiteral("–");
const QString kBaht = QStringLiteral("บาท");

QString SideName(FeesWindow::Side side) {
  return side == FeesWindow::Side::Buy ? QStringLiteral("ซื้อ") : QStringLiteral("ขาย");
}

// As a contract note names each line.
QString Caption(FeesWindow::Item item) {
  switch (item) {
    case FeesWindow::Item::Value: return QStringLiteral("มูลค่าหุ้น");
    case FeesWindow::Item::Commission: return QStringLiteral("ค่าคอมมิชชั่นที่จ่าย");
    case FeesWindow::Item::ExchangeFee: return QStringLiteral("ค่าธรรมเนียมตลาดที่จ่าย");
    case FeesWindow::Item::Vat: return QStringLiteral("ภาษีมูลค่าเพิ่มที่จ่าย");
    case FeesWindow::Item::Fees: return QStringLiteral("รวมค่าธรรมเนียม");
    case FeesWindow::Item::Net: return QStringLiteral("เงินสุทธิ");
  }
  return {};
}

// A figure's text, with its unit as the description, or the dash with the
// reason: told to a screen reader and shown as the tooltip.
void ShowFigure(QLineEdit* figure, const QString& text, const QString& why = {}) {
  if (figure->text() != text) figure->setText(text);
  figure->setAccessibleDescription(why.isEmpty() ? kBaht : why);
  figure->setToolTip(why);
}

// Hidden rather than blank, so that a screen reader passes over it too.
void ShowNote(QLabel* note, const QString& text) {
  note->setText(text);
  note->setVisible(!text.isEmpty());
}

QLineEdit* NewFigure(QWidget* parent, const QString& name) {
  auto* figure = new QLineEdit(parent);
  figure->setReadOnly(true);
  figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figure->setAccessibleName(name);
  figure->setAccessibleDescription(kBaht);
  return figure;
}

QLabel* NewNote(QWidget* parent) {
  auto* note = new QLabel(parent);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  note->hide();
  return note;
}

}  // namespace

FeesWindow::FeesWindow(const FieldAccess& fields, Explain explain, QWidget* parent)
    : QDialog(parent), fields_(fields), explain_(std::move(explain)) {
  setWindowTitle(QStringLiteral("ค่าธรรมเนียมที่จ่าย"));
  setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  BuildFigures(*grid);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setText(QStringLiteral("ปิด"));
  close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  PaintFigures();
}

// A row for each line of the contract note, a column for each side, as the
// two notes would lie side by side; the round trip beneath.
void FeesWindow::BuildFigures(QGridLayout& grid) {
  int row = 0;
  for (const Side side : {Side::Buy, Side::Sell}) {
    auto* heading = new QLabel(SideName(side) + QStringLiteral(" (บาท)"), this);
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.addWidget(heading, row, 1 + static_cast<int>(side));
  }
  ++row;
  for (std::size_t item = 0; item < kItems.size(); ++item, ++row) {
    auto* caption = new QLabel(Caption(kItems[item]), this);
    grid.addWidget(caption, row, 0);
    for (const Side side : {Side::Buy, Side::Sell}) {
      QLineEdit* figure = NewFigure(this, SideName(side) + u' ' + Caption(kItems[item]));
      figures_[static_cast<std::size_t>(side)][item] = figure;
      grid.addWidget(figure, row, 1 + static_cast<int>(side));
    }
    caption->setBuddy(figures_[0][item]);
  }
  for (const Side side : {Side::Buy, Side::Sell}) {
    notes_[static_cast<std::size_t>(side)] = NewNote(this);
    grid.addWidget(notes_[static_cast<std::size_t>(side)], row++, 0, 1, 3);
  }
  const QString roundTripName = QStringLiteral("รวมค่าธรรมเนียมไปกลับ");
  auto* caption = new QLabel(roundTripName, this);
  roundTrip_ = NewFigure(this, roundTripName);
  caption->setBuddy(roundTrip_);
  grid.addWidget(caption, row, 0);
  grid.addWidget(roundTrip_, row++, 1);
  roundTripNote_ = NewNote(this);
  grid.addWidget(roundTripNote_, row, 0, 1, 3);
  grid.setColumnStretch(0, 1);
}

QLineEdit* FeesWindow::Figure(Side side, Item item) const {
  return figures_[static_cast<std::size_t>(side)][static_cast<std::size_t>(item)];
}

QLabel* FeesWindow::Note(Side side) const { return notes_[static_cast<std::size_t>(side)]; }

// As the main window's totals: the background of a field that takes no
// typing, so that the figures do not look like inputs.
void FeesWindow::PaintFigures() {
  const QColor background = palette().color(QPalette::Disabled, QPalette::Base);
  for (QLineEdit* figure : findChildren<QLineEdit*>()) {
    QPalette colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::Base, background);
    figure->setPalette(colours);
  }
}

void FeesWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) PaintFigures();
  QDialog::changeEvent(event);
}

void FeesWindow::Refresh() {
  QString buyFees, sellFees, why;
  RefreshSide(Side::Buy, buyFees, why);
  RefreshSide(Side::Sell, sellFees, why);
  ShowFigure(roundTrip_, kDash, why);
  ShowNote(roundTripNote_, {});
}

void FeesWindow::RefreshSide(Side side, QString&, QString& why) {
  const auto& figures = figures_[static_cast<std::size_t>(side)];
  try {
    throw EInvalidOp();
  } catch (const Failure& failure) {
    const QString reason = explain_(failure);
    for (QLineEdit* figure : figures) ShowFigure(figure, kDash, reason);
    ShowNote(Note(side), {});
    if (why.isEmpty()) why = reason;
  }
}

void FeesWindow::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

void FeesWindow::Present(const QWidget& beside) {
  if (!placed_) {
    placed_ = true;
    // The frame's own size is known only once shown; its margins are small.
    if (const std::optional<QPoint> place = PlaceBeside(beside, frameGeometry().size()))
      move(*place);
  }
  show();
  raise();
  activateWindow();
}

}  // namespace tallymint
