#include "window/fees_window.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/utf8_text.h"
#include "tallymint/failure.h"
#include "tallymint/number.h"
#include "tallymint/text.h"
#include "window/figure_field.h"
#include "window/figure_label.h"
#include "window/window_placement.h"

namespace tallymint {

namespace {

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

// A figure as a contract note writes it, to the satang.
QString Written(Extended value) { return FromUtf8(FormatTotal(value)); }

// A figure as written, read back: what a reader adds up.
Extended Shown(Extended value) {
  return ParseNumber(UngroupedFigure(Written(value)).toStdString());
}

// Hidden rather than blank, so that a screen reader passes over it too.
void ShowNote(QLabel* note, const QString& text) {
  note->setText(text);
  note->setVisible(!text.isEmpty());
}

// What a figure is in, told after its name: baht, and how the figure is
// made where its caption does not say it all.
QString UnitOf(FeesWindow::Side side, FeesWindow::Item item) {
  switch (item) {
    case FeesWindow::Item::Value: return QStringLiteral("บาท จำนวนหุ้นคูณราคา");
    case FeesWindow::Item::Commission: return QStringLiteral("บาท ตามอัตรา หรือขั้นต่ำต่อวันถ้ามากกว่า");
    case FeesWindow::Item::Net:
      return side == FeesWindow::Side::Buy ? QStringLiteral("บาท ที่จ่ายทั้งหมด")
                                           : QStringLiteral("บาท ที่ได้รับ");
    default: return kBaht;
  }
}

QLineEdit* NewFigure(QWidget* parent, const QString& name, const QString& unit) {
  auto* figure = new QLineEdit(parent);
  figure->setReadOnly(true);
  figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figure->setAccessibleName(name);
  figure->setProperty("unit", unit);
  figure->setAccessibleDescription(unit);
  // Wide enough for a large trade's figures, as a contract note prints them.
  figure->setMinimumWidth(
      figure->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000.00")));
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
  PaintFigures(*this);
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
      QLineEdit* figure = NewFigure(this, SideName(side) + u' ' + Caption(kItems[item]),
                                    UnitOf(side, kItems[item]));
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
  roundTrip_ = NewFigure(this, roundTripName, QStringLiteral("บาท ค่าธรรมเนียมฝั่งซื้อและฝั่งขายรวมกัน"));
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

void FeesWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) PaintFigures(*this);
  QDialog::changeEvent(event);
}

void FeesWindow::Refresh() {
  ShowFigures();
  GrowForNotes();
}

void FeesWindow::ShowFigures() {
  try {
    const FeesPaid paid = FeesPaidOf(fields_);
    ShowSide(Side::Buy, paid.buy);
    ShowSide(Side::Sell, paid.sell);
    ShowRoundTrip(paid);
    return;
  } catch (const Failure&) {
    // Each side says for itself whether it can be worked out, and why not.
  }
  QString why;
  for (const Side side : {Side::Buy, Side::Sell}) {
    try {
      ShowSide(side, side == Side::Buy ? BuyFeesPaid(fields_) : SellFeesPaid(fields_));
    } catch (const Failure& failure) {
      const QString reason = Reason(failure);
      for (QLineEdit* figure : figures_[static_cast<std::size_t>(side)])
        ShowFigure(figure, kDash, reason);
      ShowNote(Note(side), {});
      if (why.isEmpty()) why = reason;
    }
  }
  ShowFigure(roundTrip_, kDash, why);
  ShowNote(roundTripNote_, {});
}

QString FeesWindow::Reason(const Failure& failure) const {
  const QString line = explain_(failure);
  return line.isEmpty() ? FromUtf8(failure.Message()) : line;
}

void FeesWindow::ShowSide(Side side, const SideFeesPaid& paid) {
  const auto& figures = figures_[static_cast<std::size_t>(side)];
  const Extended shown[] = {paid.value, paid.commission, paid.exchangeFee,
                            paid.vat,   paid.fees,       paid.net};
  for (std::size_t item = 0; item < kItems.size(); ++item)
    ShowFigure(figures[item], Written(shown[item]));
  ShowNote(Note(side), NoteOn(side, paid));
}

// What the figures alone do not say: the days a holding's purchases cover,
// a commission that is the broker's minimum, and a sum that rounding each
// figure to the satang keeps from adding up, with both sums as shown.
QString FeesWindow::NoteOn(Side side, const SideFeesPaid& paid) const {
  QStringList notes;
  const bool holding = side == Side::Buy && !fields_.HoldingRows().empty();
  if (holding) notes << QStringLiteral("รวมการซื้อ %1 วันซื้อขาย").arg(paid.days);
  if (!holding && IsTheMinimum(paid)) {
    notes << QStringLiteral("ค่าคอมมิชชั่นเป็นขั้นต่ำต่อวัน %1 บาท").arg(Written(paid.commission));
  }
  if (!paid.partsAddUp) {
    const QString parts =
        Written(Add(Add(Shown(paid.commission), Shown(paid.exchangeFee)), Shown(paid.vat)));
    if (parts != Written(paid.fees)) {
      notes << QStringLiteral(
                   "ค่าคอมมิชชั่น ค่าธรรมเนียมตลาด และภาษีที่แสดงรวมได้ %1 ส่วนรวมค่าธรรมเนียมคือ %2 "
                   "เพราะปัดเป็นสตางค์ทีละรายการ")
                   .arg(parts, Written(paid.fees));
    }
    const Extended value = Shown(paid.value);
    const QString net =
        Written(side == Side::Buy ? Add(value, Shown(paid.fees)) : Sub(value, Shown(paid.fees)));
    if (net != Written(paid.net)) {
      notes << QStringLiteral(
                   "มูลค่าหุ้น%1รวมค่าธรรมเนียมที่แสดงได้ %2 ส่วนเงินสุทธิคือ %3 "
                   "เพราะปัดเป็นสตางค์ทีละรายการ")
                   .arg(side == Side::Buy ? QStringLiteral("บวก") : QStringLiteral("ลบ"), net,
                        Written(paid.net));
    }
  }
  if (notes.isEmpty()) return {};
  return SideName(side) + QStringLiteral(": ") + notes.join(QStringLiteral(" "));
}

// Where a single trade's commission comes to the minimum typed, the minimum
// decided it: the rate would have charged less.
bool FeesWindow::IsTheMinimum(const SideFeesPaid& paid) const {
  try {
    const Extended minimum = ParseNumber(fields_.ReadField(Field::MinCom));
    return minimum > 0 && paid.value > 0 && Written(paid.commission) == Written(minimum);
  } catch (const Failure&) {
    return false;
  }
}

void FeesWindow::ShowRoundTrip(const FeesPaid& paid) {
  ShowFigure(roundTrip_, Written(paid.roundTripFees));
  QString note;
  if (!paid.roundTripAddsUp) {
    note = QStringLiteral("รวมค่าธรรมเนียมสองฝั่งที่แสดงได้ %1 ส่วนไปกลับคือ %2 เพราะปัดเป็นสตางค์ทีละฝั่ง")
               .arg(Written(Add(Shown(paid.buy.fees), Shown(paid.sell.fees))),
                    Written(paid.roundTripFees));
  }
  ShowNote(roundTripNote_, note);
}

// A note that wraps needs a height for the window's width, which a window's
// layout does not grow the window for: it grows here, as far as the screen
// allows, and moves up where its bottom would leave the screen.
void FeesWindow::GrowForNotes() {
  const QScreen* screen = this->screen();
  if (!isVisible() || screen == nullptr || !layout()->hasHeightForWidth()) return;
  layout()->activate();  // until then the grid holds the measures of the notes' old texts
  const int wanted = layout()->totalHeightForWidth(width());
  if (wanted <= height()) return;
  const QRect room = screen->availableGeometry();
  const QRect framed = frameGeometry();
  const int frameHeight = framed.height() - height();
  resize(width(), std::min(wanted, room.height() - frameHeight));
  const int overflow = framed.top() + height() + frameHeight - (room.bottom() + 1);
  if (overflow > 0) move(x(), std::max(room.top(), framed.top() - overflow));
}

void FeesWindow::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

// The size hint, as tall as the notes' lines need at its width.
QSize FeesWindow::WantedSize() const {
  const QSize hint = sizeHint();
  if (!layout()->hasHeightForWidth()) return hint;
  return {hint.width(), std::max(hint.height(), layout()->totalHeightForWidth(hint.width()))};
}

// As the purchases window is placed: where it covers the least of the main
// window, which moves aside where the screen is wide enough for both; the
// main window's frame tells how much the window manager adds to this one.
void FeesWindow::Present(QWidget& beside) {
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = beside.screen()) {
      const QRect room = screen->availableGeometry();
      const QSize frame = beside.frameGeometry().size() - beside.geometry().size();
      ShowFigures();  // its notes, whose lines take part of the height
      layout()->activate();
      resize(WantedSize().boundedTo(room.size() - frame.expandedTo(QSize(0, 0))));
      const QSize framed = size() + frame;
      MakeRoomBeside(beside, room, framed.width());
      move(PlaceBeside(beside.frameGeometry(), room, framed));
      KeepFrameOnScreen(*this);
    }
  }
  show();
  raise();
  activateWindow();
}

}  // namespace tallymint
