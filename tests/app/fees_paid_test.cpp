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

}  // namespace
