// The three commands through real clicks, the click rule of their buttons,
// and the error box of a failing command.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "lifetime/application.h"
#include "window_fixture.h"

namespace {

// A text no command writes: a field that still holds it shows that no command has reached it.
const QString kUntouched = QStringLiteral("untouched");

// Adds to the window fixture a window opened with the ordinary trade, a check for whether a
// command ran, and widget positions in window coordinates for the mouse calls.
class CommandTest : public WindowTest {
 protected:
  // The ordinary trade, with a buy total that only a command rewrites.
  TForm1& OpenWithTrade() {
    TForm1& form = Open();
    EnterOrdinaryTrade();
    // Set after the trade is entered, so each test starts with the marker in the buy total
    // whatever the trade entry left there.
    form.EditBuyTotal->setText(kUntouched);
    return form;
  }
  // Only the buy total is read: a command that fails before writing it counts as not run.
  bool CommandRan() const { return form_->EditBuyTotal->text() != kUntouched; }
  // QTest mouse calls on the window handle take positions in the window, so the widget's own
  // centre is mapped up to the form.
  QPoint CentreInWindow(QWidget* widget) const {
    return widget->mapTo(form_.get(), widget->rect().center());
  }
};

// Each later output follows from the one before: 10,477.53 − 10,021.40 = 456.13 profit, and
// 10,021.40 + 500 = 10,521.40 sell total. The sell totals match 1,000 units at the sell net
// factor: 10.50 × 0.99786 × 1,000 = 10,477.53.
TEST_F(CommandTest, EachButtonRunsItsCommandOnTheFields) {
  TForm1& form = OpenWithTrade();
  Click(form.ButtonFindZero);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,021.40"));
  EXPECT_EQ(form.EditSellPrice->text(), QStringLiteral("10.0428917884272"));
  EXPECT_EQ(form.EditSellTotal->text(), QStringLiteral("10,021.40"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("0.00"));

  form.EditSellPrice->setText(QStringLiteral("10.50"));
  Click(form.ButtonFindProfit);
  EXPECT_EQ(form.EditSellTotal->text(), QStringLiteral("10,477.53"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("456.13"));
  EXPECT_EQ(form.EditSellPrice->text(), QStringLiteral("10.50"));

  form.EditProfit->setText(QStringLiteral("500"));
  Click(form.ButtonFindSellPrice);
  EXPECT_EQ(form.EditSellPrice->text(), QStringLiteral("10.5439640831379"));
  EXPECT_EQ(form.EditSellTotal->text(), QStringLiteral("10,521.40"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("500"));

  // The window's factor operations read the window's own fields.
  EXPECT_EQ(form.BuyCostFactor(), 1.00214);
  EXPECT_EQ(form.SellNetFactor(), 0.99786);
}

TEST_F(CommandTest, PressAndReleaseMustBothBeLeftButtonOverTheSameButton) {
  TForm1& form = OpenWithTrade();
  const QPoint button = CentreInWindow(form.ButtonFindZero);
  const QPoint elsewhere = CentreInWindow(form.ButtonFindProfit) + QPoint(0, 60);

  QWindow* window = form.windowHandle();
  // The button is drawn down only while the pressed pointer stays over it.
  QTest::mousePress(window, Qt::LeftButton, {}, button);
  EXPECT_TRUE(form.ButtonFindZero->isDown());
  QTest::mouseMove(window, elsewhere);
  EXPECT_FALSE(form.ButtonFindZero->isDown()) << "drawn raised while the pointer is away";
  QTest::mouseRelease(window, Qt::LeftButton, {}, elsewhere);
  EXPECT_FALSE(CommandRan()) << "released elsewhere";

  // A release over the button does not run its command unless the press was also there.
  QTest::mousePress(window, Qt::LeftButton, {}, elsewhere);
  QTest::mouseMove(window, button);
  QTest::mouseRelease(window, Qt::LeftButton, {}, button);
  EXPECT_FALSE(CommandRan()) << "pressed elsewhere";

  // Right and middle clicks over the button run nothing.
  Click(form.ButtonFindZero, Qt::RightButton);
  Click(form.ButtonFindZero, Qt::MiddleButton);
  EXPECT_FALSE(CommandRan()) << "another mouse button";

  Click(form.ButtonFindZero);
  EXPECT_TRUE(CommandRan());
}

// Only the commands' own keys run them (see the keyboard tests): the window
// has no default or cancel button, and Return runs a command only in an
// input.
TEST_F(CommandTest, NoOtherKeyRunsACommand) {
  TForm1& form = OpenWithTrade();
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space}) {
    // Escape and Space go both to the focused input and to the window itself.
    QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(&form, key);
  }
  // Return and Enter are sent to the window, not to an input, where they would run a command.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&form, key);
  EXPECT_FALSE(CommandRan());
  // Escape did not close the window either.
  EXPECT_TRUE(form.isVisible());
}

TEST_F(CommandTest, DoubleClickRunsTheCommandTwice) {
  TForm1& form = OpenWithTrade();
  // An unreadable buy unit makes every run fail with a box, so the number of boxes counts the
  // runs.
  form.EditBuyUnit->setText(QStringLiteral("x"));
  const auto boxes = AnswerBoxes([&] {
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {},
                       CentreInWindow(form.ButtonFindZero));
  });
  // The press and release run the command once, and the double click runs it again.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QStringLiteral("'x' is not a valid floating point value."));
}

TEST_F(CommandTest, ClickLeavesFocusAndCaretInTheEditEvenWhenItIsRewritten) {
  TForm1& form = OpenWithTrade();
  form.EditBuyPrice->setFocus();
  form.EditBuyPrice->setCursorPosition(2);
  Click(form.ButtonFindProfit);
  EXPECT_EQ(QApplication::focusWidget(), form.EditBuyPrice);
  EXPECT_EQ(form.EditBuyPrice->cursorPosition(), 2);

  form.EditSellPrice->setFocus();
  Click(form.ButtonFindZero);
  EXPECT_EQ(QApplication::focusWidget(), form.EditSellPrice);
  // The next run writes the same price: the edit is left as it is.
  form.EditSellPrice->setCursorPosition(3);
  Click(form.ButtonFindZero);
  EXPECT_EQ(form.EditSellPrice->cursorPosition(), 3);
}

TEST_F(CommandTest, FailingCommandShowsItsMessageKeepsWrittenOutputsAndTheNextCommandWorks) {
  TForm1& form = OpenWithTrade();
  // A sell unit of 0 makes the run fail in a division, after the buy total is written but before
  // the sell total is.
  form.EditSellUnit->setText(QStringLiteral("0"));
  form.EditSellTotal->setText(kUntouched);
  // The second function runs while the box is open.
  const auto boxes = AnswerBoxes([&] { Click(form.ButtonFindZero); },
                                 [&] {
                                   // The box is modal: a click on the window meanwhile runs
                                   // nothing.
                                   Click(form.ButtonFindProfit);
                                 });

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point division by zero."));
  EXPECT_EQ(boxes[0].title, tallymint::ApplicationTitle());
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttonCount, 1);
  EXPECT_TRUE(boxes[0].hasOk);
  EXPECT_EQ(boxes[0].modality, Qt::ApplicationModal);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,021.40"));
  EXPECT_EQ(form.EditSellTotal->text(), kUntouched);
  // Once the box is answered, the window is active again.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));

  form.EditSellUnit->setText(QStringLiteral("1000"));
  EXPECT_TRUE(AnswerBoxes([&] { Click(form.ButtonFindZero); }).empty());
  EXPECT_EQ(form.EditSellTotal->text(), QStringLiteral("10,021.40"));
}

TEST_F(CommandTest, AFieldTextInTheMessageIsShownExactlyAsTyped) {
  TForm1& form = OpenWithTrade();
  // Markup and an entity, which would look different if the box rendered the text as rich text.
  form.EditBuyPrice->setText(QStringLiteral("<b>5</b>  &lt;"));
  const auto boxes = AnswerBoxes([&] { Click(form.ButtonFindZero); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("'<b>5</b>  &lt;' is not a valid floating point value."));
  EXPECT_FALSE(boxes[0].renderedAsRichText);
}

// The longest text a field takes, quoted whole, would make a box wider than
// any screen: the box shows its start and end.
TEST_F(CommandTest, ALongFieldTextIsShownShortenedInTheBox) {
  TForm1& form = OpenWithTrade();
  // 30 + 1987 + 30 = 2047 characters; the assert below checks that the field holds all of them.
  const QString text = QString(30, u'a') + QString(1987, u'x') + QString(30, u'b');
  form.EditBuyPrice->setText(text);
  ASSERT_EQ(form.EditBuyPrice->text(), text);
  const auto boxes = AnswerBoxes([&] { Click(form.ButtonFindZero); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'" + QString(30, u'a') + QStringLiteral("…") + QString(30, u'b') +
                               "' is not a valid floating point value.");
}

TEST_F(CommandTest, EveryFailingClickShowsItsOwnBox) {
  TForm1& form = OpenWithTrade();
  // With an empty buy price, both commands fail on their first read.
  form.EditBuyPrice->setText(QString());
  const auto boxes = AnswerBoxes([&] {
    Click(form.ButtonFindProfit);
    Click(form.ButtonFindSellPrice);
  });
  ASSERT_EQ(boxes.size(), 2u);
  for (const SeenBox& box : boxes) {
    EXPECT_EQ(box.text, QStringLiteral("'' is not a valid floating point value."));
  }
  EXPECT_EQ(form.EditBuyTotal->text(), kUntouched) << "nothing is written before the failing read";
}

TEST_F(CommandTest, WritingTheTextAFieldHoldsRaisesNoChange) {
  TForm1& form = OpenWithTrade();
  Click(form.ButtonFindZero);
  // The spies are made after the first run, so they see only the second run, which writes the
  // texts the fields already hold.
  QSignalSpy changes(form.EditBuyTotal, &QLineEdit::textChanged);
  QSignalSpy sellChanges(form.EditSellPrice, &QLineEdit::textChanged);
  Click(form.ButtonFindZero);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(sellChanges.count(), 0);
}

}  // namespace
