// What the window tests of the purchases window share: the figures by the
// names a screen reader reads them by, and a fixture that opens the window
// by F8 and types into its table by keys, as a user does.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <ostream>

#include "window/holding_record.h"
#include "window/purchases_dialog.h"
#include "window_fixture.h"

namespace tallymint {
// A row as a failure shows it: "{kind 1: "5000" | "25.00" | same day}".
inline void PrintTo(const HoldingRowTexts& row, std::ostream* out) {
  *out << "{kind " << static_cast<int>(row.kind) << ": \"" << row.quantity.toStdString()
       << "\" | \"" << row.price.toStdString() << "\"" << (row.sameDay ? " | same day" : "") << "}";
}
}  // namespace tallymint

using tallymint::Field;
using tallymint::HoldingRecord;
using tallymint::HoldingRowTexts;

inline const QString kDash = QStringLiteral("–");
inline const QString kStaleMark = QStringLiteral("ไม่ตรงกับข้อมูลล่าสุด — กดคำนวณอีกครั้ง");

// The dialog's figures, by the names a screen reader reads them by.
inline const QString kQuantity = QStringLiteral("รวมจำนวนหุ้น");
inline const QString kCost = QStringLiteral("ต้นทุนรวม");
inline const QString kAverageCost = QStringLiteral("ต้นทุนเฉลี่ยต่อหุ้น");
inline const QString kGrossAverage = QStringLiteral("ราคาเฉลี่ยไม่รวมค่าธรรมเนียม");
inline const QString kBreakEven = QStringLiteral("ราคาขายคุ้มทุน");
inline const QString kTradableBreakEven = QStringLiteral("ราคาขายคุ้มทุนที่ซื้อขายได้");
inline const QString kNextPrice = QStringLiteral("ราคาซื้อเพิ่ม");
inline const QString kTargetAverage = QStringLiteral("ต้นทุนเฉลี่ยที่ต้องการ");
inline const QString kSharesToBuy = QStringLiteral("ต้องซื้อเพิ่ม");
inline const QString kCashNeeded = QStringLiteral("เงินที่ต้องใช้");
inline const QString kAverageAfter = QStringLiteral("ต้นทุนเฉลี่ยหลังซื้อ");
inline const QString kBreakEvenAfter = QStringLiteral("ราคาขายคุ้มทุนหลังซื้อ");
inline const QString kCostFigures[] = {kQuantity,     kCost,      kAverageCost,
                                       kGrossAverage, kBreakEven, kTradableBreakEven};

class PurchasesTest : public WindowTest {
 protected:
  // Keys go where the focus is, as a user's do.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* focus = Focus()) QTest::keyClick(focus, key, modifiers);
  }
  static void Keys(const QString& text) {
    if (QWidget* focus = Focus()) QTest::keyClicks(focus, text);
  }
  static QWidget* Focus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) ADD_FAILURE() << "no widget has the keyboard focus";
    return focus;
  }

  // Typed key by key over the whole old text.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  // The rates of both examples, typed into the main window; the sell side
  // takes the commission and the VAT by mirroring.
  void TypeRates() {
    Type(form_->EditBuyCom, QStringLiteral("0.15"));
    Type(form_->EditBuyTax, QStringLiteral("7"));
    Type(form_->EditMinCom, QStringLiteral("50"));
    Type(form_->EditMarketFee, QStringLiteral("0.007"));
  }

  tallymint::PurchasesDialog& Dialog() const { return form_->PurchasesWindow(); }
  HoldingRecord& List() const { return form_->Purchases(); }
  QTableView* Table() const { return Dialog().findChild<QTableView*>(); }

  // F8 in the main window, wherever its focus is.
  tallymint::PurchasesDialog& OpenDialog() {
    BackToMainWindow();
    Key(Qt::Key_F8);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
    return Dialog();
  }

  // Back in the main window, which the window manager activates when the
  // dialog closes.
  void BackToMainWindow() {
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    form_->EditBuyCom->setFocus();
  }

  // Leaves an open cell editor with Return, its text kept; the view closes
  // the editor once the event loop runs.
  void LeaveCellEditor() {
    if (QApplication::focusWidget() != Table()) Key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == Table(); }));
  }

  // Moves to the cell with the arrow keys.
  void GoToCell(int row, int column) {
    for (int step = 0; step < 20; ++step) {
      const QModelIndex current = Table()->currentIndex();
      if (current.row() == row && current.column() == column) return;
      LeaveCellEditor();
      Key(current.row() < row         ? Qt::Key_Down
          : current.row() > row       ? Qt::Key_Up
          : current.column() < column ? Qt::Key_Right
                                      : Qt::Key_Left);
    }
    ADD_FAILURE() << "the arrows never reached row " << row << ", column " << column;
  }

  // Types over the cell's text, in its editor (F2 opens one where none is).
  void TypeInCell(int row, int column, const QString& text) {
    GoToCell(row, column);
    if (QApplication::focusWidget() == Table()) Key(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor in row " << row << ", column " << column;
    ASSERT_TRUE(Table()->isAncestorOf(editor));
    Key(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) Key(Qt::Key_Backspace);
    Keys(text);
  }

  // Space on the cell of the purchase's day.
  void ToggleSameDay(int row) {
    GoToCell(row, HoldingRecord::kSameDay);
    Key(Qt::Key_Space);
  }

  // A purchase typed into the table: Insert first for any but the first.
  void TypePurchase(int row, const QString& quantity, const QString& price) {
    if (row > 0) {
      Key(Qt::Key_Insert);
      ASSERT_EQ(List().rowCount(), row + 1);
    }
    TypeInCell(row, HoldingRecord::kQuantity, quantity);
    TypeInCell(row, HoldingRecord::kPrice, price);
  }

  // Example 1 typed into the dialog, which stays open.
  void TypeExampleOne() {
    TypeRates();
    OpenDialog();
    TypePurchase(0, QStringLiteral("10000"), QStringLiteral("24.00"));
    TypePurchase(1, QStringLiteral("5000"), QStringLiteral("19.00"));
  }

  // Esc, from the table or an input, once no cell is being edited.
  void CloseDialog() {
    if (Table()->isAncestorOf(QApplication::focusWidget())) LeaveCellEditor();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Dialog().isVisible());
    BackToMainWindow();
  }

  QLineEdit* Figure(const QString& name) const {
    for (QLineEdit* edit : Dialog().findChildren<QLineEdit*>()) {
      if (edit->accessibleName() == name) return edit;
    }
    ADD_FAILURE() << "no field named " << name.toStdString();
    static QLineEdit none;
    return &none;
  }
  QString Shown(const QString& name) const { return Figure(name)->text(); }

  // The fields a screen reader hears the stale mark on.
  QStringList Marked() const {
    QStringList marked;
    for (const Field field : tallymint::kAllFields) {
      const QLineEdit* edit = form_->FieldEdit(field);
      if (edit->accessibleDescription().endsWith(kStaleMark)) marked << edit->objectName();
    }
    return marked;
  }
};
