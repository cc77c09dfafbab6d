// A holding's whole life in the real window: purchases, a sale, a dividend,
// rights and free shares typed by keys into the purchases window, its
// figures read by the names a screen reader reads them by, the rows' own
// results, and what the main window and its commands make of the shares
// held.
//
// The worked examples, with commission 0.15 % and VAT 7 % on both sides,
// the exchange's 0.007 %, a minimum of 50 per day and 10 % withheld from
// dividends, every row on a day of its own, worked out by hand with exact
// fractions:
//  1. 10,000 at 24.00 and 5,000 at 19.00 cost C = 335,562.7665 (see the
//     purchases tests). A sale of 5,000 at 25.00 nets 125,000 - (187.5 +
//     8.75) x 1.07 = 124,790.0125 against a third of C, 111,854.2555: a
//     realised profit of 12,935.757, 12,935.76. Held: 10,000 at 223,708.511,
//     22.3709 each; the break-even 223,708.511 / 9,983.201 = 22.40849...,
//     the first tick that pays back 22.50.
//  2. Then a dividend of 0.80 on 10,000 shares: 8,000 x 0.9 = 7,200; rights
//     to 1,000 at 20.00 add 20,000; 1,100 free shares add none. Held: 12,100
//     at 243,708.511, 20.1412 each, 20.1102 before fees (223,333.33 + 20,000
//     over 12,100), break-even 243,708.511 / (12,100 x 0.9983201)
//     = 20.17509..., tick 20.20. After dividends: 236,508.511, 19.5462
//     each, break-even 19.57904..., tick 19.60.
//  3. 100 at 10.00 costs 1,000 + (50 + 0.07) x 1.07 = 1,053.5749; two
//     dividends of 6.00 pay 2 x 600 x 0.9 = 1,080: after them the holding
//     cost -26.43, and no sale price is needed to break even.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QUndoStack>

#include "purchases_fixture.h"

namespace {

using tallymint::RowKind;

const QString kRealised = QStringLiteral("กำไรที่ขายไปแล้ว");
const QString kDividends = QStringLiteral("เงินปันผลสุทธิ");
const QString kCostAfterDividends = QStringLiteral("ต้นทุนหลังหักปันผล");
const QString kAverageAfterDividends = QStringLiteral("ต้นทุนเฉลี่ยหลังหักปันผล");
const QString kBreakEvenAfterDividends = QStringLiteral("ราคาขายคุ้มทุนหลังหักปันผล");
const QString kTradableAfterDividends = QStringLiteral("ราคาขายคุ้มทุนหลังหักปันผลที่ซื้อขายได้");
const QString kDividendTax = QStringLiteral("ภาษีเงินปันผล");

class HoldingWindowTest : public PurchasesTest {
 protected:
  // A row typed into the table: Insert first for any but the first, its
  // kind by the first letter of its Thai name, then its texts.
  void TypeRow(int row, const QString& kindLetter, const QString& quantity, const QString& price) {
    if (row > 0) {
      Key(Qt::Key_Insert);
      ASSERT_EQ(List().rowCount(), row + 1);
    }
    GoToCell(row, HoldingRecord::kKind);
    Letter(kindLetter);
    if (!quantity.isEmpty()) TypeInCell(row, HoldingRecord::kQuantity, quantity);
    if (!price.isEmpty()) TypeInCell(row, HoldingRecord::kPrice, price);
    LeaveCellEditor();
  }

  // A letter as a Thai keyboard layout types it: Qt Test's typing knows
  // only ASCII.
  static void Letter(const QString& letter) {
    const auto key = static_cast<Qt::Key>(letter.front().unicode());
    QTest::sendKeyEvent(QTest::Click, Focus(), key, letter, Qt::NoModifier);
  }

  void TypeExampleTwo() {
    TypeExampleOne();
    TypeRow(2, QStringLiteral("ข"), QStringLiteral("5000"), QStringLiteral("25.00"));
    TypeRow(3, QStringLiteral("ป"), {}, QStringLiteral("0.80"));
    TypeRow(4, QStringLiteral("พ"), QStringLiteral("1000"), QStringLiteral("20.00"));
    TypeRow(5, QStringLiteral("ห"), QStringLiteral("1100"), {});
  }

  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return List().index(row, column).data(role).toString();
  }
};

// Each kind by its first letter, in Thai and in English, and the texts the
// kind takes; Insert adds a row of the kind of the row above.
TEST_F(HoldingWindowTest, EachKindIsChosenByItsFirstLetter) {
  Open();
  OpenDialog();
  struct Case {
    const char* letter;
    RowKind kind;
  };
  const Case cases[] = {{"ข", RowKind::Sell},     {"ป", RowKind::Dividend}, {"พ", RowKind::Rights},
                        {"ห", RowKind::Free},     {"ซ", RowKind::Buy},      {"s", RowKind::Sell},
                        {"d", RowKind::Dividend}, {"r", RowKind::Rights},   {"f", RowKind::Free},
                        {"b", RowKind::Buy}};
  GoToCell(0, HoldingRecord::kKind);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.letter);
    Letter(QString::fromUtf8(test.letter));
    EXPECT_EQ(List().Rows()[0].kind, test.kind);
    EXPECT_EQ(Cell(0, HoldingRecord::kKind), HoldingRecord::KindName(test.kind));
  }
  Letter(QStringLiteral("ป"));
  const Qt::ItemFlags flags = List().flags(List().index(0, HoldingRecord::kQuantity));
  EXPECT_FALSE(flags & Qt::ItemIsEditable) << "a dividend is paid on the shares held";
  Key(Qt::Key_Insert);
  ASSERT_EQ(List().rowCount(), 2);
  EXPECT_EQ(List().Rows()[1].kind, RowKind::Dividend);
  // Its first text is its amount a share: the editor opens there.
  EXPECT_EQ(Table()->currentIndex().column(), HoldingRecord::kPrice);
}

// F2 opens the list of kinds; the arrow keys choose, and each choice
// reaches the record at once.
TEST_F(HoldingWindowTest, TheArrowKeysChooseAKindFromItsList) {
  Open();
  OpenDialog();
  GoToCell(0, HoldingRecord::kKind);
  Key(Qt::Key_F2);
  auto* kinds = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(kinds, nullptr);
  Key(Qt::Key_Down);
  EXPECT_EQ(List().Rows()[0].kind, RowKind::Sell);
  Key(Qt::Key_Down);
  EXPECT_EQ(List().Rows()[0].kind, RowKind::Dividend);
  Key(Qt::Key_Up);
  EXPECT_EQ(List().Rows()[0].kind, RowKind::Sell);
}

TEST_F(HoldingWindowTest, ExamplesOneAndTwoInTheWindowAndTheMainWindow) {
  TForm1& form = Open();
  TypeExampleOne();
  TypeRow(2, QStringLiteral("ข"), QStringLiteral("5000"), QStringLiteral("25.00"));
  EXPECT_EQ(Cell(2, HoldingRecord::kResult), QStringLiteral("12,935.76"));
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("10000"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("223,708.51"));
  EXPECT_EQ(Shown(kAverageCost), QStringLiteral("22.3709"));
  EXPECT_TRUE(Shown(kBreakEven).startsWith(QStringLiteral("22.40849")))
      << Shown(kBreakEven).toStdString();
  EXPECT_EQ(Shown(kTradableBreakEven), QStringLiteral("22.50"));
  EXPECT_EQ(Shown(kRealised), QStringLiteral("12,935.76"));
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("10000"));
  EXPECT_TRUE(form.EditBuyPrice->text().startsWith(QStringLiteral("22.33333")));

  TypeRow(3, QStringLiteral("ป"), {}, QStringLiteral("0.80"));
  TypeRow(4, QStringLiteral("พ"), QStringLiteral("1000"), QStringLiteral("20.00"));
  TypeRow(5, QStringLiteral("ห"), QStringLiteral("1100"), {});
  EXPECT_EQ(Shown(kDividendTax), QStringLiteral("10"));
  EXPECT_EQ(Cell(3, HoldingRecord::kQuantity), QStringLiteral("10,000")) << "the shares paid on";
  EXPECT_EQ(Cell(3, HoldingRecord::kResult), QStringLiteral("7,200.00"));
  const std::pair<QString, QString> figures[] = {
      {kQuantity, QStringLiteral("12100")},
      {kCost, QStringLiteral("243,708.51")},
      {kAverageCost, QStringLiteral("20.1412")},
      {kGrossAverage, QStringLiteral("20.1102")},
      {kTradableBreakEven, QStringLiteral("20.20")},
      {kRealised, QStringLiteral("12,935.76")},
      {kDividends, QStringLiteral("7,200.00")},
      {kCostAfterDividends, QStringLiteral("236,508.51")},
      {kAverageAfterDividends, QStringLiteral("19.5462")},
      {kTradableAfterDividends, QStringLiteral("19.60")}};
  for (const auto& [name, shown] : figures) {
    EXPECT_EQ(Shown(name), shown) << name.toStdString();
    EXPECT_TRUE(Figure(name)->isReadOnly()) << name.toStdString();
  }
  EXPECT_TRUE(Shown(kBreakEven).startsWith(QStringLiteral("20.1750")))
      << Shown(kBreakEven).toStdString();
  EXPECT_TRUE(Shown(kBreakEvenAfterDividends).startsWith(QStringLiteral("19.5790")))
      << Shown(kBreakEvenAfterDividends).toStdString();

  // The main window holds the shares held, worded as a holding.
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("12100"));
  EXPECT_TRUE(form.EditBuyPrice->text().startsWith(QStringLiteral("20.1101928")));
  EXPECT_TRUE(form.EditBuyUnit->isReadOnly());
  EXPECT_TRUE(form.LabelPurchaseCount->isVisible());
  EXPECT_EQ(form.LabelPurchaseCount->text(), QStringLiteral("ถืออยู่ จาก 6 รายการ"));
  EXPECT_TRUE(form.EditBuyUnit->accessibleDescription().contains(QStringLiteral("หุ้นที่ยังถืออยู่")));

  // F5 from the purchases window: the break-even of the shares held, on
  // their cost.
  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F5); }).empty());
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("243,708.51"));
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("20.1750")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("12100"));

  // Another rate of tax on the dividend: 8,000 x 0.85.
  Type(Figure(kDividendTax), QStringLiteral("15"));
  EXPECT_EQ(Shown(kDividends), QStringLiteral("6,800.00"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("243,708.51")) << "the cost keeps no dividend";
}

TEST_F(HoldingWindowTest, DividendsThatPayTheHoldingBackSaySo) {
  Open();
  TypeRates();
  OpenDialog();
  TypeRow(0, QStringLiteral("ซ"), QStringLiteral("100"), QStringLiteral("10.00"));
  TypeRow(1, QStringLiteral("ป"), {}, QStringLiteral("6.00"));
  TypeRow(2, QStringLiteral("ป"), {}, QStringLiteral("6.00"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("1,053.57"));
  EXPECT_EQ(Shown(kDividends), QStringLiteral("1,080.00"));
  EXPECT_EQ(Shown(kCostAfterDividends), QStringLiteral("-26.43"));
  for (const QString& name : {kBreakEvenAfterDividends, kTradableAfterDividends}) {
    EXPECT_EQ(Shown(name), QStringLiteral("ปันผลคืนทุนครบแล้ว")) << name.toStdString();
    EXPECT_FALSE(Figure(name)->accessibleDescription().isEmpty());
  }
}

// Every share sold: nothing held, no average, and the main window says so.
TEST_F(HoldingWindowTest, AHoldingAllSoldShowsNoShares) {
  TForm1& form = Open();
  TypeRates();
  OpenDialog();
  TypeRow(0, QStringLiteral("ซ"), QStringLiteral("100"), QStringLiteral("10.00"));
  TypeRow(1, QStringLiteral("ข"), QStringLiteral("100"), QStringLiteral("11.00"));
  // 1,100 - 53.5824 (the minimum, and 0.077 of exchange fees, with VAT)
  // less the cost 1,053.5749: -7.1573.
  EXPECT_EQ(Cell(1, HoldingRecord::kResult), QStringLiteral("-7.16"));
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("0"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("0.00"));
  for (const QString& name : {kAverageCost, kGrossAverage, kBreakEven, kAverageAfterDividends}) {
    EXPECT_EQ(Shown(name), kDash) << name.toStdString();
    EXPECT_TRUE(Figure(name)->accessibleDescription().contains(QStringLiteral("ขายหมดแล้ว")))
        << name.toStdString();
  }
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("0"));
  EXPECT_EQ(form.EditBuyPrice->text(), QStringLiteral("0"));
  EXPECT_EQ(form.LabelPurchaseCount->text(), QStringLiteral("ขายหมดแล้ว"));
}

// A sale of more than is held: the row says so and the figures name it;
// the rows before it keep their results; a command stops with its box.
TEST_F(HoldingWindowTest, ASaleBeyondTheHoldingIsNamedAndStopsACommand) {
  Open();
  TypeRates();
  OpenDialog();
  TypeRow(0, QStringLiteral("ซ"), QStringLiteral("100"), QStringLiteral("10.00"));
  TypeRow(1, QStringLiteral("ข"), QStringLiteral("150"), QStringLiteral("11.00"));
  EXPECT_EQ(Cell(1, HoldingRecord::kResult), kDash);
  const QString why = Cell(1, HoldingRecord::kResult, Qt::AccessibleDescriptionRole);
  EXPECT_TRUE(why.contains(QStringLiteral("150"))) << why.toStdString();
  for (const QString& name : {kQuantity, kCost, kRealised}) {
    EXPECT_EQ(Shown(name), kDash) << name.toStdString();
    EXPECT_TRUE(Figure(name)->accessibleDescription().contains(QStringLiteral("ถืออยู่ 100")))
        << Figure(name)->accessibleDescription().toStdString();
  }
  const std::vector<SeenBox> boxes = AnswerBoxes([] { Key(Qt::Key_F5); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ถืออยู่ 100"))) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].line.contains(QStringLiteral("(F8)"))) << boxes[0].line.toStdString();
  // Fewer sold, and all is well.
  OpenDialog();
  TypeInCell(1, HoldingRecord::kQuantity, QStringLiteral("50"));
  EXPECT_NE(Cell(1, HoldingRecord::kResult), kDash);
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("50"));
}

// Another share's record starts from one button: the rows and the buy side
// go, the fees stay; Ctrl+Z brings the rows and the buy side back.
TEST_F(HoldingWindowTest, StartingAnewClearsTheRecordAndCtrlZBringsItBack) {
  TForm1& form = Open();
  TypeExampleTwo();
  const QList<HoldingRowTexts> typed = List().Rows();
  QPushButton* anew = nullptr;
  for (QPushButton* button : Dialog().findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("เริ่มหุ้นตัวใหม่")) anew = button;
  }
  ASSERT_NE(anew, nullptr);
  Click(anew);
  ASSERT_EQ(List().rowCount(), 1);
  EXPECT_EQ(List().Rows()[0], (HoldingRowTexts{"0", "0"}));
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("0"));
  EXPECT_FALSE(form.EditBuyUnit->isReadOnly());
  EXPECT_EQ(form.EditBuyCom->text(), QStringLiteral("0.15")) << "the fees stay";
  EXPECT_EQ(form.EditMinCom->text(), QStringLiteral("50"));

  Table()->setFocus();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(List().Rows(), typed);
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("12100"));
  EXPECT_TRUE(form.EditBuyUnit->isReadOnly());
}

// Ctrl+Z takes back the last cell edited, every keystroke of it at once,
// and a row added or removed, each with its texts exactly.
TEST_F(HoldingWindowTest, CtrlZTakesBackTheLastChange) {
  Open();
  TypeRates();
  OpenDialog();
  TypeRow(0, QStringLiteral("ซ"), QStringLiteral("100"), QStringLiteral("10.00"));
  TypeRow(1, QStringLiteral("ข"), QStringLiteral("40"), QStringLiteral("11.25"));
  const QList<HoldingRowTexts> typed = List().Rows();
  TypeInCell(1, HoldingRecord::kPrice, QStringLiteral("12.5"));
  LeaveCellEditor();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(List().Rows(), typed) << "the cell's whole text back";

  GoToCell(1, HoldingRecord::kQuantity);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(List().rowCount(), 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(List().Rows(), typed) << "the removed row back";

  Key(Qt::Key_Insert);
  LeaveCellEditor();
  ASSERT_EQ(List().rowCount(), 3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(List().Rows(), typed) << "the added row gone";
}

// The window opens wholly inside the screen's free area with every control
// reachable: where the screen is small the figures scroll, and each one
// scrolled to lies on the screen. On a screen of 1280 x 800 (at the scale
// the test runs at) nothing needs scrolling. Run at the sizes and scales of
// tests/app/CMakeLists.txt.
TEST_F(HoldingWindowTest, TheWindowFitsTheScreen) {
  Open();
  TypeExampleTwo();
  const QRect room = Dialog().screen()->availableGeometry();
  SCOPED_TRACE(QStringLiteral("screen %1 x %2").arg(room.width()).arg(room.height()).toStdString());
  EXPECT_TRUE(room.contains(Dialog().frameGeometry()));
  EXPECT_LE(Dialog().minimumSizeHint().height(), room.height());
  EXPECT_LE(Dialog().minimumSizeHint().width(), room.width());
  auto* figures = Dialog().findChild<QScrollArea*>();
  ASSERT_NE(figures, nullptr);
  if (room.width() >= 1280 && room.height() >= 800) {
    EXPECT_GE(figures->viewport()->height(), figures->widget()->height()) << "no scrolling";
    EXPECT_GE(figures->viewport()->width(), figures->widget()->width()) << "no scrolling";
  }
  const QRect dialog = Dialog().geometry();
  for (QWidget* control : Dialog().findChildren<QWidget*>()) {
    const bool reachable = qobject_cast<QLineEdit*>(control) != nullptr ||
                           qobject_cast<QAbstractButton*>(control) != nullptr || control == Table();
    if (!reachable || !control->isVisibleTo(&Dialog()) || Table()->isAncestorOf(control)) continue;
    SCOPED_TRACE(control->accessibleName().isEmpty() ? control->objectName().toStdString()
                                                     : control->accessibleName().toStdString());
    if (figures->widget()->isAncestorOf(control)) figures->ensureWidgetVisible(control, 0, 0);
    const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
    EXPECT_TRUE(room.contains(place)) << "off the screen";
    EXPECT_TRUE(dialog.contains(place)) << "outside the window";
  }
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// A holding of every kind loads from the file, shows on the main window's
// buy side at once, and a close with no change leaves the file byte for
// byte; so does a holding of one row that is not a purchase.
TEST_F(HoldingWindowTest, AHoldingLoadsFromTheFileAndIsSavedBackExactly) {
  const QByteArray rates =
      "[Data]\nEditBuyCom=0.15\nEditBuyTax=7\nEditSellCom=0.15\nEditSellTax=7\n"
      "EditMinCom=50\nEditMarketFee=0.007\n";
  struct Case {
    const char* name;
    QByteArray purchases;
    const char* quantity;
    const char* count;
  };
  const Case cases[] = {
      {"example 2",
       "[Purchases]\nUnit1=10000\nPrice1=24.00\nUnit2=5000\nPrice2=19.00\nSameDay2=0\n"
       "Unit3=5000\nPrice3=25.00\nSameDay3=0\nKind3=sell\nPrice4=0.80\nKind4=dividend\n"
       "Unit5=1000\nPrice5=20.00\nKind5=rights\nUnit6=1100\nKind6=free\nDividendTax=15\n",
       "12100", "ถืออยู่ จาก 6 รายการ"},
      {"free shares alone", "[Purchases]\nUnit1=300\nKind1=free\n", "300", "ถืออยู่ จาก 1 รายการ"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WriteSettings(rates + test.purchases);
    TForm1& form = Open();
    EXPECT_EQ(form.EditBuyUnit->text(), QString::fromUtf8(test.quantity));
    EXPECT_TRUE(form.EditBuyUnit->isReadOnly());
    EXPECT_EQ(form.LabelPurchaseCount->text(), QString::fromUtf8(test.count));
    EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
    const QByteArray saved = ReadWholeFile(SettingsPath());
    EXPECT_TRUE(saved.endsWith(test.purchases)) << saved.toStdString();
    form_.reset();
    QFile::remove(SettingsPath());
  }
  // The tax withheld came back as typed, and works.
  WriteSettings(rates + cases[0].purchases);
  Open();
  OpenDialog();
  EXPECT_EQ(Shown(kDividendTax), QStringLiteral("15"));
  EXPECT_EQ(Shown(kDividends), QStringLiteral("6,800.00"));
}

}  // namespace
