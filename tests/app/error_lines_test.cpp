// The line beneath a failed command's message, in the real window: the
// message first and as it always was, then in Thai the field to correct,
// named as a screen reader names its edit, and what to type there; after
// OK the focus in that field, its text selected. Where the engine cannot
// tell the field, the line says so in general words and guesses none.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lifetime/application.h"
#include "window_fixture.h"

namespace {

class ErrorLinesTest : public WindowTest {
 protected:
  struct Shown {
    SeenBox box;
    QWidget* focusAfter = nullptr;
  };
  // Presses the command's key in the focused edit, as the user does, and
  // answers the one box it shows.
  Shown Press(Qt::Key key) {
    Shown shown;
    const std::vector<SeenBox> boxes =
        AnswerBoxes([&] { QTest::keyClick(QApplication::focusWidget(), key); });
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) shown.box = boxes[0];
    QCoreApplication::processEvents();
    shown.focusAfter = QApplication::focusWidget();
    return shown;
  }
  static void Set(QLineEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }
};

// Each way a command fails, from the trader's first minute: the fresh
// window, a number typed with its thousands separator, a quantity of 0, a
// price that is no number, a profit left empty, sell charges that take the
// whole sale, a number too large.
TEST_F(ErrorLinesTest, EachFailureNamesItsFieldSaysWhatToTypeAndFocusesIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<tallymint::Field, const char*>> typed;
    Qt::Key key;
    const char* message;  // as the box has always shown it
    tallymint::Field field;
    std::vector<QString> saying;  // what the line says besides the field's name
  };
  using tallymint::Field;
  const Case cases[] = {
      {"a fresh window",
       {},
       Qt::Key_F5,
       "Invalid floating point operation.",
       Field::BuyUnit,
       {QStringLiteral("ยังไม่ได้ใส่จำนวนหุ้นและราคา"), QStringLiteral("ซื้อ หุ้นละ")}},
      {"1,000 typed as the buy quantity, and mirrored",
       {{Field::BuyUnit, "1,000"}, {Field::BuyPrice, "10"}},
       Qt::Key_F5,
       "'1,000' is not a valid floating point value.",
       Field::BuyUnit,
       {QStringLiteral("พิมพ์ 1000"), QStringLiteral("“,”")}},
      {"1,000 as the sell quantity alone",
       {{Field::BuyUnit, "1000"}, {Field::BuyPrice, "10"}, {Field::SellUnit, "1,000"}},
       Qt::Key_F5,
       "'1,000' is not a valid floating point value.",
       Field::SellUnit,
       {QStringLiteral("พิมพ์ 1000")}},
      {"a sell quantity of 0",
       {{Field::BuyUnit, "1000"}, {Field::BuyPrice, "10"}, {Field::SellUnit, "0"}},
       Qt::Key_F5,
       "Floating point division by zero.",
       Field::SellUnit,
       {QStringLiteral("เป็น 0"), QStringLiteral("จำนวนหุ้น")}},
      {"a sell price that is no number",
       {{Field::BuyUnit, "1000"}, {Field::BuyPrice, "10"}, {Field::SellPrice, "10 baht"}},
       Qt::Key_F6,
       "'10 baht' is not a valid floating point value.",
       Field::SellPrice,
       {QStringLiteral("ไม่ใช่ตัวเลข"), QStringLiteral("10.50")}},
      {"a profit left empty",
       {{Field::BuyUnit, "1000"}, {Field::BuyPrice, "10"}, {Field::Profit, ""}},
       Qt::Key_F7,
       "'' is not a valid floating point value.",
       Field::Profit,
       {QStringLiteral("ยังว่าง"), QStringLiteral("5%")}},
      {"sell charges of 100 % without VAT nor exchange fees",
       {{Field::BuyUnit, "1000"},
        {Field::BuyPrice, "10"},
        {Field::SellCom, "100"},
        {Field::SellTax, "0"},
        {Field::MarketFee, "0"}},
       Qt::Key_F5,
       "Floating point division by zero.",
       Field::SellCom,
       {QStringLiteral("ขาย ภาษีมูลค่าเพิ่ม")}},
      {"a wanted profit too large to hold",
       {{Field::BuyUnit, "1000"}, {Field::BuyPrice, "10"}, {Field::Profit, "1E4931%"}},
       Qt::Key_F7,
       "Floating point overflow.",
       Field::Profit,
       {QStringLiteral("เล็กลง")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = Open();
    for (const auto& [field, text] : c.typed) Set(form.FieldEdit(field), text);
    form.EditMinCom->setFocus();
    const Shown shown = Press(c.key);
    QLineEdit* faulty = form.FieldEdit(c.field);
    EXPECT_EQ(shown.box.text, QString::fromUtf8(c.message));
    EXPECT_TRUE(shown.box.line.contains(faulty->accessibleName())) << shown.box.line.toStdString();
    for (const QString& said : c.saying)
      EXPECT_TRUE(shown.box.line.contains(said)) << shown.box.line.toStdString();
    EXPECT_EQ(shown.box.readAloud, QStringList({shown.box.text, shown.box.line}));
    EXPECT_EQ(shown.box.title, tallymint::ApplicationTitle());
    EXPECT_EQ(shown.focusAfter, faulty);
    EXPECT_EQ(faulty->selectedText(), faulty->text());
  }
}

// A sell price beyond every number the program holds is worked out from
// every field: the engine names none, and the line says so without naming
// one. The focus goes back where it was.
TEST_F(ErrorLinesTest, AFailureThatNoFieldCausesSaysSoInGeneralWords) {
  TForm1& form = Open();
  Set(form.EditBuyUnit, "1000");
  Set(form.EditBuyPrice, "10");
  Set(form.EditSellUnit, "1E-310");
  form.EditMinCom->setFocus();
  const Shown shown = Press(Qt::Key_F5);
  EXPECT_EQ(shown.box.text, QStringLiteral("Floating point overflow."));
  EXPECT_TRUE(shown.box.line.contains(QStringLiteral("บอกไม่ได้ว่าเกิดจากช่องใด")))
      << shown.box.line.toStdString();
  for (const tallymint::Field field : tallymint::kAllFields) {
    EXPECT_FALSE(shown.box.line.contains(form.FieldEdit(field)->accessibleName()))
        << shown.box.line.toStdString();
  }
  EXPECT_EQ(shown.focusAfter, form.EditMinCom);
}

// A purchase of a holding is no field of the main window: the line sends the
// trader to the purchases window, where the list is.
TEST_F(ErrorLinesTest, AFaultInAHoldingsPurchaseSendsToThePurchasesWindow) {
  WriteSettings(
      "[Data]\nEditBuyUnit=2\n[Purchases]\nUnit1=1\nPrice1=10\nUnit2=1\nPrice2=24 baht\n"
      "SameDay2=0\n");
  TForm1& form = Open();
  ASSERT_TRUE(form.EditBuyUnit->isReadOnly()) << "the buy side shows the holding";
  const Shown shown = Press(Qt::Key_F5);
  EXPECT_EQ(shown.box.text, QStringLiteral("'24 baht' is not a valid floating point value."));
  EXPECT_TRUE(shown.box.line.contains(QStringLiteral("ซื้อหลายครั้ง (F8)")))
      << shown.box.line.toStdString();
}

}  // namespace
