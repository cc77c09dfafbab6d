// The broker's minimum and the exchange's fees in the real window: typed as
// a user types them, through the three commands and the tick panel, kept in
// the settings file; and the profit as a percentage beside the profit.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tallymint/text.h"
#include "window/profit_percent_label.h"
#include "window/readable_colours.h"
#include "window/tick_panel.h"
#include "window_fixture.h"

namespace {

class FeesWindowTest : public WindowTest {
 protected:
  // Typed key by key, as the user does, over the whole old text.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The trade of the user's guide's fees example: 1,000 shares at 10.00, the
  // broker's 0.15 % with a 50-baht minimum, the exchange's 0.007 %.
  void TypeFeesExample() {
    TForm1& form = *form_;
    Type(form.EditBuyUnit, QStringLiteral("1000"));
    Type(form.EditBuyPrice, QStringLiteral("10.00"));
    Type(form.EditBuyCom, QStringLiteral("0.15"));
    Type(form.EditBuyTax, QStringLiteral("7"));
    Type(form.EditMinCom, QStringLiteral("50"));
    Type(form.EditMarketFee, QStringLiteral("0.007"));
  }
  QString Percent() const { return form_->LabelProfitPercent->text(); }
  QString Rung(std::size_t rung) const {
    return form_->PanelTicks->RungPrice(rung)->text() + u' ' +
           form_->PanelTicks->RungProfit(rung)->text();
  }
};

// The figures of the worked example, each worked out by hand: the purchase
// costs 10,000 + (50 + 0.70) x 1.07; the break-even lies near 10.10851, so
// the first tradable price after it is 10.20, and 10.10 loses 8.51.
TEST_F(FeesWindowTest, TheWorkedExampleTypedIntoTheWindow) {
  TForm1& form = Open();
  TypeFeesExample();
  EXPECT_EQ(form.EditSellCom->text(), QStringLiteral("0.15")) << "the commission is mirrored";

  Click(form.ButtonFindZero);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,054.25"));
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("10.1085")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("0.00"));
  EXPECT_EQ(Percent(), QStringLiteral("0.00 %"));
  EXPECT_TRUE(Rung(0).startsWith(QStringLiteral("10.20 "))) << Rung(0).toStdString();

  Type(form.EditSellPrice, QStringLiteral("10.10"));
  EXPECT_EQ(Rung(0), QStringLiteral("10.10 -8.51")) << "the ladder shows the loss at once";
  Click(form.ButtonFindProfit);
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("-8.51"));
  EXPECT_EQ(Percent(), QStringLiteral("-0.08 %"));  // -8.51 of 10,054.25

  // Without the minimum the same sale gains: 10,100 - 15.857 x 1.07 - 10,016.799.
  Type(form.EditMinCom, QStringLiteral("0"));
  EXPECT_EQ(Rung(0), QStringLiteral("10.10 66.23")) << "the ladder follows the minimum";
  Click(form.ButtonFindProfit);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,016.80"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("66.23"));
  EXPECT_EQ(Percent(), QStringLiteral("0.66 %"));  // 66.23 of 10,016.80

  // Each fee is one value for both sides: typing one copies nothing.
  const QStringList before = FieldTexts(form);
  Type(form.EditMarketFee, QStringLiteral("0.0070"));
  QStringList after = FieldTexts(form);
  after[static_cast<qsizetype>(tallymint::Field::MarketFee)] = QStringLiteral("0.007");
  EXPECT_EQ(after, before);
}

TEST_F(FeesWindowTest, TheFeesAreSavedAfterTheElevenKeysAndLoadedAgain) {
  {
    TForm1& form = Open();
    TypeFeesExample();
    EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  }
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList keys;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.contains('=')) keys << QString::fromUtf8(line.left(line.indexOf('=')));
  EXPECT_EQ(keys,
            (QStringList{"EditBuyUnit", "EditBuyPrice", "EditBuyCom", "EditBuyTax", "EditBuyTotal",
                         "EditSellUnit", "EditSellPrice", "EditSellCom", "EditSellTax",
                         "EditSellTotal", "EditProfit", "EditMinCom", "EditMarketFee"}));
  EXPECT_EQ(Stored(SettingsPath(), "EditMinCom"), QStringLiteral("50"));
  EXPECT_EQ(Stored(SettingsPath(), "EditMarketFee"), QStringLiteral("0.007"));

  form_.reset();
  TForm1& again = Open();
  EXPECT_EQ(again.EditMinCom->text(), QStringLiteral("50"));
  EXPECT_EQ(again.EditMarketFee->text(), QStringLiteral("0.007"));
}

// A fee that is not a number stops a command with the box that names it,
// after the buy side's VAT: the buy total stays as it was.
TEST_F(FeesWindowTest, AFeeThatIsNotANumberIsNamedInTheBox) {
  TForm1& form = Open();
  TypeFeesExample();
  Type(form.EditMinCom, QStringLiteral("50 baht"));
  const std::vector<SeenBox> boxes = AnswerBoxes([&] { Click(form.ButtonFindProfit); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("'50 baht' is not a valid floating point value."));
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("0"));
}

// The percentage follows the two figures on show at every change of either,
// even when an input has changed since the last command; it shows a dash
// where there is no figure, and never a box, the focus or a field's text.
TEST_F(FeesWindowTest, ThePercentageFollowsTheProfitAndTheBuyTotalOnShow) {
  TForm1& form = Open();
  EXPECT_EQ(Percent(), QStringLiteral("–")) << "a fresh start's buy total is 0";
  const QStringList texts = FieldTexts(form);
  const auto boxes = AnswerBoxes([&] {
    form.EditBuyTotal->setText(QStringLiteral("10,021.40"));
    EXPECT_EQ(Percent(), QStringLiteral("0.00 %"));
    Type(form.EditProfit, QStringLiteral("456.13"));
    EXPECT_EQ(Percent(), QStringLiteral("4.55 %"));  // 4.5515...
    Type(form.EditProfit, QStringLiteral("-1002.14"));
    EXPECT_EQ(Percent(), QStringLiteral("-10.00 %"));
    Type(form.EditProfit, QStringLiteral("abc"));
    EXPECT_EQ(Percent(), QStringLiteral("–"));
    Type(form.EditProfit, QStringLiteral("1"));
    form.EditBuyTotal->setText(QStringLiteral("0.00"));
    EXPECT_EQ(Percent(), QStringLiteral("–"));
    form.EditBuyTotal->setText(QStringLiteral("1,000,000.00"));
    EXPECT_EQ(Percent(), QStringLiteral("0.00 %"));  // 0.0001
  });
  EXPECT_TRUE(boxes.empty());
  QStringList expected = texts;
  expected[static_cast<qsizetype>(tallymint::Field::BuyTotal)] = QStringLiteral("1,000,000.00");
  expected[static_cast<qsizetype>(tallymint::Field::Profit)] = QStringLiteral("1");
  EXPECT_EQ(FieldTexts(form), expected) << "the percentage writes no field";
  EXPECT_EQ(QApplication::focusWidget(), form.EditProfit);
  EXPECT_EQ(form.LabelProfitPercent->accessibleDescription(), Percent());
}

// A wanted profit typed as a percentage of the buy total, by keys alone:
// Return in the profit field, then F7 after a change, then a text that is
// no percentage. The figures are worked out in the engine's tests: 5 % of
// 10,054.249 wants a price near 10.611256, whose first tick is 10.70; -3 %
// one near 9.806856, whose first tick is 9.85.
TEST_F(FeesWindowTest, AWantedProfitTypedAsAPercentage) {
  TForm1& form = Open();
  TypeFeesExample();
  const QString unit = QStringLiteral("บาท หรือร้อยละของรายจ่าย เช่น 5%");
  EXPECT_EQ(form.EditProfit->toolTip(), unit);
  EXPECT_EQ(form.EditProfit->accessibleDescription(), unit);

  Type(form.EditProfit, QStringLiteral("5%"));
  EXPECT_EQ(Percent(), QStringLiteral("5.00 %")) << "the percentage typed";
  QTest::keyClick(form.EditProfit, Qt::Key_Return);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("10,054.25"));
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("10.611256")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("5%")) << "kept for the next run";
  EXPECT_EQ(Percent(), QStringLiteral("5.00 %"));
  EXPECT_TRUE(Rung(0).startsWith(QStringLiteral("10.70 "))) << Rung(0).toStdString();

  Type(form.EditProfit, QStringLiteral("-3 %"));
  EXPECT_EQ(Percent(), QStringLiteral("-3.00 %"));
  QTest::keyClick(form.EditProfit, Qt::Key_F7);
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("9.806856")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_TRUE(Rung(0).startsWith(QStringLiteral("9.85 "))) << Rung(0).toStdString();

  // The profit command writes a baht profit over the percentage: 3 % of
  // 10,054.249 is 301.62747.
  QTest::keyClick(form.EditProfit, Qt::Key_F6);
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("-301.63"));
  EXPECT_EQ(Percent(), QStringLiteral("-3.00 %"));

  for (const QString& bad : {QStringLiteral("5%%"), QStringLiteral("abc%")}) {
    Type(form.EditProfit, bad);
    EXPECT_EQ(Percent(), QStringLiteral("–"));
    const auto boxes = AnswerBoxes([&] { QTest::keyClick(form.EditProfit, Qt::Key_Return); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u'\'' + bad + QStringLiteral("' is not a valid floating point value."));
  }
}

// Under a decimal comma the figure takes the comma, and the grouped total
// is read without its thousands separators.
TEST_F(FeesWindowTest, ThePercentageUsesTheCurrentSeparators) {
  TForm1& form = Open();
  ASSERT_TRUE(tallymint::SetSeparators({U',', U'.'}));
  form.EditBuyTotal->setText(QStringLiteral("10.054,25"));
  form.EditProfit->setText(QStringLiteral("-8,51"));
  EXPECT_EQ(Percent(), QStringLiteral("-0,08 %"));
  tallymint::SetSeparators({});
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(form.LabelProfitPercent, &change);
  EXPECT_EQ(Percent(), QStringLiteral("–")) << "'-8,51' is no number under a decimal point";
}

// The fees and the percentage take the desktop's own colours, so they stay
// as readable as the other inputs and captions in a dark palette too.
TEST_F(FeesWindowTest, FeesAndPercentageStayReadableInADarkPalette) {
  TForm1& form = Open();
  TypeFeesExample();
  Click(form.ButtonFindProfit);
  const QPalette light = QApplication::palette();
  QPalette dark(QColor(0x35, 0x35, 0x35));
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, Qt::white);
    dark.setColor(group, QPalette::WindowText, Qt::white);
  }
  QApplication::setPalette(dark);
  QCoreApplication::processEvents();
  for (const QLineEdit* fee : {form.EditMinCom, form.EditMarketFee}) {
    const QPalette colours = fee->palette();
    EXPECT_GE(tallymint::ContrastRatio(colours.color(QPalette::Active, QPalette::Text),
                                       colours.color(QPalette::Active, QPalette::Base)),
              tallymint::kReadableContrast)
        << fee->objectName().toStdString();
  }
  for (const QLabel* label : std::initializer_list<const QLabel*>{
           form.LabelProfitPercent, form.LabelMinCom, form.LabelMarketFee}) {
    const QPalette colours = label->palette();
    EXPECT_GE(tallymint::ContrastRatio(colours.color(QPalette::Active, QPalette::WindowText),
                                       colours.color(QPalette::Active, QPalette::Window)),
              tallymint::kReadableContrast)
        << label->objectName().toStdString();
  }
  QApplication::setPalette(light);
}

}  // namespace
