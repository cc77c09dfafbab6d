// The keyboard: Tab and Shift+Tab walk the inputs in a ring, the fees after
// the trade's nine, selecting the whole text of each edit they enter, and
// pass the totals by; each command runs from its function key, with any
// field focused, and Return in an input runs the command that the input is
// typed for.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "window_fixture.h"

namespace {

using tallymint::Field;

class KeyboardTest : public WindowTest {
 protected:
  // Presses the key the given number of times, noting each edit entered.
  QStringList Walk(Qt::KeyboardModifiers modifiers, qsizetype steps) {
    QStringList entered;
    for (qsizetype step = 0; step < steps; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (edit == nullptr) return entered << QStringLiteral("(not an edit)");
      entered << edit->objectName();
      EXPECT_EQ(edit->selectedText(), edit->text()) << edit->objectName().toStdString();
    }
    return entered;
  }

  // The ordinary trade with a typed sell price of 10.50 and a wanted profit
  // of 500, so that each command leaves its own trace: the break-even
  // rewrites both, the profit command only the profit, the sell-price
  // command only the sell price.
  TForm1& OpenWithTypedPriceAndProfit() {
    TForm1& form = Open();
    EnterOrdinaryTrade();
    form.EditSellPrice->setText(QStringLiteral("10.50"));
    form.EditProfit->setText(QStringLiteral("500"));
    return form;
  }

  // Which command ran on that trade, told by the sell price and the profit
  // it left (the worked example's figures).
  QString CommandThatRan() const {
    const QString price = form_->EditSellPrice->text();
    const QString profit = form_->EditProfit->text();
    if (price == QStringLiteral("10.0428917884272") && profit == QStringLiteral("0.00")) {
      return QStringLiteral("ButtonFindZero");
    }
    if (price == QStringLiteral("10.50") && profit == QStringLiteral("456.13")) {
      return QStringLiteral("ButtonFindProfit");
    }
    if (price == QStringLiteral("10.5439640831379") && profit == QStringLiteral("500")) {
      return QStringLiteral("ButtonFindSellPrice");
    }
    if (price == QStringLiteral("10.50") && profit == QStringLiteral("500"))
      return QStringLiteral("none");
    return QStringLiteral("unknown: %1 / %2").arg(price, profit);
  }
};

const QStringList kFocusRing = {"EditBuyUnit",  "EditBuyPrice",  "EditBuyCom",   "EditBuyTax",
                                "EditSellUnit", "EditSellPrice", "EditSellCom",  "EditSellTax",
                                "EditProfit",   "EditMinCom",    "EditMarketFee"};

TEST_F(KeyboardTest, TabGoesForwardAlongTheEditsAndWraps) {
  Open();
  EXPECT_EQ(Walk(Qt::NoModifier, kFocusRing.size()),
            kFocusRing.mid(1) + QStringList{"EditBuyUnit"});
}

TEST_F(KeyboardTest, ShiftTabGoesBackwardAndWraps) {
  Open();
  QStringList backward = kFocusRing;
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(Walk(Qt::ShiftModifier, kFocusRing.size()), backward);
}

TEST_F(KeyboardTest, ClickingIntoAnEditSelectsNothing) {
  TForm1& form = Open();
  form.EditSellPrice->setText(QStringLiteral("12345"));
  QTest::mouseClick(form.EditSellPrice, Qt::LeftButton, {}, QPoint(4, 10));
  EXPECT_EQ(QApplication::focusWidget(), form.EditSellPrice);
  EXPECT_FALSE(form.EditSellPrice->hasSelectedText());
}

// A click gives a total the focus, for copying by keyboard; Tab goes on
// from there to the next input.
TEST_F(KeyboardTest, TabLeavesAClickedTotalForTheNextInput) {
  TForm1& form = Open();
  const std::pair<QLineEdit*, QLineEdit*> steps[] = {{form.EditBuyTotal, form.EditSellUnit},
                                                     {form.EditSellTotal, form.EditProfit}};
  for (const auto& [total, next] : steps) {
    SCOPED_TRACE(total->objectName().toStdString());
    QTest::mouseClick(total, Qt::LeftButton, {}, QPoint(4, 10));
    ASSERT_EQ(QApplication::focusWidget(), total);
    QTest::keyClick(total, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
}

struct CommandKey {
  Qt::Key key;
  const char* button;
};
const CommandKey kCommandKeys[] = {{Qt::Key_F5, "ButtonFindZero"},
                                   {Qt::Key_F6, "ButtonFindProfit"},
                                   {Qt::Key_F7, "ButtonFindSellPrice"}};

// Function keys are the same in every keyboard layout, a Thai one too.
TEST_F(KeyboardTest, EachFunctionKeyRunsItsCommandFromAnyFieldAndTheFocusStays) {
  for (const CommandKey& command : kCommandKeys) {
    for (const QString& focused : kFocusRing + QStringList{"EditBuyTotal"}) {
      SCOPED_TRACE(command.button + (" from " + focused.toStdString()));
      TForm1& form = OpenWithTypedPriceAndProfit();
      auto* edit = form.findChild<QLineEdit*>(focused);
      edit->setFocus();
      edit->setCursorPosition(1);
      const QString before = edit->text();
      QTest::keyClick(edit, command.key);
      // At once, not after an animation: what is typed next cannot reach
      // the command.
      EXPECT_EQ(CommandThatRan(), QLatin1String(command.button));
      EXPECT_EQ(QApplication::focusWidget(), edit);
      // As after a click: an edit the command did not rewrite keeps its caret.
      if (edit->text() == before) {
        EXPECT_EQ(edit->cursorPosition(), 1);
      }
    }
  }
}

TEST_F(KeyboardTest, EachButtonOwnsItsKeyForAScreenReaderAndNamesItInItsTooltip) {
  TForm1& form = Open();
  for (const CommandKey& command : kCommandKeys) {
    SCOPED_TRACE(command.button);
    auto* button = form.findChild<QPushButton*>(QLatin1String(command.button));
    const QString keyName = QKeySequence(command.key).toString(QKeySequence::NativeText);
    EXPECT_EQ(button->shortcut(), QKeySequence(command.key));
    EXPECT_TRUE(button->toolTip().contains(keyName)) << button->toolTip().toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_EQ(accessible->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              QStringList{keyName});
    // Still out of the focus order, and no key of its own besides.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
}

// Return in the sell price works out the profit there, in the profit field
// the sell price for it, in any other input the break-even.
TEST_F(KeyboardTest, ReturnInAnInputRunsTheCommandItIsTypedFor) {
  for (const Field field : tallymint::kAllFields) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      const QString name = QString::fromUtf8(tallymint::FieldName(field));
      SCOPED_TRACE(name.toStdString() + (key == Qt::Key_Enter ? " Enter" : " Return"));
      TForm1& form = OpenWithTypedPriceAndProfit();
      QLineEdit* edit = form.FieldEdit(field);
      edit->setFocus();
      QTest::keyClick(edit, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      const QString expected = field == Field::SellPrice ? QStringLiteral("ButtonFindProfit")
                               : field == Field::Profit  ? QStringLiteral("ButtonFindSellPrice")
                               : edit->isReadOnly()      ? QStringLiteral("none")
                                                         : QStringLiteral("ButtonFindZero");
      EXPECT_EQ(CommandThatRan(), expected);
      EXPECT_EQ(QApplication::focusWidget(), edit);
    }
  }
}

// A Return held down after it dismissed an error box repeats: the repeats
// run nothing, whether the toolkit marks them or not (an X server's repeat
// is a release and a press with one timestamp, and the release may have
// gone to the box).
TEST_F(KeyboardTest, ARepeatedReturnRunsNothing) {
  TForm1& form = OpenWithTypedPriceAndProfit();
  form.EditBuyPrice->setFocus();
  const auto send = [](QWidget* receiver, QEvent::Type type, bool marked, quint64 timestamp) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), marked);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(receiver, &event);
  };
  send(form.EditBuyPrice, QEvent::KeyPress, true, 4960);
  EXPECT_EQ(CommandThatRan(), QStringLiteral("none")) << "marked as a repeat";
  send(&form, QEvent::KeyRelease, false, 5000);
  send(form.EditBuyPrice, QEvent::KeyPress, false, 5000);
  EXPECT_EQ(CommandThatRan(), QStringLiteral("none")) << "the timestamp of the release before";
  send(form.EditBuyPrice, QEvent::KeyRelease, false, 5000);
  send(form.EditBuyPrice, QEvent::KeyPress, false, 5300);
  EXPECT_EQ(CommandThatRan(), QStringLiteral("ButtonFindZero")) << "pressed anew";
}

// A Return held since before the window existed reaches it as an X server
// repeats a key: a release and a press with one timestamp, from the first
// event the program sees. The key went down before the window had the
// focus, so none of it runs a command; a press that begins afterwards does.
TEST_F(KeyboardTest, AReturnHeldSinceBeforeTheWindowRunsNothing) {
  // The ordinary trade, its sell price and wanted profit as saved.
  WriteSettings(
      "[Data]\nEditBuyUnit=1000\nEditBuyPrice=10.00\nEditSellUnit=1000\nEditSellPrice=10.50\n"
      "EditProfit=500\n");
  TForm1& form = Open();
  ASSERT_EQ(QApplication::focusWidget(), form.EditBuyUnit);
  const auto send = [&](QEvent::Type type, quint64 timestamp) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    event.setTimestamp(timestamp);
    QApplication::sendEvent(form.EditBuyUnit, &event);
  };
  for (const quint64 timestamp : {1000, 1033, 1066}) {
    send(QEvent::KeyRelease, timestamp);
    send(QEvent::KeyPress, timestamp);
  }
  EXPECT_EQ(CommandThatRan(), QStringLiteral("none")) << "the saved sell price and profit stay";
  send(QEvent::KeyRelease, 1100);
  send(QEvent::KeyPress, 2000);
  EXPECT_EQ(CommandThatRan(), QStringLiteral("ButtonFindZero")) << "pressed anew";
}

// Return with a modifier is the edit's own.
TEST_F(KeyboardTest, ReturnWithAModifierRunsNothing) {
  for (const Qt::KeyboardModifier modifier :
       {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
    SCOPED_TRACE(modifier);
    TForm1& form = OpenWithTypedPriceAndProfit();
    form.EditBuyPrice->setFocus();
    QTest::keyClick(form.EditBuyPrice, Qt::Key_Return, modifier);
    EXPECT_EQ(CommandThatRan(), QStringLiteral("none"));
  }
}

}  // namespace
