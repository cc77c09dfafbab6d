// The results: the totals are read-only text that can be selected and
// copied and that a screen reader reads as such; a result is marked, for
// the eye and for a screen reader, while it no longer matches the fields it
// was worked out from; the colours stay readable in light and dark palettes.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

#include "window/readable_colours.h"
#include "window_fixture.h"

namespace {

using tallymint::Field;

const QString kStaleResultsMark = QStringLiteral("ไม่ตรงกับข้อมูลล่าสุด — กดคำนวณอีกครั้ง");

// The marked fields by name, in the order of the field table.
template <typename IsMarked>
QStringList MarkedFields(IsMarked isMarked) {
  QStringList marked;
  for (const Field field : tallymint::kAllFields) {
    if (isMarked(field)) marked << QString::fromUtf8(tallymint::FieldName(field));
  }
  return marked;
}

// ---- The window.

class ResultsTest : public WindowTest {
 protected:
  // The ordinary trade after the break-even: every result just written.
  TForm1& OpenAfterBreakEven() {
    TForm1& form = Open();
    EnterOrdinaryTrade();
    Click(form.ButtonFindZero);
    for (const Field field : tallymint::kAllFields) {
      unmarkedDescriptions_[field] = Description(form.FieldEdit(field));
    }
    return form;
  }

  static QString Description(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
  }

  // The fields that show the mark: a tooltip, and the mark after the unit
  // for a screen reader.
  QStringList Marked() const {
    return MarkedFields([&](Field field) {
      QLineEdit* edit = form_->FieldEdit(field);
      const bool marked = edit->toolTip() == kStaleResultsMark;
      const QString unmarked = unmarkedDescriptions_.at(field);
      EXPECT_EQ(Description(edit), marked ? unmarked + u' ' + kStaleResultsMark : unmarked)
          << edit->objectName().toStdString();
      return marked;
    });
  }

  std::map<Field, QString> unmarkedDescriptions_;
};

TEST_F(ResultsTest, ACommandMarksNothingAndAnEditMarksWhatWasWorkedOutFromIt) {
  TForm1& form = OpenAfterBreakEven();
  EXPECT_EQ(Marked(), QStringList{});
  const QStringList texts = FieldTexts(form);

  QTest::keyClicks(form.EditSellCom, QStringLiteral("5"));
  EXPECT_EQ(Marked(), (QStringList{"EditSellPrice", "EditSellTotal", "EditProfit"}));
  QTest::keyClick(form.EditSellCom, Qt::Key_Backspace);
  QTest::keyClicks(form.EditBuyPrice, QStringLiteral("5"));
  QTest::keyClick(form.EditBuyPrice, Qt::Key_Backspace);
  EXPECT_EQ(Marked(),
            (QStringList{"EditBuyTotal", "EditSellPrice", "EditSellTotal", "EditProfit"}));
  EXPECT_EQ(FieldTexts(form), texts) << "the mark leaves the texts as they are";

  // The command writes the very texts that are on show: still no longer
  // marked.
  Click(form.ButtonFindZero);
  EXPECT_EQ(Marked(), QStringList{});
  EXPECT_EQ(FieldTexts(form), texts);
}

TEST_F(ResultsTest, AFailedCommandLeavesMarkedWhatItDidNotWrite) {
  TForm1& form = OpenAfterBreakEven();
  form.EditBuyPrice->setText(QStringLiteral("11"));
  form.EditSellUnit->setText(QStringLiteral("x"));
  const auto boxes = AnswerBoxes([&] { Click(form.ButtonFindZero); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("11,023.54"));
  EXPECT_EQ(Marked(), (QStringList{"EditSellPrice", "EditSellTotal", "EditProfit"}));
}

// The profit at a typed sell price, then a break-even whose price is
// written but whose sale overflows: the sale and the profit still on show
// came from the old price.
TEST_F(ResultsTest, AFailedCommandMarksWhatCameFromThePriceItWrote) {
  TForm1& form = OpenAfterBreakEven();
  form.EditBuyUnit->setText(QStringLiteral("1"));
  form.EditBuyPrice->setText(QStringLiteral("1.79769313486231571E308"));  // the largest double
  form.EditBuyCom->setText(QStringLiteral("0"));
  form.EditSellPrice->setText(QStringLiteral("10"));
  QTest::keyClick(form.EditSellPrice, Qt::Key_F6);
  ASSERT_EQ(form.EditSellTotal->text(), QStringLiteral("10.00"));
  ASSERT_EQ(Marked(), QStringList{});
  const auto boxes = AnswerBoxes([&] { QTest::keyClick(form.EditSellPrice, Qt::Key_F5); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point overflow."));
  EXPECT_EQ(form.EditSellPrice->text(), QStringLiteral("1.79769313486232E308"));
  EXPECT_EQ(form.EditSellTotal->text(), QStringLiteral("10.00"));
  EXPECT_EQ(Marked(), (QStringList{"EditSellTotal", "EditProfit"}));
  EXPECT_NE(form.EditSellTotal->palette().color(QPalette::Active, QPalette::Text),
            form.EditBuyTotal->palette().color(QPalette::Active, QPalette::Text))
      << "greyed";
}

TEST_F(ResultsTest, TheMarkedTextsAreSavedAsTheyStand) {
  TForm1& form = OpenAfterBreakEven();
  QTest::keyClicks(form.EditBuyPrice, QStringLiteral("5"));
  ASSERT_EQ(Marked().size(), 4);
  form.close();
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyTotal"), QStringLiteral("10,021.40"));
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("0.00"));
}

TEST_F(ResultsTest, TotalsAreReadOnlyTextThatCanBeSelectedAndCopied) {
  TForm1& form = OpenAfterBreakEven();
  for (QLineEdit* total : {form.EditBuyTotal, form.EditSellTotal}) {
    SCOPED_TRACE(total->objectName().toStdString());
    const QString text = total->text();
    ASSERT_EQ(text, QStringLiteral("10,021.40"));
    EXPECT_TRUE(total->isEnabled());
    EXPECT_TRUE(total->isReadOnly());
    EXPECT_EQ(total->focusPolicy(), Qt::ClickFocus) << "out of the Tab order";

    // Selected with the mouse, and no typing changes it.
    QTest::mouseDClick(total, Qt::LeftButton, {}, QPoint(3, total->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), total);
    EXPECT_FALSE(total->selectedText().isEmpty());
    QTest::keyClicks(total, QStringLiteral("9"));
    QTest::keyClick(total, Qt::Key_Backspace);
    EXPECT_EQ(total->text(), text);

    // Copied by the keyboard and by the context menu.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(total, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(total, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    QGuiApplication::clipboard()->clear();
    const std::unique_ptr<QMenu> menu(total->createStandardContextMenu());
    // By their (untranslated) captions, without the key after the tab.
    std::map<QString, QAction*> offered;
    for (QAction* action : menu->actions()) {
      if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
        offered[action->text().section(u'\t', 0, 0)] = action;
      }
    }
    ASSERT_TRUE(offered.contains(QStringLiteral("&Copy")));
    EXPECT_FALSE(offered.contains(QStringLiteral("&Paste")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Cu&t")));
    offered.at(QStringLiteral("&Copy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(total->contextMenuPolicy(), Qt::DefaultContextMenu);

    // A screen reader: text, read-only and not editable, available; its
    // text, caret and selection readable.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(total);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_FALSE(accessible->state().editable);
    EXPECT_FALSE(accessible->state().disabled);
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_EQ(accessible->text(QAccessible::Value), text);
    EXPECT_EQ(accessible->editableTextInterface(), nullptr);
    QAccessibleTextInterface* readable = accessible->textInterface();
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->text(0, readable->characterCount()), text);
    readable->setSelection(0, 3, 9);
    EXPECT_EQ(total->selectedText(), text.mid(3, 6));
    int start = 0, end = 0;
    readable->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(3, 9));
    EXPECT_TRUE(readable->characterRect(0).intersects(
        QRect(total->mapToGlobal(QPoint(0, 0)), total->size())));
  }
}

// A dark desktop palette whose own greyed text, like the light one's, is
// too faint to read against the background of a field that takes no
// typing.
QPalette DarkPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35));
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, Qt::white);
  }
  dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
  return dark;
}

// The totals keep the background of a field that takes no typing, with
// text as readable as an input's; a marked result is greyed, fainter than
// the text typed, yet readable, in a light and in a dark palette alike.
TEST_F(ResultsTest, TotalsAndMarkedResultsStayReadableInLightAndDarkPalettes) {
  TForm1& form = OpenAfterBreakEven();
  const QPalette light = QApplication::palette();
  const auto contrast = [](const QLineEdit* edit) {
    const QPalette& colours = edit->palette();
    return tallymint::ContrastRatio(colours.color(QPalette::Active, QPalette::Text),
                                    colours.color(QPalette::Active, QPalette::Base));
  };
  for (const QPalette& desktop : {light, DarkPalette()}) {
    QApplication::setPalette(desktop);
    QCoreApplication::processEvents();
    EXPECT_LT(tallymint::ContrastRatio(desktop.color(QPalette::Disabled, QPalette::Text),
                                       desktop.color(QPalette::Disabled, QPalette::Base)),
              tallymint::kReadableContrast)
        << "the palette's own grey is not readable: the case to mend";
    Click(form.ButtonFindZero);
    for (QLineEdit* total : {form.EditBuyTotal, form.EditSellTotal}) {
      SCOPED_TRACE(total->objectName().toStdString());
      EXPECT_EQ(total->palette().color(QPalette::Active, QPalette::Base),
                desktop.color(QPalette::Disabled, QPalette::Base));
      EXPECT_GE(contrast(total), tallymint::kReadableContrast);
    }
    const double typed = contrast(form.EditBuyPrice);
    QTest::keyClicks(form.EditBuyPrice, QStringLiteral("5"));
    for (QLineEdit* marked : {form.EditBuyTotal, form.EditSellPrice, form.EditProfit}) {
      SCOPED_TRACE(marked->objectName().toStdString());
      ASSERT_EQ(marked->toolTip(), kStaleResultsMark);
      EXPECT_GE(contrast(marked), tallymint::kReadableContrast);
      EXPECT_LT(contrast(marked), typed) << "greyed";
    }
    QTest::keyClick(form.EditBuyPrice, Qt::Key_Backspace);
  }
  QApplication::setPalette(light);
}

}  // namespace
