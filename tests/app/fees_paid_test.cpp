// The fees window in the real program: opened by F9 and by its button in the
// fees group, each side's figures as a contract note lists them, read by the
// names a screen reader reads them by, following every keystroke; closed by
// Esc and with the main window; beside the main window and on the screen.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "window/fees_window.h"
#include "window_fixture.h"

namespace {

using tallymint::FeesWindow;

// The names a screen reader reads each figure by, distinct from every name
// of the main window.
const QStringList kFigureNames = {QStringLiteral("ซื้อ มูลค่าหุ้น"),
                                  QStringLiteral("ซื้อ ค่าคอมมิชชั่นที่จ่าย"),
                                  QStringLiteral("ซื้อ ค่าธรรมเนียมตลาดที่จ่าย"),
                                  QStringLiteral("ซื้อ ภาษีมูลค่าเพิ่มที่จ่าย"),
                                  QStringLiteral("ซื้อ รวมค่าธรรมเนียม"),
                                  QStringLiteral("ซื้อ เงินสุทธิ"),
                                  QStringLiteral("ขาย มูลค่าหุ้น"),
                                  QStringLiteral("ขาย ค่าคอมมิชชั่นที่จ่าย"),
                                  QStringLiteral("ขาย ค่าธรรมเนียมตลาดที่จ่าย"),
                                  QStringLiteral("ขาย ภาษีมูลค่าเพิ่มที่จ่าย"),
                                  QStringLiteral("ขาย รวมค่าธรรมเนียม"),
                                  QStringLiteral("ขาย เงินสุทธิ"),
                                  QStringLiteral("รวมค่าธรรมเนียมไปกลับ")};

class FeesPaidTest : public WindowTest {
 protected:
  // The trade of the worked example: 1,000 shares at 10.00, commission
  // 0.157 % with a minimum of 50, exchange fees 0.007 %, VAT 7 %, sold at
  // 10.10.
  void TypeExample() {
    TForm1& form = *form_;
    TypeOver(form.EditBuyUnit, QStringLiteral("1000"));
    TypeOver(form.EditBuyPrice, QStringLiteral("10.00"));
    TypeOver(form.EditBuyCom, QStringLiteral("0.157"));
    TypeOver(form.EditBuyTax, QStringLiteral("7"));
    TypeOver(form.EditSellPrice, QStringLiteral("10.10"));
    TypeOver(form.EditMinCom, QStringLiteral("50"));
    TypeOver(form.EditMarketFee, QStringLiteral("0.007"));
  }
  // A side's six figures, in the order a contract note lists them.
  static QStringList Side(const QString& side) {
    QStringList texts;
    for (const char* item : {"มูลค่าหุ้น", "ค่าคอมมิชชั่นที่จ่าย", "ค่าธรรมเนียมตลาดที่จ่าย", "ภาษีมูลค่าเพิ่มที่จ่าย",
                             "รวมค่าธรรมเนียม", "เงินสุทธิ"}) {
      const QLineEdit* figure = Figure(side + u' ' + QString::fromUtf8(item));
      texts << (figure != nullptr ? figure->text() : QString());
    }
    return texts;
  }
  static void Key(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(focus, key);
  }
  // The fees window, once F9 has made it.
  static FeesWindow* Window() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* fees = qobject_cast<FeesWindow*>(window)) return fees;
    }
    return nullptr;
  }
  // A figure by the name a screen reader reads it by.
  static QLineEdit* Figure(const QString& name) {
    for (QLineEdit* figure : Window()->findChildren<QLineEdit*>()) {
      if (figure->accessibleName() == name) return figure;
    }
    ADD_FAILURE() << "no figure named " << name.toStdString();
    return nullptr;
  }
};

TEST_F(FeesPaidTest, OpensByF9AndItsButtonAndClosesByEscAndWithTheMainWindow) {
  TForm1& form = Open();
  EXPECT_EQ(Window(), nullptr) << "made only when first opened";
  EXPECT_EQ(form.ButtonFees->parentWidget(), form.GroupBoxFees);
  EXPECT_EQ(form.ButtonFees->focusPolicy(), Qt::NoFocus) << "Tab passes it by";
  EXPECT_EQ(form.ButtonFees->toolTip(), QStringLiteral("ปุ่มลัด F9"));
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(Window()));
  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("ค่าธรรมเนียมที่จ่าย"));
  EXPECT_EQ(Window()->accessibleName(), Window()->windowTitle());

  Key(Qt::Key_Escape);
  EXPECT_FALSE(Window()->isVisible());
  Click(form.ButtonFees);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_FALSE(Window()->isVisible()) << "the program ends with its main window";
}

// Each figure a read-only text that can be selected and copied, named as a
// screen reader reads it, in baht; no name is one of the main window's.
TEST_F(FeesPaidTest, EveryFigureIsReadOnlyCopyableTextNamedForItsSide) {
  TForm1& form = Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  QStringList mainNames;
  for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) mainNames << edit->accessibleName();
  QStringList names;
  for (const QLineEdit* figure : Window()->findChildren<QLineEdit*>()) {
    SCOPED_TRACE(figure->accessibleName().toStdString());
    names << figure->accessibleName();
    EXPECT_TRUE(figure->isReadOnly());
    EXPECT_NE(figure->focusPolicy() & Qt::ClickFocus, 0) << "selectable to copy";
    QAccessibleInterface* text =
        QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(figure));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_FALSE(mainNames.contains(figure->accessibleName()));
  }
  names.sort();
  QStringList expected = kFigureNames;
  expected.sort();
  EXPECT_EQ(names, expected);
}

// Beside the main window where the screen has room, and on the screen in any
// case, its captions whole. Run also at twice the scale on a 1280 x 800
// screen.
TEST_F(FeesPaidTest, FitsTheScreenWithItsCaptionsWhole) {
  TForm1& form = Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  const QRect available = form.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(Window()->frameGeometry()))
      << Window()->frameGeometry().width() << " x " << Window()->frameGeometry().height() << " on "
      << available.width() << " x " << available.height();
  const QRect main = form.frameGeometry();
  const bool roomBeside = available.right() - main.right() >= Window()->frameGeometry().width() ||
                          main.left() - available.left() >= Window()->frameGeometry().width();
  if (roomBeside) {
    EXPECT_FALSE(main.intersects(Window()->frameGeometry()));
  }
  for (const QLabel* label : Window()->findChildren<QLabel*>()) {
    if (label->isHidden()) continue;
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_TRUE(EveryGlyphIsDrawn(label->text(), label->font()));
    if (!label->wordWrap()) {
      EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
  }
  for (const QLineEdit* figure : Window()->findChildren<QLineEdit*>()) {
    EXPECT_TRUE(
        Window()->rect().contains(QRect(figure->mapTo(Window(), QPoint()), figure->size())));
  }
}

// The sale at 9.50 of the worked example pays the minimum, and its three
// parts written to the satang make 54.22 against fees of 54.21: its note
// wraps over several lines. Whether the window opens before the trade is
// typed or after, every line of it shows, inside the screen.
TEST_F(FeesPaidTest, ANoteThatWrapsIsShownWhole) {
  for (const bool typedFirst : {false, true}) {
    SCOPED_TRACE(typedFirst ? "typed, then F9" : "F9, then typed");
    TForm1& form = Open();
    const auto type = [&] {
      TypeExample();
      TypeOver(form.EditSellPrice, QStringLiteral("9.50"));
    };
    if (typedFirst) type();
    Key(Qt::Key_F9);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    if (!typedFirst) type();
    QApplication::processEvents();
    const QLabel* note = Window()->Note(FeesWindow::Side::Sell);
    ASSERT_TRUE(note->isVisible());
    ASSERT_TRUE(note->text().contains(QStringLiteral("54.22"))) << note->text().toStdString();
    for (const FeesWindow::Side side : {FeesWindow::Side::Buy, FeesWindow::Side::Sell}) {
      const QLabel* shown = Window()->Note(side);
      EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()))
          << shown->text().toStdString();
    }
    EXPECT_TRUE(form.screen()->availableGeometry().contains(Window()->frameGeometry()));
  }
}

// The worked example, each figure by hand: the buy side pays the minimum
// 50.00, the exchange 10,000 x 0.007 % = 0.70, VAT (50 + 0.70) x 7 % =
// 3.549, fees 54.249, net 10,054.249; the sale at 10.10 the minimum again,
// 0.707, 3.54949, 54.25649, net 10,045.74351; the round trip 108.50549.
// Every figure follows each keystroke.
TEST_F(FeesPaidTest, TheWorkedExampleAsAContractNoteWouldListIt) {
  TForm1& form = Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  TypeExample();
  EXPECT_EQ(Side(QStringLiteral("ซื้อ")),
            QStringList({"10,000.00", "50.00", "0.70", "3.55", "54.25", "10,054.25"}));
  EXPECT_EQ(Side(QStringLiteral("ขาย")),
            QStringList({"10,100.00", "50.00", "0.71", "3.55", "54.26", "10,045.74"}));
  EXPECT_EQ(Figure(QStringLiteral("รวมค่าธรรมเนียมไปกลับ"))->text(), QStringLiteral("108.51"));
  for (const FeesWindow::Side side : {FeesWindow::Side::Buy, FeesWindow::Side::Sell}) {
    const QLabel* note = Window()->Note(side);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("ขั้นต่ำ"))) << note->text().toStdString();
  }
  EXPECT_FALSE(Window()->RoundTripNote()->isVisible()) << "the round trip adds up";
  // The net amount is the very total the commands write.
  Click(form.ButtonFindProfit);
  EXPECT_EQ(form.EditBuyTotal->text(), Figure(QStringLiteral("ซื้อ เงินสุทธิ"))->text());
  EXPECT_EQ(form.EditSellTotal->text(), Figure(QStringLiteral("ขาย เงินสุทธิ"))->text());

  // A keystroke: 2,000 shares at the rate, 31.40 commission, past the minimum.
  form.EditBuyUnit->setFocus();
  form.EditBuyUnit->setCursorPosition(1);
  QTest::keyClick(form.EditBuyUnit, Qt::Key_Backspace);
  QTest::keyClicks(form.EditBuyUnit, QStringLiteral("2"));
  ASSERT_EQ(form.EditBuyUnit->text(), QStringLiteral("2000"));
  EXPECT_EQ(Side(QStringLiteral("ซื้อ")),
            QStringList({"20,000.00", "50.00", "1.40", "3.60", "55.00", "20,055.00"}));
  TypeOver(form.EditMinCom, QStringLiteral("0"));
  EXPECT_EQ(Side(QStringLiteral("ซื้อ")),
            QStringList({"20,000.00", "31.40", "1.40", "2.30", "35.10", "20,035.10"}));
  EXPECT_FALSE(Window()->Note(FeesWindow::Side::Buy)->isVisible()) << "no minimum, nothing to say";
}

// 100 shares at 10.10 with 0.15 %: the minimum 50.00, the exchange 0.0707,
// VAT 3.504949, fees 53.575649. Written to the satang the three parts make
// 53.57, not 53.58: the window says so rather than let a sum fail silently.
TEST_F(FeesPaidTest, SaysWhereRoundingKeepsTheFiguresFromAddingUp) {
  Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  TypeExample();
  TypeOver(form_->EditBuyUnit, QStringLiteral("100"));
  TypeOver(form_->EditBuyPrice, QStringLiteral("10.10"));
  TypeOver(form_->EditBuyCom, QStringLiteral("0.15"));
  EXPECT_EQ(Side(QStringLiteral("ซื้อ")),
            QStringList({"1,010.00", "50.00", "0.07", "3.50", "53.58", "1,063.58"}));
  const QLabel* note = Window()->Note(FeesWindow::Side::Buy);
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().contains(QStringLiteral("53.57"))) << note->text().toStdString();
  EXPECT_TRUE(note->text().contains(QStringLiteral("53.58"))) << note->text().toStdString();
}

// The first worked example of several purchases, at 0.15 %: each day pays
// its own charges, 240,000 with 360.00 + 16.80 and VAT 26.376, 95,000 with
// 142.50 + 6.65 and VAT 10.4405; the buy side adds the two days up and
// says so.
TEST_F(FeesPaidTest, AHoldingsBuySideAddsUpItsTradingDays) {
  WriteSettings(
      "[Data]\nEditBuyCom=0.15\nEditSellCom=0.15\nEditMinCom=50\nEditMarketFee=0.007\n"
      "[Purchases]\nUnit1=10000\nPrice1=24.00\nUnit2=5000\nPrice2=19.00\nSameDay2=0\n");
  TForm1& form = Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Side(QStringLiteral("ซื้อ")),
            QStringList({"335,000.00", "502.50", "23.45", "36.82", "562.77", "335,562.77"}));
  const QLabel* note = Window()->Note(FeesWindow::Side::Buy);
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().contains(QStringLiteral("2 วัน"))) << note->text().toStdString();
  Click(form.ButtonFindZero);
  EXPECT_EQ(form.EditBuyTotal->text(), Figure(QStringLiteral("ซื้อ เงินสุทธิ"))->text());
}

// A side that cannot be worked out shows dashes, each saying why as the
// error box would: the field to correct and what to type. The other side
// stands.
TEST_F(FeesPaidTest, AFigureThatCannotBeWorkedOutShowsADashAndWhy) {
  TForm1& form = Open();
  Key(Qt::Key_F9);
  ASSERT_NE(Window(), nullptr);
  TypeExample();
  TypeOver(form.EditSellPrice, QStringLiteral("10 baht"));
  EXPECT_EQ(Side(QStringLiteral("ขาย")), QStringList(6, QStringLiteral("–")));
  for (const char* name : {"ขาย มูลค่าหุ้น", "ขาย เงินสุทธิ", "รวมค่าธรรมเนียมไปกลับ"}) {
    const QLineEdit* figure = Figure(QString::fromUtf8(name));
    SCOPED_TRACE(name);
    EXPECT_EQ(figure->text(), QStringLiteral("–"));
    EXPECT_TRUE(figure->accessibleDescription().contains(form.EditSellPrice->accessibleName()))
        << figure->accessibleDescription().toStdString();
    EXPECT_EQ(figure->toolTip(), figure->accessibleDescription());
  }
  EXPECT_EQ(Side(QStringLiteral("ซื้อ"))[5], QStringLiteral("10,054.25"));
  EXPECT_EQ(Figure(QStringLiteral("ซื้อ เงินสุทธิ"))->accessibleDescription(),
            QStringLiteral("บาท ที่จ่ายทั้งหมด"));
}

// After a percentage target, the baht it stands for shows beside the profit,
// in green for a gain and red for a loss, and a screen reader reads it:
// 5 % of the buy total 10,054.249 is 502.71, -3 % a loss of 301.63.
TEST_F(FeesPaidTest, APercentageTargetShowsTheBahtItStandsFor) {
  TForm1& form = Open();
  TypeExample();
  Click(form.ButtonFindZero);
  ASSERT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,054.25"));
  const QLabel* amount = form.LabelProfitAmount;
  struct Case {
    const char* profit;
    const char* shown;  // nothing where the profit is no percentage
  };
  for (const Case& c :
       {Case{"5%", "502.71 บาท"}, Case{"-3 %", "-301.63 บาท"}, Case{"500", ""}, Case{"5%%", ""}}) {
    SCOPED_TRACE(c.profit);
    TypeOver(form.EditProfit, QString::fromUtf8(c.profit));
    EXPECT_EQ(amount->isVisible(), *c.shown != '\0');
    if (!amount->isVisible()) continue;
    EXPECT_EQ(amount->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(amount->accessibleDescription(), amount->text());
    EXPECT_FALSE(amount->accessibleName().isEmpty());
    EXPECT_NE(amount->palette().color(QPalette::WindowText),
              form.palette().color(QPalette::WindowText))
        << "a gain or a loss in colour";
    EXPECT_FALSE(amount->geometry().intersects(form.LabelProfitPercent->geometry()));
    EXPECT_FALSE(amount->geometry().intersects(form.EditProfit->geometry()));
  }
  // The sell price command aims at the amount shown.
  TypeOver(form.EditProfit, QStringLiteral("5%"));
  Click(form.ButtonFindSellPrice);
  Click(form.ButtonFindProfit);
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("502.71"));
}

}  // namespace
