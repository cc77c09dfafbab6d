#include "window/purchases_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "tallymint/failure.h"
#include "tallymint/position.h"
#include "tallymint/text.h"
#include "window/holding_record.h"
#include "window/whole_character_limit.h"
#include "window/window_placement.h"

namespace tallymint {

namespace {

// What a figure shows when it cannot be worked out; its description says why.
const QString kDash = QStringLiteral("–");

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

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
QString WhyNot(const HoldingRecord& list, const Failure& failure) {
  const QString problem = PurchaseProblem(list);
  return problem.isEmpty() ? Sentence(failure) : problem;
}

// A figure's text, with its unit as the description, or the dash with the
// reason: told to a screen reader and shown as the tooltip.
void ShowFigure(QLineEdit* figure, const QString& text, const QString& why = {}) {
  if (figure->text() != text) figure->setText(text);
  const QString unit = figure->property("unit").toString();
  figure->setAccessibleDescription(why.isEmpty() ? unit : why);
  figure->setToolTip(why);
}

}  // namespace

// Each keystroke in a purchase's cell reaches the list at once, so that the
// figures follow the typing and not only the end of it.
class PurchasesDialog::LiveEditing final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() == HoldingRecord::kKind) return KindEditor(parent, index);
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
  static std::optional<RowKind> KindOfLetter(const QString& text) {
    if (text.size() != 1) return std::nullopt;
    const QChar letter = text[0].toLower();
    for (const RowKind kind : kRowKinds) {
      if (HoldingRecord::KindName(kind).front() == letter) return kind;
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
  setWindowTitle(QStringLiteral("ซื้อหลายครั้ง"));
  setAccessibleName(windowTitle());
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildList(), 1);
  layout->addWidget(BuildCostFigures());
  layout->addWidget(BuildTopUp());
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
  PaintFigures();
  resize(sizeHint().expandedTo(QSize(400, 560)));
}

// As the main window's totals: the background of a field that takes no
// typing, so that the figures do not look like the two inputs.
void PurchasesDialog::PaintFigures() {
  const QColor background = palette().color(QPalette::Disabled, QPalette::Base);
  for (QLineEdit* figure : findChildren<QLineEdit*>()) {
    if (!figure->isReadOnly()) continue;
    QPalette colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::Base, background);
    figure->setPalette(colours);
  }
}

void PurchasesDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) PaintFigures();
  QDialog::changeEvent(event);
}

QWidget* PurchasesDialog::BuildList() {
  auto* group = new QGroupBox(QStringLiteral("รายการซื้อ"), this);
  group->setAccessibleName(group->title());
  table_ = new QTableView(group);
  table_->setModel(&list_);
  table_->setItemDelegate(new LiveEditing(table_));
  table_->setAccessibleName(QStringLiteral("รายการซื้อ"));
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing in a cell, F2 or a double click edits it; merely arriving in
  // one does not, so Esc there closes the dialog, as everywhere in it.
  table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  table_->setTabKeyNavigation(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(HoldingRecord::kKind,
                                                   QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(HoldingRecord::kSameDay,
                                                   QHeaderView::ResizeToContents);
  new KindKeys(*table_, list_);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);

  auto* add = new QPushButton(QStringLiteral("เพิ่มรายการ"), group);
  add->setToolTip(QStringLiteral("เพิ่มการซื้อครั้งใหม่ต่อท้าย (Insert)"));
  connect(add, &QPushButton::clicked, this, &PurchasesDialog::AddPurchase);
  remove_ = new QPushButton(QStringLiteral("ลบรายการ"), group);
  remove_->setToolTip(QStringLiteral("ลบการซื้อที่เลือกอยู่ (Ctrl+Delete)"));
  remove_->setEnabled(list_.rowCount() > 1);
  connect(remove_, &QPushButton::clicked, this, &PurchasesDialog::RemovePurchase);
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
  auto* anew = new QPushButton(QStringLiteral("เริ่มหุ้นตัวใหม่"), group);
  anew->setToolTip(QStringLiteral("ล้างรายการทั้งหมดเพื่อบันทึกหุ้นตัวอื่น ค่าธรรมเนียมคงเดิม (Ctrl+Z เอาคืน)"));
  connect(anew, &QPushButton::clicked, this, [this] { list_.StartAnew(); });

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

QLineEdit* PurchasesDialog::AddFigure(QFormLayout& form, const QString& name, const QString& unit) {
  auto* figure = new QLineEdit(form.parentWidget());
  figure->setReadOnly(true);
  figure->setAccessibleName(name);
  figure->setProperty("unit", unit);
  figure->setAccessibleDescription(unit);
  auto* caption = new QLabel(name, form.parentWidget());
  caption->setBuddy(figure);
  form.addRow(caption, figure);
  return figure;
}

// An input of the record's, shown as the record holds it; each keystroke
// goes to the record.
QLineEdit* PurchasesDialog::AddInput(QFormLayout& form, const QString& name, const QString& unit,
                                     int input) {
  QLineEdit* edit = AddFigure(form, name, unit);
  edit->setReadOnly(false);
  edit->setValidator(new WholeCharacterLimit(edit));
  const auto which = static_cast<HoldingRecord::Input>(input);
  edit->setText(list_.InputText(which));
  connect(edit, &QLineEdit::textChanged, this, [this, which](const QString& text) {
    list_.SetInput(which, text);
    if (isVisible()) Refresh();
  });
  return edit;
}

QWidget* PurchasesDialog::BuildCostFigures() {
  auto* group = new QGroupBox(QStringLiteral("ต้นทุนรวมค่าธรรมเนียม"), this);
  group->setAccessibleName(group->title());
  auto* form = new QFormLayout(group);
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

QWidget* PurchasesDialog::BuildTopUp() {
  auto* group = new QGroupBox(QStringLiteral("ซื้อเพิ่มเพื่อถัวเฉลี่ย"), this);
  group->setAccessibleName(group->title());
  auto* form = new QFormLayout(group);
  nextPrice_ = AddInput(*form, QStringLiteral("ราคาซื้อเพิ่ม"), QStringLiteral("บาทต่อหุ้น ซื้อในวันใหม่"),
                        static_cast<int>(HoldingRecord::Input::NextPrice));
  targetAverage_ =
      AddInput(*form, QStringLiteral("ต้นทุนเฉลี่ยที่ต้องการ"), QStringLiteral("บาทต่อหุ้น รวมค่าธรรมเนียม"),
               static_cast<int>(HoldingRecord::Input::TargetAverage));
  sharesToBuy_ = AddFigure(*form, QStringLiteral("ต้องซื้อเพิ่ม"), QStringLiteral("หุ้น"));
  cashNeeded_ = AddFigure(*form, QStringLiteral("เงินที่ต้องใช้"), QStringLiteral("บาท รวมค่าธรรมเนียม"));
  averageAfter_ =
      AddFigure(*form, QStringLiteral("ต้นทุนเฉลี่ยหลังซื้อ"), QStringLiteral("บาทต่อหุ้น รวมค่าธรรมเนียม"));
  breakEvenAfter_ = AddFigure(*form, QStringLiteral("ราคาขายคุ้มทุนหลังซื้อ"),
                              QStringLiteral("บาทต่อหุ้น ขายทั้งหมดด้วยค่าธรรมเนียมฝั่งขาย"));
  addTopUp_ = new QPushButton(QStringLiteral("เพิ่มเป็นรายการซื้อถัดไป"), group);
  addTopUp_->setEnabled(false);
  connect(addTopUp_, &QPushButton::clicked, this, &PurchasesDialog::AddTopUpAsPurchase);
  form->addRow(addTopUp_);
  return group;
}

void PurchasesDialog::Refresh() {
  const std::span<const HoldingRow> purchases(list_.ForEngine());
  QString why;
  try {
    const PurchaseSums sums = SumOf(purchases);
    ShowFigure(quantity_, FromUtf8(FormatPrice(sums.quantity)));
    if (sums.quantity == 0) why = QStringLiteral("รวมจำนวนหุ้นเป็น 0 จึงหาค่าเฉลี่ยไม่ได้");
    if (why.isEmpty())
      ShowFigure(grossAverage_, FromUtf8(FormatAverage(Div(sums.grossValue, sums.quantity))));
  } catch (const Failure& failure) {
    why = WhyNot(list_, failure);
    ShowFigure(quantity_, kDash, why);
  }
  if (!why.isEmpty()) ShowFigure(grossAverage_, kDash, why);

  std::optional<Position> position;
  try {
    position.emplace(purchases, fields_);
    ShowFigure(cost_, FromUtf8(FormatTotal(position->Cost())));
  } catch (const Failure& failure) {
    const QString cause = WhyNot(list_, failure);
    ShowFigure(cost_, kDash, cause);
    if (why.isEmpty()) why = cause;
  }
  const auto show = [&](QLineEdit* figure, const auto& work) {
    if (!why.isEmpty()) return ShowFigure(figure, kDash, why);
    try {
      ShowFigure(figure, work());
    } catch (const Failure& failure) {
      ShowFigure(figure, kDash, WhyNot(list_, failure));
    }
  };
  show(averageCost_, [&] { return FromUtf8(FormatAverage(position->AverageCost())); });
  show(breakEven_, [&] { return FromUtf8(FormatPrice(BreakEvenOfPosition(*position, fields_))); });
  if (why.isEmpty()) {
    try {
      const std::optional<std::string> tradable = TradableBreakEven(*position, fields_);
      if (tradable) {
        ShowFigure(tradableBreakEven_, FromUtf8(*tradable));
      } else {
        ShowFigure(tradableBreakEven_, kDash,
                   QStringLiteral("ไม่พบราคาในตารางช่วงราคาใกล้ราคาขายคุ้มทุนที่ขายแล้วไม่ขาดทุน"));
      }
    } catch (const Failure& failure) {
      ShowFigure(tradableBreakEven_, kDash, WhyNot(list_, failure));
    }
  } else {
    ShowFigure(tradableBreakEven_, kDash, why);
  }
  RefreshTopUp(why.isEmpty() ? &*position : nullptr, why);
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

void PurchasesDialog::Present(const QWidget& beside) {
  if (!placed_) {
    placed_ = true;
    // The frame's own size is known only once shown; its margins are small.
    if (const std::optional<QPoint> place = PlaceBeside(beside, frameGeometry().size()))
      move(*place);
  }
  show();
  raise();
  activateWindow();
  table_->setFocus(Qt::OtherFocusReason);
  if (!table_->currentIndex().isValid())
    table_->setCurrentIndex(list_.index(0, HoldingRecord::kQuantity));
}

}  // namespace tallymint
