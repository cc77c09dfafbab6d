#include "window/purchases_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "shared/utf8_text.h"
#include "tallymint/failure.h"
#include "tallymint/holding.h"
#include "tallymint/position.h"
#include "tallymint/text.h"
#include "window/figure_field.h"
#include "window/holding_record.h"
#include "window/whole_character_limit.h"
#include "window/window_placement.h"

namespace tallymint {

namespace {

// Why there is no average: no share is held.
const QString kSoldOut = QStringLiteral("ขายหมดแล้ว ไม่มีหุ้นเหลือจึงไม่มีค่าเฉลี่ย");

// The failure's message as the error box shows it, with its full stop.
QString Sentence(const Failure& failure) { return FromUtf8(failure.Message()) + u'.'; }

// Why a purchase's text is no number, or empty where every one is: the
// first such text in the order of the list, each quantity before its price.
QString PurchaseProblem(const HoldingRecord& list) {
  const QList<HoldingRowTexts>& rows = list.Rows();
  for (int row = 0; row < rows.size(); ++row) {
    for (const auto& [text, what] : {std::pair{rows[row].quantity, QStringLiteral("จำนวน")},
                                     std::pair{rows[row].price, QStringLiteral("ราคา")}}) {
      try {
        ParseNumber(text.toStdString());
      } catch (const Failure&) {
        const QString ordinal = HoldingRecord::Ordinal(row);
        if (text.trimmed().isEmpty()) return QStringLiteral("%1: ยังไม่ได้ใส่%2").arg(ordinal, what);
        return QStringLiteral("%1: %2 “%3” ไม่ใช่ตัวเลข").arg(ordinal, what, text);
      }
    }
  }
  return {};
}

// The reason for a failure: the purchase at fault where there is one, else
// the engine's own message, which names the field's text.
QString WhyPurchasesFail(const HoldingRecord& list, const Failure& failure) {
  const QString problem = PurchaseProblem(list);
  return problem.isEmpty() ? Sentence(failure) : problem;
}

// The figures' place: as large as they are where the window has room, and
// scrolling them where it has not.
class FiguresArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QMargins frame = contentsMargins();
    const QSize content = widget() != nullptr ? widget()->sizeHint() : QSize();
    return content + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  }
};

}  // namespace

// Each keystroke in a purchase's cell reaches the list at once, so that the
// figures follow the typing and not only the end of it.
class PurchasesDialog::LiveEditing final : public QStyledItemDelegate {
 public:
  LiveEditing(HoldingRecord& record, QObject* parent)
      : QStyledItemDelegate(parent), record_(record) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() == HoldingRecord::kKind) return KindEditor(parent, index);
    record_.BeginCellEdit();
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setValidator(new WholeCharacterLimit(line));
      const QString column = index.model()->headerData(index.column(), Qt::Horizontal).toString();
      line->setAccessibleName(
          QStringLiteral("%1 %2").arg(column, HoldingRecord::Ordinal(index.row())));
      auto* self = const_cast<LiveEditing*>(this);
      connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    }
    return editor;
  }

  // Writing back the text just committed would move the caret to the end.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* kinds = qobject_cast<QComboBox*>(editor)) {
      kinds->setCurrentIndex(index.data(Qt::EditRole).toInt());
      return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line != nullptr && line->text() == index.data(Qt::EditRole).toString()) return;
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* kinds = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, kinds->currentIndex(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  // The kinds by name; the arrow keys and the first letter choose, and each
  // choice reaches the record at once, as a keystroke in a cell does.
  QWidget* KindEditor(QWidget* parent, const QModelIndex& index) const {
    auto* kinds = new QComboBox(parent);
    for (const RowKind kind : kRowKinds) kinds->addItem(HoldingRecord::KindName(kind));
    kinds->setAccessibleName(QStringLiteral("รายการ %1").arg(HoldingRecord::Ordinal(index.row())));
    auto* self = const_cast<LiveEditing*>(this);
    connect(kinds, &QComboBox::activated, self, [self, kinds] { emit self->commitData(kinds); });
    connect(kinds, &QComboBox::currentIndexChanged, self,
            [self, kinds] { emit self->commitData(kinds); });
    return kinds;
  }

  HoldingRecord& record_;
};

// Typing a kind's first letter in the kind column chooses it at once, in
// Thai or in English (b, s, d, r, f), without opening the list.
class PurchasesDialog::KindKeys final : public QObject {
 public:
  KindKeys(QTableView& table, HoldingRecord& record)
      : QObject(&table), table_(table), record_(record) {
    table.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const QModelIndex current = table_.currentIndex();
    if (!current.isValid() || current.column() != HoldingRecord::kKind) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const std::optional<RowKind> kind = KindOfLetter(key->text());
    if (!kind) return false;
    record_.setData(current, static_cast<int>(*kind), Qt::EditRole);
    return true;
  }

 private:
  // The letter a Thai name is known by: its first consonant, after any
  // vowel written before it (เพิ่มทุน is พ).
  static QChar FirstLetter(const QString& name) {
    for (const QChar letter : name) {
      if (!QStringLiteral("เแโใไ").contains(letter)) return letter;
    }
    return {};
  }

  static std::optional<RowKind> KindOfLetter(const QString& text) {
    if (text.size() != 1) return std::nullopt;
    const QChar letter = text[0].toLower();
    for (const RowKind kind : kRowKinds) {
      if (FirstLetter(HoldingRecord::KindName(kind)) == letter) return kind;
    }
    const std::pair<QChar, RowKind> english[] = {{u'b', RowKind::Buy},
                                                 {u's', RowKind::Sell},
                                                 {u'd', RowKind::Dividend},
                                                 {u'r', RowKind::Rights},
                                                 {u'f', RowKind::Free}};
    for (const auto& [first, kind] : english) {
      if (letter == first) return kind;
    }
    return std::nullopt;
  }

  QTableView& table_;
  HoldingRecord& record_;
};

PurchasesDialog::PurchasesDialog(HoldingRecord& list, const FieldAccess& fields, QWidget* parent)
    : QDialog(parent), list_(list), fields_(fields) {
  // The record of one share's holding; the name of the window of several
  // purchases stays in it, as that is what most users open it for.
  setWindowTitle(QStringLiteral("บันทึกการถือหุ้น: ซื้อหลายครั้ง ขาย ปันผล"));
  setAccessibleName(windowTitle());
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildList(), 1);
  layout->addWidget(BuildFigures());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("ปิด"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Return in an input is no request to close, nor to add anything.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  // The window that owns the list refreshes the figures once it has
  // followed the change itself.
  connect(&list_, &HoldingRecord::Changed, this,
          [this] { remove_->setEnabled(list_.rowCount() > 1); });
  PaintFigures(*this);
}

void PurchasesDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) PaintFigures(*this);
  QDialog::changeEvent(event);
}

QWidget* PurchasesDialog::BuildList() {
  auto* group = new QGroupBox(QStringLiteral("รายการซื้อ"), this);
  group->setAccessibleName(group->title());
  table_ = new QTableView(group);
  table_->setModel(&list_);
  table_->setItemDelegate(new LiveEditing(list_, table_));
  table_->setAccessibleName(QStringLiteral("รายการซื้อ"));
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing in a cell, F2 or a double click edits it; merely arriving in
  // one does not, so Esc there closes the dialog, as everywhere in it.
  table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  table_->setTabKeyNavigation(false);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Stretch);
  for (const int column : {HoldingRecord::kKind, HoldingRecord::kSameDay})
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  // A few rows at least, however small the screen; the rest scroll.
  table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 4);
  new KindKeys(*table_, list_);

  auto* add = new QPushButton(QStringLiteral("เพิ่มรายการ"), group);
  add->setToolTip(QStringLiteral("เพิ่มรายการใหม่ต่อท้าย ประเภทเดียวกับรายการสุดท้าย (Insert)"));
  connect(add, &QPushButton::clicked, this, &PurchasesDialog::AddPurchase);
  remove_ = new QPushButton(QStringLiteral("ลบรายการ"), group);
  remove_->setToolTip(QStringLiteral("ลบรายการที่เลือกอยู่ (Ctrl+Delete) กด Ctrl+Z เอาคืนได้"));
  remove_->setEnabled(list_.rowCount() > 1);
  connect(remove_, &QPushButton::clicked, this, &PurchasesDialog::RemovePurchase);
  auto* anew = new QPushButton(QStringLiteral("เริ่มหุ้นตัวใหม่"), group);
  anew->setToolTip(QStringLiteral("ล้างรายการทั้งหมดเพื่อบันทึกหุ้นตัวอื่น ค่าธรรมเนียมคงเดิม (Ctrl+Z เอาคืน)"));
  connect(anew, &QPushButton::clicked, this, [this] { list_.StartAnew(); });
  // Keys in the table, where the buttons are out of reach without Tab.
  auto* insert = new QShortcut(QKeySequence(Qt::Key_Insert), table_, nullptr, nullptr,
                               Qt::WidgetWithChildrenShortcut);
  connect(insert, &QShortcut::activated, this, &PurchasesDialog::AddPurchase);
  auto* erase = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), table_, nullptr, nullptr,
                              Qt::WidgetWithChildrenShortcut);
  connect(erase, &QShortcut::activated, this, &PurchasesDialog::RemovePurchase);
  // Anywhere in the window but an edit, which undoes its own typing first.
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, &PurchasesDialog::Undo);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove_);
  buttons->addStretch();
  buttons->addWidget(anew);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  return group;
}

// The figures in two columns, for a landscape screen: what the shares held
// cost and what was sold and paid out beside each other, how many to buy
// below them. Where the screen is too small for them all they scroll; the
// list above keeps its rows.
QWidget* PurchasesDialog::BuildFigures() {
  auto* figures = new QWidget;
  figureColumns_ = new QGridLayout(figures);
  figureColumns_->setContentsMargins(0, 0, 0, 0);
  costGroup_ = BuildCostFigures(figures);
  holdingGroup_ = BuildHoldingFigures(figures);
  topUpGroup_ = BuildTopUp(figures);
  ArrangeFigures(2);
  figuresArea_ = new FiguresArea(this);
  figuresArea_->setWidget(figures);
  figuresArea_->setWidgetResizable(true);
  figuresArea_->setFrameShape(QFrame::NoFrame);
  figuresArea_->setFocusPolicy(Qt::NoFocus);
  // A figure that takes the focus comes into view, however it got it: Tab,
  // a click, a screen reader.
  connect(qApp, &QApplication::focusChanged, figuresArea_, [this](QWidget*, QWidget* now) {
    if (now != nullptr && figuresArea_->widget()->isAncestorOf(now))
      figuresArea_->ensureWidgetVisible(now);
  });
  return figuresArea_;
}

// Two columns where the window is wide enough for them, else one: a
// figure cut at the window's edge is no figure, and scrolling sideways to
// read one is worse than scrolling down.
void PurchasesDialog::ArrangeFigures(int columns) {
  if (columns == figureColumnCount_) return;
  figureColumnCount_ = columns;
  for (QWidget* group : {costGroup_, holdingGroup_, topUpGroup_})
    figureColumns_->removeWidget(group);
  if (columns == 2) {
    figureColumns_->addWidget(costGroup_, 0, 0);
    figureColumns_->addWidget(holdingGroup_, 0, 1);
    figureColumns_->addWidget(topUpGroup_, 1, 0, 1, 2);
  } else {
    figureColumns_->addWidget(costGroup_, 0, 0);
    figureColumns_->addWidget(holdingGroup_, 1, 0);
    figureColumns_->addWidget(topUpGroup_, 2, 0);
  }
}

// The width the figures take in two columns, as laid out side by side.
int PurchasesDialog::TwoColumnWidth() const {
  return costGroup_->sizeHint().width() + holdingGroup_->sizeHint().width() +
         figureColumns_->horizontalSpacing();
}

void PurchasesDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The layout places the figures only after this: their room is the
  // window's width less its margins.
  const QMargins margins = layout()->contentsMargins();
  const int room = event->size().width() - margins.left() - margins.right();
  ArrangeFigures(room >= TwoColumnWidth() ? 2 : 1);
}

QLineEdit* PurchasesDialog::AddFigure(QFormLayout& form, const QString& name, const QString& unit) {
  auto* figure = new QLineEdit(form.parentWidget());
  figure->setReadOnly(true);
  figure->setAccessibleName(name);
  figure->setProperty("unit", unit);
  figure->setAccessibleDescription(unit);
  // Room for a total of hundreds of millions, grouped, with its satang.
  figure->setMinimumWidth(
      figure->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999.99")) + 16);
  auto* caption = new QLabel(name, form.parentWidget());
  caption->setBuddy(figure);
  form.addRow(caption, figure);
  return figure;
}

// An input of the record's, shown as the record holds it; each keystroke
// goes to the record.
QLineEdit* PurchasesDialog::AddInput(QFormLayout& form, const QString& name, const QString& unit,
                                     HoldingRecord::Input input) {
  QLineEdit* edit = AddFigure(form, name, unit);
  edit->setReadOnly(false);
  edit->setValidator(new WholeCharacterLimit(edit));
  edit->setText(list_.InputText(input));
  connect(edit, &QLineEdit::textChanged, this, [this, input](const QString& text) {
    list_.SetInput(input, text);
    if (isVisible()) Refresh();
  });
  return edit;
}

QGroupBox* PurchasesDialog::Group(QWidget* parent, const QString& title, QFormLayout*& form) {
  auto* group = new QGroupBox(title, parent);
  group->setAccessibleName(group->title());
  form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return group;
}

QGroupBox* PurchasesDialog::BuildCostFigures(QWidget* parent) {
  QFormLayout* form = nullptr;
  QGroupBox* group = Group(parent, QStringLiteral("ต้นทุนรวมค่าธรรมเนียม"), form);
  quantity_ = AddFigure(*form, QStringLiteral("รวมจำนวนหุ้น"), QStringLiteral("หุ้น"));
  cost_ = AddFigure(*form, QStringLiteral("ต้นทุนรวม"), QStringLiteral("บาท รวมค่าธรรมเนียมทุกวันที่ซื้อ"));
  averageCost_ =
      AddFigure(*form, QStringLiteral("ต้นทุนเฉลี่ยต่อหุ้น"), QStringLiteral("บาทต่อหุ้น รวมค่าธรรมเนียม"));
  grossAverage_ =
      AddFigure(*form, QStringLiteral("ราคาเฉลี่ยไม่รวมค่าธรรมเนียม"), QStringLiteral("บาทต่อหุ้น"));
  breakEven_ = AddFigure(*form, QStringLiteral("ราคาขายคุ้มทุน"),
                         QStringLiteral("บาทต่อหุ้น ขายทั้งหมดด้วยค่าธรรมเนียมฝั่งขาย"));
  tradableBreakEven_ = AddFigure(*form, QStringLiteral("ราคาขายคุ้มทุนที่ซื้อขายได้"),
                                 QStringLiteral("บาทต่อหุ้น ราคาแรกในช่วงราคาที่ไม่ขาดทุน"));
  return group;
}

QGroupBox* PurchasesDialog::BuildHoldingFigures(QWidget* parent) {
  QFormLayout* form = nullptr;
  QGroupBox* group = Group(parent, QStringLiteral("ขายแล้วและเงินปันผล"), form);
  dividendTax_ =
      AddInput(*form, QStringLiteral("ภาษีเงินปันผล"), QStringLiteral("% ที่หัก ณ ที่จ่ายจากเงินปันผล"),
               HoldingRecord::Input::DividendTax);
  realised_ = AddFigure(*form, QStringLiteral("กำไรที่ขายไปแล้ว"),
                        QStringLiteral("บาท ของทุกรายการขาย เทียบกับต้นทุนเฉลี่ยของหุ้นที่ขาย"));
  dividends_ = AddFigure(*form, QStringLiteral("เงินปันผลสุทธิ"), QStringLiteral("บาท หลังหักภาษี"));
  costAfterDividends_ =
      AddFigure(*form, QStringLiteral("ต้นทุนหลังหักปันผล"), QStringLiteral("บาท ต้นทุนรวมลบเงินปันผลสุทธิ"));
  averageAfterDividends_ =
      AddFigure(*form, QStringLiteral("ต้นทุนเฉลี่ยหลังหักปันผล"), QStringLiteral("บาทต่อหุ้น"));
  breakEvenAfterDividends_ = AddFigure(*form, QStringLiteral("ราคาขายคุ้มทุนหลังหักปันผล"),
                                       QStringLiteral("บาทต่อหุ้น ขายทั้งหมดแล้วได้คืนต้นทุนหลังหักปันผล"));
  tradableAfterDividends_ =
      AddFigure(*form, QStringLiteral("ราคาขายคุ้มทุนหลังหักปันผลที่ซื้อขายได้"),
                QStringLiteral("บาทต่อหุ้น ราคาแรกในช่วงราคาที่ไม่ขาดทุนเทียบกับต้นทุนหลังหักปันผล"));
  return group;
}

QGroupBox* PurchasesDialog::BuildTopUp(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("ซื้อเพิ่มเพื่อถัวเฉลี่ย"), parent);
  group->setAccessibleName(group->title());
  // Its inputs and answers side by side, as the figures above.
  auto* inputs = new QFormLayout;
  auto* answers = new QFormLayout;
  auto* columns = new QHBoxLayout(group);
  columns->addLayout(inputs, 1);
  columns->addLayout(answers, 1);
  inputs->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  answers->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  nextPrice_ = AddInput(*inputs, QStringLiteral("ราคาซื้อเพิ่ม"), QStringLiteral("บาทต่อหุ้น ซื้อในวันใหม่"),
                        HoldingRecord::Input::NextPrice);
  targetAverage_ =
      AddInput(*inputs, QStringLiteral("ต้นทุนเฉลี่ยที่ต้องการ"), QStringLiteral("บาทต่อหุ้น รวมค่าธรรมเนียม"),
               HoldingRecord::Input::TargetAverage);
  sharesToBuy_ = AddFigure(*inputs, QStringLiteral("ต้องซื้อเพิ่ม"), QStringLiteral("หุ้น"));
  cashNeeded_ =
      AddFigure(*answers, QStringLiteral("เงินที่ต้องใช้"), QStringLiteral("บาท รวมค่าธรรมเนียม"));
  averageAfter_ =
      AddFigure(*answers, QStringLiteral("ต้นทุนเฉลี่ยหลังซื้อ"), QStringLiteral("บาทต่อหุ้น รวมค่าธรรมเนียม"));
  breakEvenAfter_ = AddFigure(*answers, QStringLiteral("ราคาขายคุ้มทุนหลังซื้อ"),
                              QStringLiteral("บาทต่อหุ้น ขายทั้งหมดด้วยค่าธรรมเนียมฝั่งขาย"));
  addTopUp_ = new QPushButton(QStringLiteral("เพิ่มเป็นรายการซื้อถัดไป"), group);
  addTopUp_->setEnabled(false);
  connect(addTopUp_, &QPushButton::clicked, this, &PurchasesDialog::AddTopUpAsPurchase);
  inputs->addRow(addTopUp_);
  return group;
}

// ---- the figures ----

// Why the holding's figures cannot be worked out: for purchases alone the
// first text at fault, as always; for a holding the row where it stops.
QString PurchasesDialog::WhyNot(const Failure& failure) const {
  if (list_.OnlyPurchases()) return WhyPurchasesFail(list_, failure);
  try {
    const Holding& holding = list_.WholeHolding();
    if (holding.Fault()) return list_.FaultReason(*holding.Fault());
  } catch (const Failure&) {
  }
  return Sentence(failure);
}

void PurchasesDialog::Refresh() {
  const Position* position = nullptr;
  QString costWhy;
  try {
    position = &list_.HeldPosition();
  } catch (const Failure& failure) {
    costWhy = WhyNot(failure);
  }
  // No share to spread the cost over, or none that adds up: the figures
  // per share say why.
  QString why = RefreshQuantity(position, costWhy);
  if (position != nullptr) {
    ShowFigure(cost_, FromUtf8(FormatTotal(position->Cost())));
  } else {
    ShowFigure(cost_, kDash, costWhy);
  }
  if (why.isEmpty()) why = costWhy;
  if (!why.isEmpty()) position = nullptr;
  const auto show = [&](QLineEdit* figure, const auto& work) {
    if (position == nullptr) return ShowFigure(figure, kDash, why);
    try {
      ShowFigure(figure, work());
    } catch (const Failure& failure) {
      ShowFigure(figure, kDash, WhyNot(failure));
    }
  };
  show(averageCost_, [&] { return FromUtf8(FormatAverage(position->AverageCost())); });
  show(breakEven_, [&] { return FromUtf8(FormatPrice(BreakEvenOfPosition(*position, fields_))); });
  ShowTradable(tradableBreakEven_, position, why);
  RefreshHolding();
  RefreshTopUp(position, why);
}

// The shares held and their average before fees; why there is no figure
// per share, if so. Purchases alone need no fee to add up, so a fee field
// that is no number leaves these two shown.
QString PurchasesDialog::RefreshQuantity(const Position* position, const QString& costWhy) {
  QString why;
  if (!list_.OnlyPurchases()) {
    if (position == nullptr) {
      ShowFigure(quantity_, kDash, costWhy);
      ShowFigure(grossAverage_, kDash, costWhy);
      return costWhy;
    }
    ShowFigure(quantity_, FromUtf8(FormatPrice(position->Quantity())));
    if (position->Quantity() == 0) {
      ShowFigure(grossAverage_, kDash, kSoldOut);
      return kSoldOut;
    }
    try {
      ShowFigure(grossAverage_, FromUtf8(FormatAverage(position->GrossAverage())));
    } catch (const Failure& failure) {
      why = Sentence(failure);
      ShowFigure(grossAverage_, kDash, why);
    }
    return why;
  }
  try {
    const PurchaseSums sums = SumOf(list_.ForEngine());
    ShowFigure(quantity_, FromUtf8(FormatPrice(sums.quantity)));
    if (sums.quantity == 0) why = QStringLiteral("รวมจำนวนหุ้นเป็น 0 จึงหาค่าเฉลี่ยไม่ได้");
    if (why.isEmpty())
      ShowFigure(grossAverage_, FromUtf8(FormatAverage(Div(sums.grossValue, sums.quantity))));
  } catch (const Failure& failure) {
    why = WhyPurchasesFail(list_, failure);
    ShowFigure(quantity_, kDash, why);
  }
  if (!why.isEmpty()) ShowFigure(grossAverage_, kDash, why);
  return why;
}

void PurchasesDialog::ShowTradable(QLineEdit* figure, const Position* position,
                                   const QString& why) {
  if (position == nullptr) return ShowFigure(figure, kDash, why);
  try {
    const std::optional<std::string> tradable = TradableBreakEven(*position, fields_);
    if (tradable) return ShowFigure(figure, FromUtf8(*tradable));
    ShowFigure(figure, kDash, QStringLiteral("ไม่พบราคาในตารางช่วงราคาใกล้ราคาขายคุ้มทุนที่ขายแล้วไม่ขาดทุน"));
  } catch (const Failure& failure) {
    ShowFigure(figure, kDash, WhyNot(failure));
  }
}

// What was sold and paid out, and the shares held at their cost after the
// dividends: the investor's view beside the broker's.
void PurchasesDialog::RefreshHolding() {
  QLineEdit* const figures[] = {realised_,
                                dividends_,
                                costAfterDividends_,
                                averageAfterDividends_,
                                breakEvenAfterDividends_,
                                tradableAfterDividends_};
  const Holding* holding = nullptr;
  QString why;
  try {
    holding = &list_.WholeHolding();
    if (holding->Fault()) why = list_.FaultReason(*holding->Fault());
  } catch (const Failure& failure) {
    why = WhyNot(failure);
  }
  if (!why.isEmpty()) {
    for (QLineEdit* figure : figures) ShowFigure(figure, kDash, why);
    return;
  }
  ShowFigure(realised_, FromUtf8(FormatTotal(holding->RealisedProfit())));
  ShowFigure(dividends_, FromUtf8(FormatTotal(holding->NetDividends())));
  ShowFigure(costAfterDividends_, FromUtf8(FormatTotal(holding->CostAfterDividends())));
  const Position held = holding->Held();
  if (held.Quantity() == 0) {
    for (QLineEdit* figure :
         {averageAfterDividends_, breakEvenAfterDividends_, tradableAfterDividends_})
      ShowFigure(figure, kDash, kSoldOut);
    return;
  }
  try {
    ShowFigure(averageAfterDividends_, FromUtf8(FormatAverage(holding->AverageAfterDividends())));
  } catch (const Failure& failure) {
    ShowFigure(averageAfterDividends_, kDash, Sentence(failure));
  }
  const std::optional<Position> afterDividends = holding->HeldAfterDividends();
  if (!afterDividends) {
    const QString paidBack = QStringLiteral("ปันผลคืนทุนครบแล้ว");
    ShowFigure(breakEvenAfterDividends_, paidBack,
               QStringLiteral("เงินปันผลสุทธิไม่น้อยกว่าต้นทุนรวม ขายราคาใดก็ไม่ขาดทุน"));
    ShowFigure(tradableAfterDividends_, paidBack,
               QStringLiteral("เงินปันผลสุทธิไม่น้อยกว่าต้นทุนรวม ขายราคาใดก็ไม่ขาดทุน"));
    return;
  }
  try {
    ShowFigure(breakEvenAfterDividends_,
               FromUtf8(FormatPrice(BreakEvenOfPosition(*afterDividends, fields_))));
  } catch (const Failure& failure) {
    ShowFigure(breakEvenAfterDividends_, kDash, Sentence(failure));
  }
  ShowTradable(tradableAfterDividends_, &*afterDividends, {});
}

void PurchasesDialog::RefreshTopUp(const Position* position, const QString& why) {
  topUpShares_.clear();
  QString cause = why;
  if (cause.isEmpty() &&
      (nextPrice_->text().trimmed().isEmpty() || targetAverage_->text().trimmed().isEmpty()))
    cause = QStringLiteral("ใส่ราคาซื้อเพิ่มและต้นทุนเฉลี่ยที่ต้องการ");
  std::optional<TopUp> answer;
  if (cause.isEmpty()) {
    try {
      answer = HowManyToBuy(*position, nextPrice_->text().toStdString(),
                            targetAverage_->text().toStdString());
    } catch (const Failure& failure) {
      cause = Sentence(failure);
    }
  }
  addTopUp_->setEnabled(answer && answer->outcome == TopUp::Outcome::Reachable);
  if (!answer) {
    for (QLineEdit* figure : {sharesToBuy_, cashNeeded_, averageAfter_, breakEvenAfter_})
      ShowFigure(figure, kDash, cause);
    return;
  }
  try {
    ShowFigure(breakEvenAfter_, FromUtf8(FormatPrice(BreakEvenAfter(*answer, fields_))));
  } catch (const Failure& failure) {
    ShowFigure(breakEvenAfter_, kDash, Sentence(failure));
  }
  switch (answer->outcome) {
    case TopUp::Outcome::AlreadyReached: {
      const QString why = QStringLiteral("ต้นทุนเฉลี่ยไม่เกินที่ต้องการอยู่แล้ว");
      ShowFigure(sharesToBuy_, QStringLiteral("ไม่ต้องซื้อเพิ่ม"), why);
      ShowFigure(cashNeeded_, FromUtf8(FormatTotal(0)));
      ShowFigure(averageAfter_, FromUtf8(FormatAverage(answer->averageAfter)));
      return;
    }
    case TopUp::Outcome::Unreachable: {
      // No number of shares at this price brings the average to the limit.
      const QString limit = FromUtf8(FormatAverage(answer->limit));
      const QString why = QStringLiteral("ซื้อที่ราคานี้ ต้นทุนเฉลี่ยลดลงได้แต่ไม่ถึง %1 บาทต่อหุ้น").arg(limit);
      ShowFigure(sharesToBuy_, QStringLiteral("ราคานี้ลดได้ไม่ถึง %1").arg(limit), why);
      ShowFigure(cashNeeded_, kDash, why);
      ShowFigure(averageAfter_, kDash, why);
      ShowFigure(breakEvenAfter_, kDash, why);
      return;
    }
    case TopUp::Outcome::Reachable:
      topUpShares_ = FromUtf8(FormatPrice(answer->shares));
      ShowFigure(sharesToBuy_, FromUtf8(FormatShares(answer->shares)));
      ShowFigure(cashNeeded_, FromUtf8(FormatTotal(answer->cash)));
      ShowFigure(averageAfter_, FromUtf8(FormatAverage(answer->averageAfter)));
      return;
  }
}

void PurchasesDialog::Undo() {
  list_.UndoStack().undo();
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid() || current.row() >= list_.rowCount())
    table_->setCurrentIndex(list_.index(list_.rowCount() - 1, HoldingRecord::kQuantity));
}

// A row of the kind of the row above it, as a run of purchases or of
// dividends is typed.
void PurchasesDialog::AddPurchase() {
  HoldingRowTexts texts;
  texts.kind = list_.Rows().back().kind;
  const int row = list_.Append(texts);
  // A dividend's first text is its amount a share.
  QModelIndex first = list_.index(row, HoldingRecord::kQuantity);
  if (!(list_.flags(first) & Qt::ItemIsEditable)) first = list_.index(row, HoldingRecord::kPrice);
  table_->setCurrentIndex(first);
  table_->setFocus(Qt::OtherFocusReason);
  table_->edit(first);
}

void PurchasesDialog::RemovePurchase() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row();
  list_.Remove(row);
  const int next = std::min(row, list_.rowCount() - 1);
  table_->setCurrentIndex(list_.index(next, current.column()));
  table_->setFocus(Qt::OtherFocusReason);
}

void PurchasesDialog::AddTopUpAsPurchase() {
  if (topUpShares_.isEmpty()) return;
  const int row = list_.Append({topUpShares_, nextPrice_->text(), false});
  table_->setCurrentIndex(list_.index(row, HoldingRecord::kQuantity));
  table_->scrollTo(table_->currentIndex());
}

void PurchasesDialog::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

// As large as its figures need, so that all show without scrolling where the
// screen has room; never larger than the screen's free area, less the frame.
void PurchasesDialog::FitTo(const QRect& room, QSize frame) {
  const QSize free = room.size() - frame.expandedTo(QSize(0, 0));
  ArrangeFigures(sizeHint().width() <= free.width() ? 2 : 1);
  resize(sizeHint().boundedTo(free));
}

void PurchasesDialog::Present(QWidget& beside) {
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = beside.screen()) {
      const QRect room = screen->availableGeometry();
      // The frame's own size is known only once shown: the main window's
      // tells how much the window manager adds.
      const QSize frame = beside.frameGeometry().size() - beside.geometry().size();
      FitTo(room, frame);
      const QSize framed = size() + frame;
      MakeRoomBeside(beside, room, framed.width());
      move(PlaceBeside(beside.frameGeometry(), room, framed));
      KeepFrameOnScreen(*this);
    }
  }
  show();
  raise();
  activateWindow();
  table_->setFocus(Qt::OtherFocusReason);
  if (!table_->currentIndex().isValid())
    table_->setCurrentIndex(list_.index(0, HoldingRecord::kQuantity));
}

}  // namespace tallymint
