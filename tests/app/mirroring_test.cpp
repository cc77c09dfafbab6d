// The buy quantity, commission and VAT are copied to the sell side at every
// change, typed or set by the program; nothing flows back.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "tallymint/settings_file.h"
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

// A text cut to the stored length is copied as cut, and the file holds the
// texts as the edits show them: whole characters only, never the half of a
// surrogate pair that a cut by UTF-16 units would leave.
TEST_F(MirroringTest, ACutTextIsCopiedAndStoredAsCut) {
  TForm1& form = Open();
  const QString kept(tallymint::kLongestFieldText - 1, u'a');
  QGuiApplication::clipboard()->setText(kept + QStringLiteral("\U0001F600"));
  form.EditBuyUnit->setFocus();
  form.EditBuyUnit->selectAll();
  QTest::keyClick(form.EditBuyUnit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(form.EditBuyUnit->text() == kept) << form.EditBuyUnit->text().size() << " units";
  EXPECT_TRUE(form.EditSellUnit->text() == kept) << form.EditSellUnit->text().size() << " units";
  bool canClose = true;
  ASSERT_NO_THROW(form.FormCloseQuery(&form, canClose));
  for (const char* key : {"EditBuyUnit", "EditSellUnit"}) {
    SCOPED_TRACE(key);
    const QString stored = Stored(SettingsPath(), key);
    EXPECT_TRUE(stored == kept) << stored.size() << " units";
  }
}

// Every field, the fees and the totals included, keeps to the stored length.
TEST_F(MirroringTest, EveryFieldKeepsToTheStoredLength) {
  TForm1& form = Open();
  for (const Field field : tallymint::kAllFields) {
    QLineEdit* edit = form.FieldEdit(field);
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setText(QString(40000, QLatin1Char('8')));
    EXPECT_EQ(edit->text().size(), tallymint::kLongestFieldText);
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
