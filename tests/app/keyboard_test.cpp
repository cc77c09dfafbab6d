// Tab and Shift+Tab walk the enabled edits in a ring, the fees after the
// trade's nine, selecting the whole text of each edit they enter.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "window_fixture.h"

namespace {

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

}  // namespace
