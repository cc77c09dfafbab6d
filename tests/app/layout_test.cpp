// The window as laid out: every control with its name, parent, place,
// caption and state, and how each edit is announced.
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "tallymint/profit_percent_label.h"
#include "tallymint/readable_colours.h"
#include "tallymint/tick_panel.h"
#include "tallymint/window_frame.h"
#include "window_fixture.h"

namespace {

constexpr int kNatural = -1;

struct ControlRow {
  const char* name;
  const char* kind;  // QGroupBox, QLabel, QLineEdit or QPushButton
  const char* parent;
  QRect geometry;  // labels: width and height kNatural
  QString caption;
  bool readOnly = false;
};

// The captions and the layout below restate what the window builds, on
// purpose: this copy of the layout table is the oracle the window is held to.
const QString kQuantity = QStringLiteral("จำนวน");
const QString kPerShare = QStringLiteral("หุ้นละ");
const QString kCommission = QStringLiteral("ค่าคอมมิชชั่น");
const QString kVat = QStringLiteral("ภาษีมูลค่าเพิ่ม (คิดจากค่าคอมมิชชั่น)");
const QString kShares = QStringLiteral("หุ้น");
const QString kBaht = QStringLiteral("บาท");
const QString kPercent = QStringLiteral("%");

QRect LabelAt(int left, int top) { return {left, top, kNatural, kNatural}; }
QRect EditAt(int left, int top) { return {left, top, 120, 21}; }

// In the order in which TForm1 declares its members.
const std::vector<ControlRow> kControls = {
    {"GroupBox1", "QGroupBox", "Form1", {12, 12, 362, 156}, QStringLiteral(" ซื้อ ")},
    {"Label1", "QLabel", "GroupBox1", LabelAt(18, 24), kQuantity},
    {"Label2", "QLabel", "GroupBox1", LabelAt(18, 48), kPerShare},
    {"Label3", "QLabel", "GroupBox1", LabelAt(18, 72), kCommission},
    {"Label4", "QLabel", "GroupBox1", LabelAt(18, 96), kVat},
    {"Label5", "QLabel", "GroupBox1", LabelAt(18, 120), QStringLiteral("รวมรายจ่าย")},
    {"EditBuyUnit", "QLineEdit", "GroupBox1", EditAt(198, 22), {}},
    {"EditBuyPrice", "QLineEdit", "GroupBox1", EditAt(198, 46), {}},
    {"EditBuyCom", "QLineEdit", "GroupBox1", EditAt(198, 70), {}},
    {"EditBuyTax", "QLineEdit", "GroupBox1", EditAt(198, 94), {}},
    {"EditBuyTotal", "QLineEdit", "GroupBox1", EditAt(198, 118), {}, true},
    {"Label6", "QLabel", "GroupBox1", LabelAt(326, 24), kShares},
    {"Label7", "QLabel", "GroupBox1", LabelAt(326, 48), kBaht},
    {"Label8", "QLabel", "GroupBox1", LabelAt(326, 72), kPercent},
    {"Label9", "QLabel", "GroupBox1", LabelAt(326, 96), kPercent},
    {"Label10", "QLabel", "GroupBox1", LabelAt(326, 120), kBaht},
    {"GroupBox2", "QGroupBox", "Form1", {12, 184, 362, 156}, QStringLiteral(" ขาย ")},
    {"Label11", "QLabel", "GroupBox2", LabelAt(18, 26), kQuantity},
    {"Label12", "QLabel", "GroupBox2", LabelAt(18, 48), kPerShare},
    {"Label13", "QLabel", "GroupBox2", LabelAt(18, 72), kCommission},
    {"Label14", "QLabel", "GroupBox2", LabelAt(18, 96), kVat},
    {"Label15", "QLabel", "GroupBox2", LabelAt(18, 120), QStringLiteral("รวมรายรับ")},
    {"EditSellUnit", "QLineEdit", "GroupBox2", EditAt(198, 22), {}},
    {"EditSellPrice", "QLineEdit", "GroupBox2", EditAt(198, 46), {}},
    {"EditSellCom", "QLineEdit", "GroupBox2", EditAt(198, 70), {}},
    {"EditSellTax", "QLineEdit", "GroupBox2", EditAt(198, 94), {}},
    {"EditSellTotal", "QLineEdit", "GroupBox2", EditAt(198, 118), {}, true},
    {"Label16", "QLabel", "GroupBox2", LabelAt(326, 24), kShares},
    {"Label17", "QLabel", "GroupBox2", LabelAt(326, 48), kBaht},
    {"Label18", "QLabel", "GroupBox2", LabelAt(326, 72), kPercent},
    {"Label19", "QLabel", "GroupBox2", LabelAt(326, 98), kPercent},
    {"Label20", "QLabel", "GroupBox2", LabelAt(326, 120), kBaht},
    {"GroupBox3", "QGroupBox", "Form1", {12, 354, 362, 56}, QStringLiteral(" กำไร ")},
    {"ButtonFindZero", "QPushButton", "Form1", {390, 20, 150, 25}, QStringLiteral("คำนวนจุดคุ้มทุน")},
    {"ButtonFindProfit", "QPushButton", "Form1", {390, 192, 150, 25}, QStringLiteral("คำนวนกำไร")},
    {"Label21", "QLabel", "GroupBox3", LabelAt(326, 24), kBaht},
    {"EditProfit", "QLineEdit", "GroupBox3", EditAt(198, 20), {}},
    {"ButtonFindSellPrice",
     "QPushButton",
     "Form1",
     {390, 362, 150, 25},
     QStringLiteral("คำนวนราคาขาย")},
};

QString CaptionOf(const QWidget* control) {
  if (const auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
  return {};
}

class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, EveryControlHasItsNameParentPlaceCaptionAndState) {
  TForm1& form = Open();
  QList<QWidget*> declared = {form.GroupBox1,        form.Label1,
                              form.Label2,           form.Label3,
                              form.Label4,           form.Label5,
                              form.EditBuyUnit,      form.EditBuyPrice,
                              form.EditBuyCom,       form.EditBuyTax,
                              form.EditBuyTotal,     form.Label6,
                              form.Label7,           form.Label8,
                              form.Label9,           form.Label10,
                              form.GroupBox2,        form.Label11,
                              form.Label12,          form.Label13,
                              form.Label14,          form.Label15,
                              form.EditSellUnit,     form.EditSellPrice,
                              form.EditSellCom,      form.EditSellTax,
                              form.EditSellTotal,    form.Label16,
                              form.Label17,          form.Label18,
                              form.Label19,          form.Label20,
                              form.GroupBox3,        form.ButtonFindZero,
                              form.ButtonFindProfit, form.Label21,
                              form.EditProfit,       form.ButtonFindSellPrice};
  ASSERT_EQ(declared.size(), static_cast<qsizetype>(kControls.size()));
  // Besides the 38, only the tick panel, the fees group and the percentage,
  // with what they hold.
  QList<QWidget*> trade = form.findChildren<QWidget*>();
  trade.removeIf([&](const QWidget* w) {
    return w == form.LabelProfitPercent ||
           std::ranges::any_of(
               std::initializer_list<const QWidget*>{form.PanelTicks, form.GroupBoxFees},
               [w](const QWidget* whole) { return w == whole || whole->isAncestorOf(w); });
  });
  ASSERT_EQ(trade.size(), declared.size()) << "no control beyond the 38";

  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const ControlRow& row = kControls[i];
    SCOPED_TRACE(row.name);
    QWidget* control = declared[static_cast<qsizetype>(i)];
    EXPECT_EQ(control->objectName(), QLatin1String(row.name));
    EXPECT_TRUE(control->inherits(row.kind));
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.parent));
    EXPECT_EQ(control->pos(), row.geometry.topLeft());
    const QSize expectedSize =
        row.geometry.width() == kNatural ? control->sizeHint() : row.geometry.size();
    EXPECT_EQ(control->size(), expectedSize);
    EXPECT_EQ(CaptionOf(control), row.caption);
    EXPECT_TRUE(control->isEnabled());
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
      EXPECT_EQ(edit->isReadOnly(), row.readOnly);
    }
    EXPECT_TRUE(control->isVisible());
  }
}

// The fees group in the right column's free space between the break-even
// and the profit commands, and the percentage left of the profit.
const std::vector<ControlRow> kFeeControls = {
    {"GroupBoxFees", "QGroupBox", "Form1", {390, 50, 150, 135}, QStringLiteral(" ค่าธรรมเนียม ")},
    {"LabelMinCom", "QLabel", "GroupBoxFees", LabelAt(10, 24), QStringLiteral("ขั้นต่ำต่อวัน")},
    {"EditMinCom", "QLineEdit", "GroupBoxFees", {10, 42, 100, 21}, {}},
    {"LabelMinComUnit", "QLabel", "GroupBoxFees", LabelAt(114, 44), kBaht},
    {"LabelMarketFee", "QLabel", "GroupBoxFees", LabelAt(10, 76), QStringLiteral("ตลาดหลักทรัพย์")},
    {"EditMarketFee", "QLineEdit", "GroupBoxFees", {10, 94, 100, 21}, {}},
    {"LabelMarketFeeUnit", "QLabel", "GroupBoxFees", LabelAt(114, 96), kPercent},
    {"LabelProfitPercent", "QLabel", "GroupBox3", {18, 20, 172, 21}, QStringLiteral("–")},
};

TEST_F(LayoutTest, FeesGroupAndPercentageHaveTheirPlacesClearOfEveryOtherControl) {
  TForm1& form = Open();
  const QList<QWidget*> added = {
      form.GroupBoxFees,   form.LabelMinCom,   form.EditMinCom,         form.LabelMinComUnit,
      form.LabelMarketFee, form.EditMarketFee, form.LabelMarketFeeUnit, form.LabelProfitPercent};
  ASSERT_EQ(added.size(), static_cast<qsizetype>(kFeeControls.size()));
  for (std::size_t i = 0; i < kFeeControls.size(); ++i) {
    const ControlRow& row = kFeeControls[i];
    SCOPED_TRACE(row.name);
    QWidget* control = added[static_cast<qsizetype>(i)];
    EXPECT_EQ(control->objectName(), QLatin1String(row.name));
    EXPECT_TRUE(control->inherits(row.kind));
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.parent));
    EXPECT_EQ(control->pos(), row.geometry.topLeft());
    const QSize expectedSize =
        row.geometry.width() == kNatural ? control->sizeHint() : row.geometry.size();
    EXPECT_EQ(control->size(), expectedSize);
    EXPECT_EQ(CaptionOf(control), row.caption);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
  }
  const QRect freeSpace(QPoint(390, 50), QPoint(540, 185));
  EXPECT_TRUE(freeSpace.contains(form.GroupBoxFees->geometry()));
  for (const QWidget* control : form.findChildren<QWidget*>()) {
    if (control->parentWidget() != &form || control == form.GroupBoxFees) continue;
    EXPECT_FALSE(control->geometry().intersects(form.GroupBoxFees->geometry()))
        << control->objectName().toStdString();
  }
  // Left of the profit, inside x 18 to 190 of its group, clear of its edit.
  const QRect percent = form.LabelProfitPercent->geometry();
  EXPECT_GE(percent.left(), 18);
  EXPECT_LE(percent.right(), 190);
  for (const QWidget* sibling : form.GroupBox3->findChildren<QWidget*>()) {
    if (sibling == form.LabelProfitPercent) continue;
    EXPECT_FALSE(percent.intersects(sibling->geometry())) << sibling->objectName().toStdString();
  }
}

// The two fees behave as every other input: the same limit on the text, the
// same font and palette; the percentage takes no focus.
TEST_F(LayoutTest, FeeEditsAreInputsLikeTheOthersAndThePercentageTakesNoFocus) {
  TForm1& form = Open();
  for (const QLineEdit* fee : {form.EditMinCom, form.EditMarketFee}) {
    SCOPED_TRACE(fee->objectName().toStdString());
    EXPECT_TRUE(fee->isEnabled());
    EXPECT_FALSE(fee->isReadOnly());
    EXPECT_EQ(fee->maxLength(), form.EditBuyCom->maxLength());
    ASSERT_NE(fee->validator(), nullptr);
    EXPECT_EQ(typeid(*fee->validator()), typeid(*form.EditBuyCom->validator()));
    EXPECT_EQ(fee->font(), form.EditBuyCom->font());
    EXPECT_EQ(fee->palette(), form.EditBuyCom->palette());
    EXPECT_EQ(fee->height(), form.EditBuyCom->height());
    EXPECT_EQ(fee->focusPolicy(), form.EditBuyCom->focusPolicy());
  }
  EXPECT_EQ(form.LabelProfitPercent->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.LabelProfitPercent->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(form.LabelProfitPercent->font(), form.Label21->font());
}

TEST_F(LayoutTest, CaptionsAreWholeAndClearOfTheEdits) {
  TForm1& form = Open();
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontMetrics metrics(label->font());
    EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
    // Thai vowels and tone marks reach above and below the line.
    EXPECT_GE(label->height(), metrics.boundingRect(label->text()).height());
    for (const QLineEdit* edit : label->parentWidget()->findChildren<QLineEdit*>()) {
      EXPECT_FALSE(label->geometry().intersects(edit->geometry()))
          << edit->objectName().toStdString();
    }
    EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
  }
}

TEST_F(LayoutTest, WindowHasFixedClientAreaFrameButtonsFontAndIcon) {
  TForm1& form = Open();
  EXPECT_EQ(form.size(), QSize(553, 425));
  // Resizable for maximising only: no drag reaches the next resize step.
  EXPECT_EQ(form.minimumSize(), QSize(553, 425));
  EXPECT_EQ(form.windowHandle()->baseSize(), QSize(553, 425));
  EXPECT_EQ(form.windowHandle()->sizeIncrement(), tallymint::kBeyondAnyWindow);
  const Qt::WindowFlags flags = form.windowFlags();
  for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_TRUE(flags.testFlag(hint)) << hint;
  }
  EXPECT_EQ(form.font().families().value(0), QStringLiteral("Microsoft Sans Serif"));
  EXPECT_EQ(form.font().pointSize(), 8);
  const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
  EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
  EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
}

TEST(FitFactorTest, ScalesDownJustEnoughAndNeverUp) {
  const QSize client(553, 425);
  struct Case {
    QSize room;
    double factor;
  };
  const Case cases[] = {
      {{1280, 1024}, 1.0},         // room enough: as built
      {{553, 425}, 1.0},           // exactly enough
      {{640, 400}, 400.0 / 425},   // too low: by the height
      {{500, 1000}, 500.0 / 553},  // too narrow: by the width
      {{100, 80}, tallymint::kSmallestFitFactor},
      {{0, 0}, 1.0},  // no screen known
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(tallymint::FitFactor(client, c.room), c.factor)
        << c.room.width() << " x " << c.room.height();
  }
}

// Every place and size by the one factor, and the font; captions at their
// text's natural size, while a label with a place of its own (the
// percentage, aligned beside the profit) keeps its scaled place. Scaling
// again starts from the layout as built.
TEST_F(LayoutTest, ScalingTakesEveryControlTheClientAndTheFontByOneFactor) {
  TForm1& form = Open();
  const QList<QWidget*> controls = form.findChildren<QWidget*>();
  std::vector<QRect> built;
  std::vector<bool> caption;
  for (const QWidget* control : controls) {
    built.push_back(control->geometry());
    caption.push_back(control->inherits("QLabel") && control->size() == control->sizeHint());
  }
  ASSERT_FALSE(caption[static_cast<std::size_t>(controls.indexOf(form.LabelProfitPercent))]);
  const double builtPoints = form.font().pointSizeF();
  const auto scaled = [](int length, double factor) {
    return static_cast<int>(std::lround(length * factor));
  };

  for (const double factor : {0.75, 0.9, 1.0}) {
    SCOPED_TRACE(factor);
    tallymint::ScaleLayout(form, QSize(553, 425), factor);
    const QSize client(scaled(553, factor), scaled(425, factor));
    EXPECT_EQ(form.size(), client);
    EXPECT_EQ(form.minimumSize(), client);
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), builtPoints * factor);
    for (qsizetype i = 0; i < controls.size(); ++i) {
      const QWidget* control = controls[i];
      // What a layout manager places follows the font.
      if (control->parentWidget()->layout() != nullptr) continue;
      SCOPED_TRACE(control->objectName().toStdString());
      const QRect place = built[static_cast<std::size_t>(i)];
      EXPECT_EQ(control->pos(), QPoint(scaled(place.left(), factor), scaled(place.top(), factor)));
      const QSize size = caption[static_cast<std::size_t>(i)]
                             ? control->sizeHint()
                             : QSize(scaled(place.width(), factor), scaled(place.height(), factor));
      EXPECT_EQ(control->size(), size);
    }
  }
}

// On a screen too small for it (run also at twice the scale on a 1280 x 800
// screen), the window is scaled down until it fits the available area.
TEST_F(LayoutTest, TheWindowFitsTheScreensAvailableArea) {
  TForm1& form = Open();
  const QRect available = form.screen()->availableGeometry();
  const QSize room = available.size().shrunkBy(form.windowHandle()->frameMargins());
  const double factor = tallymint::FitFactor(QSize(553, 425), room);
  EXPECT_EQ(form.size(), QSize(static_cast<int>(std::lround(553 * factor)),
                               static_cast<int>(std::lround(425 * factor))));
  EXPECT_TRUE(available.contains(form.frameGeometry()))
      << form.frameGeometry().width() << " x " << form.frameGeometry().height() << " on "
      << available.width() << " x " << available.height();
  for (const QWidget* control : form.findChildren<QWidget*>()) {
    EXPECT_TRUE(form.rect().contains(QRect(control->mapTo(&form, QPoint()), control->size())))
        << control->objectName().toStdString();
  }
}

TEST(ContrastTest, FollowsTheGuidelinesRatios) {
  EXPECT_DOUBLE_EQ(tallymint::ContrastRatio(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(tallymint::ContrastRatio(Qt::white, Qt::black), 21.0);
  EXPECT_DOUBLE_EQ(tallymint::ContrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)),
                   1.0);
  // Fusion's greyed text on its disabled background.
  EXPECT_NEAR(tallymint::ContrastRatio(QColor(0xbe, 0xbe, 0xbe), QColor(0xef, 0xef, 0xef)), 1.6,
              0.05);
  EXPECT_NEAR(tallymint::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

TEST_F(LayoutTest, MaximisedTheWindowFillsTheScreenWithEveryControlInPlaceUntilRestored) {
  TForm1& form = Open();
  const QList<QWidget*> controls = form.findChildren<QWidget*>();
  std::vector<QRect> places;
  for (const QWidget* control : controls) places.push_back(control->geometry());

  form.showMaximized();
  const QSize available = form.screen()->availableGeometry().size();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().size() == available; }))
      << form.frameGeometry().width() << " x " << form.frameGeometry().height();
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(controls[i]->geometry(), places[i]) << controls[i]->objectName().toStdString();
  }
  form.showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(553, 425); }));
}

TEST_F(LayoutTest, AnyOtherSizeWhileNotMaximisedGivesWayToTheClientSize) {
  // Where the window system has no resize steps (Wayland), a dragged edge
  // reaches the window as a new size, which the window answers.
  TForm1& form = Open();
  form.resize(800, 600);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(553, 425); }));
}

// Each edit is announced by its group and row, its unit as the description,
// so that no two edits share a name; the buttons by their captions, with the
// tooltip naming the key; the groups by theirs; the percentage by what it
// is, with its figure.
TEST_F(LayoutTest, EditsAndButtonsAreAnnouncedDistinctly) {
  TForm1& form = Open();
  const QString buy = QStringLiteral("ซื้อ "), sell = QStringLiteral("ขาย ");
  struct Announced {
    QWidget* control;
    QString name, description;
  };
  const Announced announced[] = {
      {form.EditBuyUnit, buy + kQuantity, kShares},
      {form.EditBuyPrice, buy + kPerShare, kBaht},
      {form.EditBuyCom, buy + kCommission, kPercent},
      {form.EditBuyTax, buy + kVat, kPercent},
      {form.EditBuyTotal, buy + QStringLiteral("รวมรายจ่าย"), kBaht},
      {form.EditSellUnit, sell + kQuantity, kShares},
      {form.EditSellPrice, sell + kPerShare, kBaht},
      {form.EditSellCom, sell + kCommission, kPercent},
      {form.EditSellTax, sell + kVat, kPercent},
      {form.EditSellTotal, sell + QStringLiteral("รวมรายรับ"), kBaht},
      {form.EditProfit, QStringLiteral("กำไร"), kBaht},
      {form.EditMinCom, QStringLiteral("ค่าธรรมเนียม ขั้นต่ำต่อวัน"), kBaht},
      {form.EditMarketFee, QStringLiteral("ค่าธรรมเนียม ตลาดหลักทรัพย์"), kPercent},
      {form.LabelProfitPercent, QStringLiteral("กำไรคิดเป็นร้อยละของรายจ่าย"), QStringLiteral("–")},
      // The tooltip, which names the key.
      {form.ButtonFindZero, QStringLiteral("คำนวนจุดคุ้มทุน"), QStringLiteral("ปุ่มลัด F5")},
      {form.ButtonFindProfit, QStringLiteral("คำนวนกำไร"), QStringLiteral("ปุ่มลัด F6")},
      {form.ButtonFindSellPrice, QStringLiteral("คำนวนราคาขาย"), QStringLiteral("ปุ่มลัด F7")},
  };
  QStringList names;
  for (const Announced& a : announced) {
    SCOPED_TRACE(a.control->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(a.control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), a.name);
    EXPECT_EQ(accessible->text(QAccessible::Description), a.description);
    names << accessible->text(QAccessible::Name);
  }
  names.removeDuplicates();
  EXPECT_EQ(names.size(), static_cast<qsizetype>(std::size(announced)));

  // The groups without the padding blanks of their captions.
  const std::pair<QGroupBox*, QString> groups[] = {
      {form.GroupBox1, QStringLiteral("ซื้อ")},
      {form.GroupBox2, QStringLiteral("ขาย")},
      {form.GroupBox3, QStringLiteral("กำไร")},
      {form.GroupBoxFees, QStringLiteral("ค่าธรรมเนียม")}};
  for (const auto& [group, name] : groups) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(group)->text(QAccessible::Name), name);
  }
}

}  // namespace
