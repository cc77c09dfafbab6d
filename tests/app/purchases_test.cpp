// Several purchases in the real window: the purchases dialog opened by F8
// and filled by keys as a user fills it, its figures read by their
// accessible names, and what the main window makes of the position: its
// buy side, the three commands, the marks of results out of date and the
// settings file.
//
// The worked examples, with commission 0.15 % and VAT 7 % on both sides,
// the exchange's 0.007 % and a minimum of 50 per day, each worked out by
// hand with exact fractions:
//  1. 10,000 at 24.00, then 5,000 at 19.00 on another day. The days' charges
//     are (360 + 16.8) x 1.07 = 403.176 and (142.5 + 6.65) x 1.07 = 159.5905,
//     so C = 335,562.7665, C / 15,000 = 22.37085..., gross 22.3333...;
//     a sale of 15,000 keeps 1 - 0.00157 x 1.07 = 0.9983201 of its value, so
//     the break-even is C / 14,974.8015 = 22.40849513..., first tick 22.50
//     (+1,370.27). At 19.00, N >= 1,900 shares (past the minimum's kink the
//     charges are 0.0319181 a share: 5,562.7665 / 2.9680819 = 1,874.2) bring
//     the average to 22.00: 36,100 + 60.644 = 36,160.64, after which the
//     average is 371,723.41 / 16,900 = 21.99547...
//  2. 100 at 10.00 and 100 at 9.00: on other days two minimums,
//     C = 1,900 + 53.5749 + 53.56741 = 2,007.14231, break-even
//     (C + 53.5) / 199.98502 = 10.30398 -> 10.40; on the same day one,
//     C = 1,900 + 53.64231 = 1,953.64231, break-even 10.03647 -> 10.10.
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "purchases_fixture.h"
#include "window/holding_record.h"
#include "window/profit_percent_label.h"
#include "window/purchases_dialog.h"
#include "window/tick_panel.h"
#include "window_fixture.h"

namespace {

// ---- one purchase: the window as it was ----

TEST_F(PurchasesTest, WithOnePurchaseTheBuySideAndTheFirstRowAreOneAndTheSame) {
  TForm1& form = Open();
  const QString unitDescription = form.EditBuyUnit->accessibleDescription();
  const QString priceDescription = form.EditBuyPrice->accessibleDescription();
  EXPECT_FALSE(form.EditBuyUnit->isReadOnly());
  EXPECT_FALSE(form.EditBuyPrice->isReadOnly());
  EXPECT_FALSE(form.LabelPurchaseCount->isVisible());

  Type(form.EditBuyUnit, QStringLiteral("1000"));
  Type(form.EditBuyPrice, QStringLiteral("10.00"));
  ASSERT_EQ(List().rowCount(), 1);
  EXPECT_EQ(List().Rows()[0], (HoldingRowTexts{"1000", "10.00", false}));

  OpenDialog();
  TypeInCell(0, HoldingRecord::kQuantity, QStringLiteral("2000"));
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("2000"));
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("2000")) << "mirrored as if typed";
  TypeInCell(0, HoldingRecord::kPrice, QStringLiteral("10.1"));
  EXPECT_EQ(form.EditBuyPrice->text(), QStringLiteral("10.1"));
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("2000"));
  CloseDialog();

  Type(form.EditBuyPrice, QStringLiteral("9.95"));
  EXPECT_EQ(List().Rows()[0], (HoldingRowTexts{"2000", "9.95", false}));
  EXPECT_FALSE(form.EditBuyUnit->isReadOnly());
  EXPECT_FALSE(form.LabelPurchaseCount->isVisible());
  EXPECT_EQ(form.EditBuyUnit->accessibleDescription(), unitDescription);
  EXPECT_EQ(form.EditBuyPrice->accessibleDescription(), priceDescription);
}

// The same trade typed into the main window, and typed into the dialog's
// one row: every command leaves the same texts in every field, and the live
// displays show the same, the buy price's mark off the tick included (9.03
// where the tick is 0.05).
TEST_F(PurchasesTest, WithOnePurchaseTheCommandsWriteWhatTheyWriteForTheTradeTypedDirectly) {
  const auto runCommands = [this] {
    QStringList after;
    for (const Qt::Key command : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
      if (command == Qt::Key_F7) Type(form_->EditProfit, QStringLiteral("5%"));
      form_->EditBuyCom->setFocus();
      EXPECT_TRUE(AnswerBoxes([&] { Key(command); }).empty());
      after += FieldTexts(*form_);
      // And what the live displays make of them.
      after << form_->LabelProfitPercent->text() << form_->PanelTicks->SellPriceLine()->text()
            << form_->PanelTicks->BuyPriceLine()->text();
      for (std::size_t rung = 0; rung < 3; ++rung) {
        after << form_->PanelTicks->RungPrice(rung)->text()
              << form_->PanelTicks->RungProfit(rung)->text();
      }
    }
    return after;
  };
  Open();
  TypeRates();
  Type(form_->EditBuyUnit, QStringLiteral("100"));
  Type(form_->EditBuyPrice, QStringLiteral("9.03"));
  const QStringList typed = runCommands();
  // 903 + (50 + 0.06321) x 1.07
  EXPECT_EQ(typed[static_cast<qsizetype>(Field::BuyTotal)], QStringLiteral("956.57"));
  EXPECT_TRUE(typed.contains(QStringLiteral("ราคาซื้อไม่ตรงช่วงราคา")));
  form_.reset();
  QFile::remove(SettingsPath());

  Open();
  TypeRates();
  OpenDialog();
  TypePurchase(0, QStringLiteral("100"), QStringLiteral("9.03"));
  CloseDialog();
  EXPECT_EQ(runCommands(), typed);
}

// ---- the worked examples by keys ----

TEST_F(PurchasesTest, ExampleOneInTheDialogAndInTheMainWindow) {
  TForm1& form = Open();
  TypeExampleOne();
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("15000"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("335,562.77"));
  EXPECT_EQ(Shown(kAverageCost), QStringLiteral("22.3709"));
  EXPECT_EQ(Shown(kGrossAverage), QStringLiteral("22.3333"));
  EXPECT_TRUE(Shown(kBreakEven).startsWith(QStringLiteral("22.408495130970")))
      << Shown(kBreakEven).toStdString();
  EXPECT_EQ(Shown(kTradableBreakEven), QStringLiteral("22.50"));
  for (const QString& name : kCostFigures) {
    EXPECT_TRUE(Figure(name)->isReadOnly()) << name.toStdString();
    EXPECT_TRUE(Figure(name)->toolTip().isEmpty()) << name.toStdString();
  }
  // The rates stay the main window's, and the open dialog follows them:
  // (480 + 16.8) x 1.07 + (190 + 6.65) x 1.07 = 741.9915 at 0.2 %.
  Type(form.EditBuyCom, QStringLiteral("0.2"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("335,741.99"));
  Type(form.EditBuyCom, QStringLiteral("0.15"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("335,562.77"));
  CloseDialog();

  // The buy side shows the position, read-only and marked as several.
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("15000"));
  EXPECT_TRUE(form.EditBuyPrice->text().startsWith(QStringLiteral("22.3333333")))
      << form.EditBuyPrice->text().toStdString();
  EXPECT_EQ(form.EditSellUnit->text(), QStringLiteral("15000"));
  for (QLineEdit* edit : {form.EditBuyUnit, form.EditBuyPrice}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->accessibleDescription().contains(QStringLiteral("รวมจากการซื้อ 2 ครั้ง")))
        << edit->accessibleDescription().toStdString();
  }
  const QLabel* count = form.LabelPurchaseCount;
  EXPECT_TRUE(count->isVisible());
  EXPECT_EQ(count->text(), QStringLiteral("เฉลี่ยจาก 2 ครั้ง"));
  EXPECT_TRUE(EveryGlyphIsDrawn(count->text(), count->font()));
  const QFontMetrics metrics(count->font());
  EXPECT_GE(count->width(), metrics.horizontalAdvance(count->text()));
  EXPECT_GE(count->height(), metrics.boundingRect(count->text()).height());
  EXPECT_TRUE(count->parentWidget()->rect().contains(count->geometry()));
  EXPECT_EQ(count->parentWidget(), form.EditBuyUnit->parentWidget()) << "in the buy group";
  for (const QLineEdit* edit : count->parentWidget()->findChildren<QLineEdit*>()) {
    EXPECT_FALSE(count->geometry().intersects(edit->geometry()))
        << edit->objectName().toStdString();
  }

  // The commands take the position's cost.
  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F5); }).empty());
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("335,562.77"));
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("22.408495130970")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("0.00"));
  EXPECT_EQ(form.PanelTicks->RungPrice(0)->text(), QStringLiteral("22.50"));
  EXPECT_EQ(form.PanelTicks->RungProfit(0)->text(), QStringLiteral("1,370.27"));
  EXPECT_TRUE(Marked().isEmpty()) << Marked().join(u' ').toStdString();

  // The profit at a typed price, on the same cost.
  Type(form.EditSellPrice, QStringLiteral("22.50"));
  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F6); }).empty());
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("1370.27"));

  // 5 % of C: 335,562.7665 x 1.05 / 14,974.8015 = 23.5289198875...
  Type(form.EditProfit, QStringLiteral("5%"));
  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F7); }).empty());
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("23.528919887")))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("335,562.77"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("5%"));
}

struct ExampleTwo {
  const char* name;
  bool sameDay;
  const char* cost;
  const char* averageCost;
  const char* breakEven;  // its first digits
  const char* tradable;
};

class ExampleTwoTest : public PurchasesTest, public ::testing::WithParamInterface<ExampleTwo> {};

TEST_P(ExampleTwoTest, InTheDialogAndByF5) {
  const ExampleTwo& example = GetParam();
  TForm1& form = Open();
  TypeRates();
  OpenDialog();
  TypePurchase(0, QStringLiteral("100"), QStringLiteral("10.00"));
  TypePurchase(1, QStringLiteral("100"), QStringLiteral("9.00"));
  if (example.sameDay) ToggleSameDay(1);
  EXPECT_EQ(List().Rows()[1].sameDay, example.sameDay);
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("200"));
  EXPECT_EQ(Shown(kCost), QString::fromUtf8(example.cost));
  EXPECT_EQ(Shown(kAverageCost), QString::fromUtf8(example.averageCost));
  EXPECT_EQ(Shown(kGrossAverage), QStringLiteral("9.5000"));
  EXPECT_TRUE(Shown(kBreakEven).startsWith(QString::fromUtf8(example.breakEven)))
      << Shown(kBreakEven).toStdString();
  EXPECT_EQ(Shown(kTradableBreakEven), QString::fromUtf8(example.tradable));
  CloseDialog();

  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F5); }).empty());
  EXPECT_EQ(form.EditBuyTotal->text(), QString::fromUtf8(example.cost));
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QString::fromUtf8(example.breakEven)))
      << form.EditSellPrice->text().toStdString();
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("200"));
  EXPECT_TRUE(form.EditBuyPrice->text().startsWith(QStringLiteral("9.5")));
}

INSTANTIATE_TEST_SUITE_P(
    Days, ExampleTwoTest,
    ::testing::Values(ExampleTwo{"OtherDays", false, "2,007.14", "10.0357", "10.30398", "10.40"},
                      ExampleTwo{"SameDay", true, "1,953.64", "9.7682", "10.03646", "10.10"}),
    [](const auto& info) { return std::string(info.param.name); });

// The commands' keys work in the purchases window too, on the position
// typed there, and leave the focus in it.
TEST_F(PurchasesTest, TheCommandKeysWorkFromTheDialog) {
  TForm1& form = Open();
  TypeExampleOne();
  LeaveCellEditor();
  Key(Qt::Key_F5);
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("335,562.77"));
  EXPECT_EQ(form.EditSellPrice->text(), Shown(kBreakEven));
  EXPECT_EQ(QApplication::focusWidget(), Table());
  Type(form.EditSellPrice, QStringLiteral("22.50"));
  Dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
  Key(Qt::Key_F6);
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("1370.27"));
  form.EditProfit->setText(QStringLiteral("5%"));
  Key(Qt::Key_F7);
  EXPECT_TRUE(form.EditSellPrice->text().startsWith(QStringLiteral("23.5289198")))
      << form.EditSellPrice->text().toStdString();
}

// ---- how many to buy ----

TEST_F(PurchasesTest, HowManyToBuyForEachKindOfTarget) {
  struct Case {
    const char* price;
    const char* target;
    const char* shares;
    const char* cash;
    const char* averageAfter;
    const char* why;  // the description of a dash
    bool canAdd;
  };
  const char* const unreachable = "ราคานี้ลดได้ไม่ถึง 19.0319";
  const char* const whyUnreachable = "ซื้อที่ราคานี้ ต้นทุนเฉลี่ยลดลงได้แต่ไม่ถึง 19.0319 บาทต่อหุ้น";
  const Case cases[] = {
      {"19.00", "22.00", "1,900", "36,160.64", "21.9955", "", true},
      {"19.00", "23", "ไม่ต้องซื้อเพิ่ม", "0.00", "22.3709", "", false},
      {"19.00", "22.3709", "ไม่ต้องซื้อเพิ่ม", "0.00", "22.3709", "", false},
      // 19 x (1 + 0.00157 x 1.07) = 19.0319181: the average never reaches it.
      {"19.00", "19.03", unreachable, "–", "–", whyUnreachable, false},
      {"19.00", "abc", "–", "–", "–", "'abc' is not a valid floating point value.", false},
      {"x19", "22", "–", "–", "–", "'x19' is not a valid floating point value.", false},
      {"", "22", "–", "–", "–", "ใส่ราคาซื้อเพิ่มและต้นทุนเฉลี่ยที่ต้องการ", false},
  };
  Open();
  TypeExampleOne();
  auto* add = Dialog().findChild<QPushButton*>();
  for (QPushButton* button : Dialog().findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("เพิ่มเป็นรายการซื้อถัดไป")) add = button;
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.price) + " / " + test.target);
    Type(Figure(kNextPrice), QString::fromUtf8(test.price));
    Type(Figure(kTargetAverage), QString::fromUtf8(test.target));
    EXPECT_EQ(Shown(kSharesToBuy), QString::fromUtf8(test.shares));
    EXPECT_EQ(Shown(kCashNeeded), QString::fromUtf8(test.cash));
    EXPECT_EQ(Shown(kAverageAfter), QString::fromUtf8(test.averageAfter));
    const QString why = QString::fromUtf8(test.why);
    if (!why.isEmpty()) {
      EXPECT_EQ(Figure(kAverageAfter)->accessibleDescription(), why);
      EXPECT_EQ(Figure(kAverageAfter)->toolTip(), why);
    }
    EXPECT_EQ(add->isEnabled(), test.canAdd);
    EXPECT_EQ(List().rowCount(), 2) << "the answer changes no purchase";
  }

  // The answer taken as the next purchase: the position it gives is the
  // one the answer foresaw, and the target is reached.
  Type(Figure(kNextPrice), QStringLiteral("19.00"));
  Type(Figure(kTargetAverage), QStringLiteral("22.00"));
  const QString breakEvenAfter = Shown(kBreakEvenAfter);
  EXPECT_TRUE(breakEvenAfter.startsWith(QStringLiteral("22.0"))) << breakEvenAfter.toStdString();
  Click(add);
  ASSERT_EQ(List().rowCount(), 3);
  // The break-even foreseen is the one the position now has.
  EXPECT_EQ(Shown(kBreakEven), breakEvenAfter);
  EXPECT_EQ(List().Rows()[2], (HoldingRowTexts{"1900", "19.00", false}));
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("16900"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("371,723.41"));
  EXPECT_EQ(Shown(kAverageCost), QStringLiteral("21.9955"));
  EXPECT_EQ(Shown(kSharesToBuy), QStringLiteral("ไม่ต้องซื้อเพิ่ม"));
  EXPECT_EQ(form_->LabelPurchaseCount->text(), QStringLiteral("เฉลี่ยจาก 3 ครั้ง"));
  EXPECT_EQ(form_->EditBuyUnit->text(), QStringLiteral("16900"));
}

// ---- a purchase that is no number ----

// Every figure shows the dash and names the first purchase at fault, in the
// order of the list, each quantity before its price; the texts stay as
// typed, and a command stops with the box that names the same text.
TEST_F(PurchasesTest, ABadPurchaseIsNamedKeptAndStopsACommand) {
  struct Case {
    int row;
    int column;
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {1, HoldingRecord::kPrice, "", "ครั้งที่ 2: ยังไม่ได้ใส่ราคา"},
      {1, HoldingRecord::kQuantity, "abc", "ครั้งที่ 2: จำนวน “abc” ไม่ใช่ตัวเลข"},
      // With purchase 2 still bad, purchase 1 at fault is the one named.
      {0, HoldingRecord::kPrice, "24 baht", "ครั้งที่ 1: ราคา “24 baht” ไม่ใช่ตัวเลข"},
  };
  TForm1& form = Open();
  TypeExampleOne();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    TypeInCell(test.row, test.column, QString::fromUtf8(test.text));
    const QString why = QString::fromUtf8(test.why);
    for (const QString& name : kCostFigures) {
      EXPECT_EQ(Shown(name), kDash) << name.toStdString();
      EXPECT_EQ(Figure(name)->accessibleDescription(), why) << name.toStdString();
      EXPECT_EQ(Figure(name)->toolTip(), why) << name.toStdString();
    }
    const QModelIndex cell = List().index(test.row, test.column);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(test.text));
    EXPECT_EQ(form.EditBuyUnit->text(), kDash);
  }
  EXPECT_EQ(List().Rows()[0], (HoldingRowTexts{"10000", "24 baht", false}));
  EXPECT_EQ(List().Rows()[1], (HoldingRowTexts{"abc", "", false}));

  CloseDialog();
  EXPECT_EQ(List().Rows()[1].quantity, QStringLiteral("abc")) << "kept after the dialog closes";
  const QString totalBefore = form.EditBuyTotal->text();
  const std::vector<SeenBox> boxes = AnswerBoxes([] { Key(Qt::Key_F5); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("'24 baht' is not a valid floating point value."));
  EXPECT_EQ(form.EditBuyTotal->text(), totalBefore);

  // Put right, the same command works.
  OpenDialog();
  TypeInCell(0, HoldingRecord::kPrice, QStringLiteral("24.00"));
  TypeInCell(1, HoldingRecord::kQuantity, QStringLiteral("5000"));
  TypeInCell(1, HoldingRecord::kPrice, QStringLiteral("19.00"));
  EXPECT_EQ(Shown(kCost), QStringLiteral("335,562.77"));
  EXPECT_EQ(Figure(kCost)->toolTip(), QString());
  CloseDialog();
  EXPECT_TRUE(AnswerBoxes([] { Key(Qt::Key_F5); }).empty());
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("335,562.77"));
}

// Purchases of no shares at all: no average to work out, and the
// description says so.
TEST_F(PurchasesTest, AQuantityOfNoSharesLeavesTheAveragesOut) {
  TForm1& form = Open();
  TypeRates();
  OpenDialog();
  TypePurchase(0, QStringLiteral("0"), QStringLiteral("24.00"));
  TypePurchase(1, QStringLiteral("0"), QStringLiteral("19.00"));
  EXPECT_EQ(Shown(kQuantity), QStringLiteral("0"));
  const QString why = QStringLiteral("รวมจำนวนหุ้นเป็น 0 จึงหาค่าเฉลี่ยไม่ได้");
  for (const QString& name : {kAverageCost, kGrossAverage, kBreakEven, kTradableBreakEven}) {
    EXPECT_EQ(Shown(name), kDash) << name.toStdString();
    EXPECT_EQ(Figure(name)->accessibleDescription(), why) << name.toStdString();
  }
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("0"));
  EXPECT_EQ(form.EditBuyPrice->text(), kDash);
}

TEST_F(PurchasesTest, AnOffTickPriceIsMarkedInItsCell) {
  Open();
  TypeExampleOne();
  const auto marks = [this](int row) {
    const QModelIndex cell = List().index(row, HoldingRecord::kPrice);
    return QStringList{cell.data(Qt::ToolTipRole).toString(),
                       cell.data(Qt::AccessibleDescriptionRole).toString(),
                       cell.data(Qt::DecorationRole).isNull() ? "no icon" : "icon"};
  };
  EXPECT_EQ(marks(1), (QStringList{"", "", "no icon"}));
  TypeInCell(1, HoldingRecord::kPrice, QStringLiteral("19.03"));  // ticks of 0.10 from 10 to 25
  EXPECT_EQ(marks(1), (QStringList{"ราคาไม่ตรงช่วงราคา", "ราคาไม่ตรงช่วงราคา", "icon"}));
  EXPECT_EQ(marks(0), (QStringList{"", "", "no icon"}));
  EXPECT_EQ(Shown(kGrossAverage), QStringLiteral("22.3433")) << "still a price to work with";
}

// ---- marks of results out of date ----

// After a command, a change in the dialog marks what it worked out just as
// typing the buy price does with one purchase; so does joining two days,
// which changes the cost but neither the quantity nor the average.
TEST_F(PurchasesTest, AChangeInTheDialogMarksTheResultsWorkedOutBefore) {
  TForm1& form = Open();
  TypeRates();
  Type(form.EditBuyUnit, QStringLiteral("200"));
  Type(form.EditBuyPrice, QStringLiteral("9.50"));
  Key(Qt::Key_F5);
  ASSERT_TRUE(Marked().isEmpty());
  Type(form.EditBuyPrice, QStringLiteral("9.60"));
  const QStringList typedMarks = Marked();
  EXPECT_TRUE(typedMarks.contains(QStringLiteral("EditBuyTotal")))
      << typedMarks.join(u' ').toStdString();

  OpenDialog();
  TypePurchase(0, QStringLiteral("100"), QStringLiteral("10.00"));
  TypePurchase(1, QStringLiteral("100"), QStringLiteral("9.00"));
  CloseDialog();
  Key(Qt::Key_F5);
  ASSERT_TRUE(Marked().isEmpty());
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("2,007.14"));

  OpenDialog();
  TypeInCell(1, HoldingRecord::kPrice, QStringLiteral("9.50"));
  EXPECT_EQ(Marked(), typedMarks) << "a changed price";
  TypeInCell(1, HoldingRecord::kPrice, QStringLiteral("9.00"));
  CloseDialog();
  Key(Qt::Key_F5);
  ASSERT_TRUE(Marked().isEmpty());

  // Both days' purchases as one day: one minimum instead of two.
  const QStringList buySide = {form.EditBuyUnit->text(), form.EditBuyPrice->text()};
  OpenDialog();
  ToggleSameDay(1);
  ASSERT_TRUE(List().Rows()[1].sameDay);
  EXPECT_EQ((QStringList{form.EditBuyUnit->text(), form.EditBuyPrice->text()}), buySide);
  EXPECT_EQ(Marked(), typedMarks) << "the same day";
  EXPECT_EQ(form.EditBuyTotal->toolTip(), kStaleMark);
  // The tick panel follows the cost at once: 10.40 x 200 less the sale's
  // 53.65559 gains 19.20 on two days' cost, 72.70 on one day's.
  EXPECT_EQ(form.PanelTicks->RungPrice(0)->text(), QStringLiteral("10.40"));
  EXPECT_EQ(form.PanelTicks->RungProfit(0)->text(), QStringLiteral("72.70"));
  CloseDialog();
  Key(Qt::Key_F5);
  EXPECT_TRUE(Marked().isEmpty());
  EXPECT_EQ(form.EditBuyTotal->text(), QStringLiteral("1,953.64"));
}

// ---- back to one purchase ----

TEST_F(PurchasesTest, RemovingPurchasesDownToOneGivesTheBuySideBackEditable) {
  struct Case {
    const char* name;
    int removed;  // the row removed of the two
    const char* unit;
    const char* price;
  };
  for (const Case& test :
       {Case{"the second", 1, "10000", "24.00"}, Case{"the first", 0, "5000", "19.00"}}) {
    SCOPED_TRACE(test.name);
    TForm1& form = Open();
    const QString unitDescription = form.EditBuyUnit->accessibleDescription();
    TypeExampleOne();
    GoToCell(test.removed, HoldingRecord::kPrice);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(List().rowCount(), 1);
    EXPECT_EQ(List().Rows()[0].sameDay, false);
    EXPECT_EQ(form.EditBuyUnit->text(), QString::fromUtf8(test.unit));
    EXPECT_EQ(form.EditBuyPrice->text(), QString::fromUtf8(test.price));
    EXPECT_EQ(form.EditSellUnit->text(), QString::fromUtf8(test.unit));
    EXPECT_FALSE(form.EditBuyUnit->isReadOnly());
    EXPECT_FALSE(form.EditBuyPrice->isReadOnly());
    EXPECT_FALSE(form.LabelPurchaseCount->isVisible());
    EXPECT_FALSE(form.EditBuyUnit->accessibleDescription().contains(QStringLiteral("รวมจากการซื้อ")));
    EXPECT_EQ(form.EditBuyUnit->accessibleDescription(), unitDescription);
    // Ctrl+Delete leaves the last purchase.
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(List().rowCount(), 1);
    CloseDialog();
    Type(form.EditBuyUnit, QStringLiteral("300"));
    EXPECT_EQ(List().Rows()[0].quantity, QStringLiteral("300"));
    form_.reset();
    QFile::remove(SettingsPath());
  }
}

// Purchase 3 was bought on purchase 2's day. With purchase 2 gone it begins
// a day of its own, as the first row does, and pays its own minimum: 100 at
// 10.00 and 100 at 8.50 cost 1,000 + 53.5749 + 850 + 53.563665 = 1,957.14,
// and break even at (1,957.138565 + 53.5) / 199.98502 = 10.0539... A row
// that shared an earlier day through the removed one keeps sharing it:
// 1,000 + 900 + 850 on one day cost 2,750 + 53.5 + 0.1925 x 1.07
// = 2,803.705975, and 1,850 of it 1,903.6386... Ctrl+Z brings the removed
// purchase back, and the day of the one after it.
TEST_F(PurchasesTest, RemovingADaysFirstPurchaseStartsTheNextOnItsOwnDay) {
  struct Case {
    const char* name;
    bool secondSharesTheFirstsDay;
    const char* buyTotal;
    const char* breakEvenStart;
    bool thirdSharesAfter;
  };
  for (const Case& test : {Case{"2 began a day", false, "1,957.14", "10.0539", false},
                           Case{"2 shared 1's day", true, "1,903.64", "9.7864", true}}) {
    SCOPED_TRACE(test.name);
    TForm1& form = Open();
    TypeRates();
    OpenDialog();
    TypePurchase(0, QStringLiteral("100"), QStringLiteral("10.00"));
    TypePurchase(1, QStringLiteral("100"), QStringLiteral("9.00"));
    TypePurchase(2, QStringLiteral("100"), QStringLiteral("8.50"));
    if (test.secondSharesTheFirstsDay) ToggleSameDay(1);
    ToggleSameDay(2);
    const QList<HoldingRowTexts> typed = List().Rows();
    GoToCell(1, HoldingRecord::kQuantity);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(List().rowCount(), 2);
    EXPECT_EQ(List().Rows()[1], (HoldingRowTexts{"100", "8.50", test.thirdSharesAfter}));
    Key(Qt::Key_F5);
    EXPECT_EQ(form.EditBuyTotal->text(), QString::fromUtf8(test.buyTotal));
    EXPECT_TRUE(form.EditSellPrice->text().startsWith(QString::fromUtf8(test.breakEvenStart)))
        << form.EditSellPrice->text().toStdString();

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(List().Rows(), typed);
    form_.reset();
    QFile::remove(SettingsPath());
  }
}

// ---- the settings file ----

const QByteArray kDataOfExampleOne =
    "[Data]\n"
    "EditBuyUnit=15000\n"
    "EditBuyPrice=22.3333333333333\n"
    "EditBuyCom=0.15\n"
    "EditBuyTax=7\n"
    "EditBuyTotal=335,562.77\n"
    "EditSellUnit=15000\n"
    "EditSellPrice=22.4084951309705\n"
    "EditSellCom=0.15\n"
    "EditSellTax=7\n"
    "EditSellTotal=335,562.77\n"
    "EditProfit=0.00\n"
    "EditMinCom=50\n"
    "EditMarketFee=0.007\n";

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// The file is loaded, then removed, so that what the close writes is the
// window's own save of what it loaded.
TEST_F(PurchasesTest, APositionLoadsFromTheFileAndIsSavedBackExactly) {
  const QByteArray stored = kDataOfExampleOne +
                            "[Purchases]\n"
                            "Unit1=10000\n"
                            "Price1=24.00\n"
                            "Unit2=5000\n"
                            "Price2=19.00\n"
                            "SameDay2=0\n"
                            "Unit3=abc\n"
                            "Price3=\n"
                            "SameDay3=1\n"
                            "NextPrice=19.00\n"
                            "TargetAverage=22.00\n";
  WriteSettings(stored);
  TForm1& form = Open();
  EXPECT_EQ(List().Rows(),
            (QList<HoldingRowTexts>{
                {"10000", "24.00", false}, {"5000", "19.00", false}, {"abc", "", true}}));
  EXPECT_EQ(form.LabelPurchaseCount->text(), QStringLiteral("เฉลี่ยจาก 3 ครั้ง"));
  EXPECT_TRUE(form.EditBuyUnit->isReadOnly());
  EXPECT_TRUE(Marked().isEmpty()) << "what was loaded is not out of date";
  EXPECT_EQ(List().InputText(HoldingRecord::Input::NextPrice), QStringLiteral("19.00"));
  EXPECT_EQ(List().InputText(HoldingRecord::Input::TargetAverage), QStringLiteral("22.00"));
  OpenDialog();
  EXPECT_EQ(Shown(kCost), kDash);
  EXPECT_EQ(Figure(kCost)->accessibleDescription(),
            QStringLiteral("ครั้งที่ 3: จำนวน “abc” ไม่ใช่ตัวเลข"));
  // Without the bad third purchase, example 1 and its answer.
  GoToCell(2, HoldingRecord::kQuantity);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Shown(kCost), QStringLiteral("335,562.77"));
  EXPECT_EQ(Shown(kSharesToBuy), QStringLiteral("1,900"));
  ASSERT_TRUE(QFile::remove(SettingsPath()));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_FALSE(Dialog().isVisible());

  const QByteArray saved = ReadAll(SettingsPath());
  EXPECT_EQ(saved.toStdString(), (kDataOfExampleOne + "[Purchases]\n"
                                                      "Unit1=10000\n"
                                                      "Price1=24.00\n"
                                                      "Unit2=5000\n"
                                                      "Price2=19.00\n"
                                                      "SameDay2=0\n"
                                                      "NextPrice=19.00\n"
                                                      "TargetAverage=22.00\n")
                                     .toStdString());

  // Loaded again and closed with no change, it stays byte for byte.
  form_.reset();
  Open();
  ASSERT_TRUE(QFile::remove(SettingsPath()));
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(ReadAll(SettingsPath()).toStdString(), saved.toStdString());

  // A sale of part of the position, typed over the mirrored quantity,
  // outlives a close and a load.
  form_.reset();
  Open();
  Type(form_->EditSellUnit, QStringLiteral("5000"));
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(Stored(SettingsPath(), "EditSellUnit"), QStringLiteral("5000"));
  form_.reset();
  Open();
  EXPECT_EQ(form_->EditSellUnit->text(), QStringLiteral("5000"));
  EXPECT_EQ(form_->EditBuyUnit->text(), QStringLiteral("15000"));
  EXPECT_EQ(List().rowCount(), 2);
}

TEST_F(PurchasesTest, AFileWithoutPurchasesLoadsAsBeforeAndBackToOneTheSectionGoes) {
  const QByteArray stored =
      "[Data]\n"
      "EditBuyUnit=1000\n"
      "EditBuyPrice=10.00\n"
      "EditBuyCom=0.2\n"
      "EditBuyTax=7\n"
      "EditBuyTotal=10,021.40\n"
      "EditSellUnit=1000\n"
      "EditSellPrice=10.50\n"
      "EditSellCom=0.2\n"
      "EditSellTax=7\n"
      "EditSellTotal=10,477.53\n"
      "EditProfit=456.13\n"
      "EditMinCom=0\n"
      "EditMarketFee=0\n";
  WriteSettings(stored);
  TForm1& form = Open();
  ASSERT_EQ(List().rowCount(), 1);
  EXPECT_EQ(List().Rows()[0], (HoldingRowTexts{"1000", "10.00", false}));
  EXPECT_FALSE(form.EditBuyUnit->isReadOnly());
  EXPECT_FALSE(form.LabelPurchaseCount->isVisible());
  EXPECT_TRUE(Marked().isEmpty());

  // Two purchases and back to one, the inputs of how many to buy left empty.
  OpenDialog();
  TypePurchase(1, QStringLiteral("1000"), QStringLiteral("9.00"));
  EXPECT_TRUE(form.EditBuyUnit->isReadOnly());
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(List().rowCount(), 1);
  ASSERT_TRUE(QFile::remove(SettingsPath()));
  EXPECT_TRUE(form.close());
  const QByteArray saved = ReadAll(SettingsPath());
  EXPECT_FALSE(saved.contains("[Purchases]")) << saved.toStdString();
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("1000"));
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyPrice"), QStringLiteral("10.00"));
}

// ---- the dialog as a window ----

TEST_F(PurchasesTest, EscClosesTheDialogAndTheButtonOpensIt) {
  TForm1& form = Open();
  EXPECT_EQ(form.ButtonPurchases->text(), QStringLiteral("ซื้อเพิ่ม"));
  EXPECT_EQ(form.ButtonPurchases->focusPolicy(), Qt::NoFocus);
  Click(form.ButtonPurchases);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
  // The record of the holding, for several purchases and more.
  EXPECT_TRUE(Dialog().windowTitle().startsWith(QStringLiteral("บันทึกการถือหุ้น")));
  EXPECT_TRUE(Dialog().windowTitle().contains(QStringLiteral("ซื้อหลายครั้ง")));
  EXPECT_EQ(Dialog().accessibleName(), Dialog().windowTitle());
  EXPECT_EQ(Dialog().parentWidget(), nullptr) << "a window of its own";
  EXPECT_NE(Dialog().minimumSize(), Dialog().maximumSize()) << "resizable";
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == Table() || Table()->isAncestorOf(focus)) << "the focus in the table";
  // Nothing is typed yet: one Esc is the user's "never mind".
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Dialog().isVisible()) << "Esc right after the dialog opens";
  if (Dialog().isVisible()) Key(Qt::Key_Escape);
  ASSERT_FALSE(Dialog().isVisible());

  // From an input of how many to buy, and from a cell just typed into
  // (Esc leaves the cell, its text kept; the next closes the dialog).
  BackToMainWindow();
  OpenDialog();
  Type(Figure(kNextPrice), QStringLiteral("19"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Dialog().isVisible());
  BackToMainWindow();
  OpenDialog();
  TypeInCell(0, HoldingRecord::kQuantity, QStringLiteral("700"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(List().Rows()[0].quantity, QStringLiteral("700"));
  if (Dialog().isVisible()) Key(Qt::Key_Escape);
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_EQ(form.EditBuyUnit->text(), QStringLiteral("700"));
  EXPECT_EQ(List().InputText(HoldingRecord::Input::NextPrice), QStringLiteral("19"));
}

// The dialog is no child of the main window: closing the main window must
// close it too, or the program would run on with no main window, as Qt
// quits only when no window is left on show.
TEST_F(PurchasesTest, ClosingTheMainWindowClosesTheDialogAndEndsTheProgram) {
  TForm1& form = Open();
  OpenDialog();
  EXPECT_TRUE(form.close());
  QStringList onShow;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) onShow << window->windowTitle();
  }
  EXPECT_TRUE(onShow.isEmpty()) << onShow.join(u'|').toStdString();
}

}  // namespace
