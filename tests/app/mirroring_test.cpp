// The buy quantity, commission and VAT are copied to the sell side at every
// change, typed or set by the program; nothing flows back.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string>

#include "window_fixture.h"

namespace {

using tallymint::Field;

class MirroringTest : public WindowTest {
 protected:
  // Replaces the edit's text by typing, as the user does.
  static void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
};

TEST_F(MirroringTest, SellFieldFollowsEveryKeystrokeOfItsBuyField) {
  TForm1& form = Open();
  QSignalSpy sellUnit(form.EditSellUnit, &QLineEdit::textChanged);
  Retype(form.EditBuyUnit, QStringLiteral("150"));
  QStringList seen;
  for (const QList<QVariant>& change : sellUnit) seen << change.at(0).toString();
  EXPECT_EQ(seen, (QStringList{"", "1", "15", "150"}));

  Retype(form.EditBuyCom, QString());
  EXPECT_EQ(form.EditSellCom->text(), QString());
  Retype(form.EditBuyTax, QStringLiteral("abc "));
  EXPECT_EQ(form.EditSellTax->text(), QStringLiteral("abc "));
}

// A field takes as much text as the settings file keeps, and no more, so a
// pasted flood cannot freeze the window; the copy is the same text.
TEST_F(MirroringTest, AFieldTakesTheLongestStoredTextAndCutsALongerOne) {
  TForm1& form = Open();
  const QString longest(2047, QLatin1Char('7'));
  form.EditBuyUnit->setText(longest);
  EXPECT_EQ(form.EditBuyUnit->text(), longest);
  EXPECT_EQ(form.EditSellUnit->text(), longest);

  form.EditBuyUnit->setText(QString(40000, QLatin1Char('8')));
  EXPECT_EQ(form.EditBuyUnit->text(), QString(2047, QLatin1Char('8')));
  EXPECT_EQ(form.EditSellUnit->text(), form.EditBuyUnit->text());
  form.EditBuyUnit->setFocus();
  form.EditBuyUnit->end(false);
  QTest::keyClick(form.EditBuyUnit, Qt::Key_9);
  EXPECT_EQ(form.EditBuyUnit->text(), QString(2047, QLatin1Char('8')));
}

// A text of thousands of characters as a failure shows it: its length and
// the UTF-16 units at its end.
std::string Ending(const QString& text) {
  QString shown = QStringLiteral("%1 units ending in").arg(text.size());
  for (const QChar unit : text.right(4))
    shown += QStringLiteral(" %1").arg(unit.unicode(), 4, 16, QChar(u'0'));
  return shown.toStdString();
}

// A text that does not fit loses its end, but only between whole
// characters: never half of a surrogate pair (which the file would store as
// "?"), nor a Thai mark without its letter; whatever way it comes in, and
// wherever the caret stands. What was there before stays.
TEST_F(MirroringTest, ALongerTextIsCutOnlyBetweenWholeCharacters) {
  enum class Input { Paste, Key, InputMethod };
  struct Case {
    const char* what;
    QString before;
    int caret;
    Input input;
    QString inserted;
    QString kept;
  };
  const QString emoji = QStringLiteral("\U0001F600");
  const QString a2044(2044, u'a');
  const QString a2045(2045, u'a');
  const QString a2046(2046, u'a');
  const Case cases[] = {
      {"an emoji pasted over the end", {}, 0, Input::Paste, a2046 + emoji, a2046},
      {"a Thai letter and its mark pasted over the end",
       {},
       0,
       Input::Paste,
       a2046 + QStringLiteral("กิ"),
       a2046},
      {"an emoji that fits keeps it whole",
       {},
       0,
       Input::Paste,
       a2045 + emoji + u'b',
       a2045 + emoji},
      {"pasted between two digits", QStringLiteral("12"), 1, Input::Paste, a2044 + emoji,
       u'1' + a2044 + u'2'},
      {"an emoji typed into a full field", a2046, 2046, Input::Key, emoji, a2046},
      {"a Thai syllable from an input method", a2045, 2045, Input::InputMethod, QStringLiteral("ที่"),
       a2045},
      {"a Thai mark typed after its letter into a full field", a2046 + u'ก', 2047, Input::Key,
       QStringLiteral("ิ"), a2046 + u'ก'},
  };
  TForm1& form = Open();
  QLineEdit* edit = form.EditBuyPrice;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit->setText(c.before);
    edit->setFocus();
    edit->setCursorPosition(c.caret);
    switch (c.input) {
      case Input::Paste:
        QGuiApplication::clipboard()->setText(c.inserted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
      case Input::Key:
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, c.inserted, Qt::NoModifier);
        break;
      case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(c.inserted);
        QCoreApplication::sendEvent(edit, &commit);
        break;
      }
    }
    EXPECT_TRUE(edit->text() == c.kept) << Ending(edit->text()) << ", not " << Ending(c.kept);
    bool canClose = true;
    ASSERT_NO_THROW(form.FormCloseQuery(&form, canClose));
    const QString stored = Stored(SettingsPath(), "EditBuyPrice");
    EXPECT_TRUE(stored == c.kept) << Ending(stored) << ", not " << Ending(c.kept);
  }
}

TEST_F(MirroringTest, NextBuyChangeOverwritesAChangedSellField) {
  TForm1& form = Open();
  Retype(form.EditBuyUnit, QStringLiteral("100"));
  Retype(form.EditSellUnit, QStringLiteral("500"));
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("100"));
  QTest::keyClick(form.EditBuyUnit, Qt::Key_0);
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("1000"));
}

TEST_F(MirroringTest, OtherFieldsCopyNothing) {
  TForm1& form = Open();
  for (const Field field : {Field::BuyPrice, Field::SellUnit, Field::SellPrice, Field::SellCom,
                            Field::SellTax, Field::Profit}) {
    QLineEdit* edit = form.FieldEdit(field);
    SCOPED_TRACE(edit->objectName().toStdString());
    QStringList expected = FieldTexts(form);
    expected[std::ranges::find(tallymint::kAllFields, field) - tallymint::kAllFields.begin()] =
        QStringLiteral("42");
    Retype(edit, QStringLiteral("42"));
    EXPECT_EQ(FieldTexts(form), expected);
  }
}

TEST_F(MirroringTest, StoredSellTextsReplaceTheCopiesMadeWhileLoading) {
  WriteSettings(
      "[Data]\nEditBuyUnit=100\nEditBuyCom=0.15\nEditBuyTax=7\n"
      "EditSellCom=0.25\nEditSellTax=7\n");
  TForm1& form = Open();
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("0")) << "its own default, not the copy";
  EXPECT_EQ(form.EditSellCom->text(), QStringLiteral("0.25"));
  EXPECT_EQ(form.EditSellTax->text(), QStringLiteral("7"));
}

TEST_F(MirroringTest, CommandsNeverCopyToTheSellSide) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  form.EditSellUnit->setText(QStringLiteral("500"));
  form.EditSellCom->setText(QStringLiteral("0.1"));
  form.EditProfit->setText(QStringLiteral("100"));
  for (QPushButton* button :
       {form.ButtonFindZero, form.ButtonFindProfit, form.ButtonFindSellPrice}) {
    Click(button);
  }
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("500"));
  EXPECT_EQ(form.EditSellCom->text(), QStringLiteral("0.1"));
  EXPECT_EQ(form.EditSellTax->text(), QStringLiteral("7"));
}

}  // namespace
