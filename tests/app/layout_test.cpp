// The window as its form lays it out, held to what a layout must be rather
// than to a copy of its numbers: every control inside its parent, no two
// overlapping, captions whole, each edit beside its caption, Tab through the
// inputs in order; and how the window scales and each edit is announced.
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

#include "window/profit_percent_label.h"
#include "window/readable_colours.h"
#include "window/tick_panel.h"
#include "window/window_frame.h"
#include "window_fixture.h"

namespace {

const QString kQuantityWord = QStringLiteral("จำนวน");
const QString kPerShare = QStringLiteral("หุ้นละ");
const QString kCommission = QStringLiteral("ค่าคอมมิชชั่น");
const QString kVat = QStringLiteral("ภาษีมูลค่าเพิ่ม (คิดจากค่าคอมมิชชั่น)");
const QString kShares = QStringLiteral("หุ้น");
const QString kBaht = QStringLiteral("บาท");
const QString kPercent = QStringLiteral("%");

class LayoutTest : public WindowTest {};

// The window's own controls: the tick panel's lines are placed by its
// layout, not by the form.
QList<QWidget*> PlacedControls(const TForm1& form) {
  QList<QWidget*> controls = form.findChildren<QWidget*>();
  controls.removeIf([](const QWidget* control) {
    return control->parentWidget()->layout() != nullptr || !control->isVisible();
  });
  return controls;
}

// What the handlers, the tests and the settings file know each control by
// is its name; beyond the members there is nothing but the panel's lines.
TEST_F(LayoutTest, EveryMemberIsTheVisibleEnabledControlOfItsName) {
  TForm1& form = Open();
  const std::pair<QWidget*, const char*> members[] = {
      {form.GroupBox1, "GroupBox1"},
      {form.Label1, "Label1"},
      {form.Label2, "Label2"},
      {form.Label3, "Label3"},
      {form.Label4, "Label4"},
      {form.Label5, "Label5"},
      {form.EditBuyUnit, "EditBuyUnit"},
      {form.EditBuyPrice, "EditBuyPrice"},
      {form.EditBuyCom, "EditBuyCom"},
      {form.EditBuyTax, "EditBuyTax"},
      {form.EditBuyTotal, "EditBuyTotal"},
      {form.Label6, "Label6"},
      {form.Label7, "Label7"},
      {form.Label8, "Label8"},
      {form.Label9, "Label9"},
      {form.Label10, "Label10"},
      {form.GroupBox2, "GroupBox2"},
      {form.Label11, "Label11"},
      {form.Label12, "Label12"},
      {form.Label13, "Label13"},
      {form.Label14, "Label14"},
      {form.Label15, "Label15"},
      {form.EditSellUnit, "EditSellUnit"},
      {form.EditSellPrice, "EditSellPrice"},
      {form.EditSellCom, "EditSellCom"},
      {form.EditSellTax, "EditSellTax"},
      {form.EditSellTotal, "EditSellTotal"},
      {form.Label16, "Label16"},
      {form.Label17, "Label17"},
      {form.Label18, "Label18"},
      {form.Label19, "Label19"},
      {form.Label20, "Label20"},
      {form.GroupBox3, "GroupBox3"},
      {form.ButtonFindZero, "ButtonFindZero"},
      {form.ButtonFindProfit, "ButtonFindProfit"},
      {form.Label21, "Label21"},
      {form.EditProfit, "EditProfit"},
      {form.ButtonFindSellPrice, "ButtonFindSellPrice"},
      {form.PanelTicks, "PanelTicks"},
      {form.GroupBoxFees, "GroupBoxFees"},
      {form.LabelMinCom, "LabelMinCom"},
      {form.EditMinCom, "EditMinCom"},
      {form.LabelMinComUnit, "LabelMinComUnit"},
      {form.LabelMarketFee, "LabelMarketFee"},
      {form.EditMarketFee, "EditMarketFee"},
      {form.LabelMarketFeeUnit, "LabelMarketFeeUnit"},
      {form.LabelProfitPercent, "LabelProfitPercent"},
      {form.ButtonPurchases, "ButtonPurchases"},
      {form.ButtonFees, "ButtonFees"},
  };
  QList<QWidget*> others = form.findChildren<QWidget*>();
  others.removeIf([&](const QWidget* w) { return form.PanelTicks->isAncestorOf(w); });
  for (const auto& [control, name] : members) {
    SCOPED_TRACE(name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QLatin1String(name));
    EXPECT_EQ(form.findChildren<QWidget*>(QLatin1String(name)).size(), 1);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->isEnabled());
    others.removeAll(control);
  }
  // Shown only for a position of several purchases.
  EXPECT_EQ(form.LabelPurchaseCount->objectName(), QStringLiteral("LabelPurchaseCount"));
  EXPECT_FALSE(form.LabelPurchaseCount->isVisible());
  others.removeAll(form.LabelPurchaseCount);
  // Shown only for a profit typed as a percentage, and in its place for a
  // sale of part of what was bought.
  for (QWidget* beside : std::initializer_list<QWidget*>{
           form.LabelProfitAmount, form.LabelAverageCostCaption, form.LabelAverageCostProfit}) {
    EXPECT_FALSE(beside->isVisible()) << beside->objectName().toStdString();
    others.removeAll(beside);
  }
  EXPECT_EQ(form.LabelProfitAmount->objectName(), QStringLiteral("LabelProfitAmount"));
  for (const QWidget* control : others) ADD_FAILURE() << control->objectName().toStdString();
}

// The totals are results: read-only, passed by Tab; every other field is an
// input.
TEST_F(LayoutTest, OnlyTheTotalsAreReadOnly) {
  TForm1& form = Open();
  for (const tallymint::Field field : tallymint::kAllFields) {
    const QLineEdit* edit = form.FieldEdit(field);
    SCOPED_TRACE(edit->objectName().toStdString());
    const bool total = edit == form.EditBuyTotal || edit == form.EditSellTotal;
    EXPECT_EQ(edit->isReadOnly(), total);
    EXPECT_EQ(edit->focusPolicy(), total ? Qt::ClickFocus : Qt::StrongFocus);
  }
}

TEST_F(LayoutTest, EveryControlLiesInsideItsParentAndTheClientArea) {
  TForm1& form = Open();
  for (const QWidget* control : form.findChildren<QWidget*>()) {
    if (!control->isVisible()) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->size().isEmpty());
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
    EXPECT_TRUE(form.rect().contains(QRect(control->mapTo(&form, QPoint()), control->size())));
  }
}

// No two controls of one parent share a pixel: a caption never runs into its
// edit or its unit, a group never covers a command.
TEST_F(LayoutTest, NoTwoControlsOfOneParentOverlap) {
  TForm1& form = Open();
  const QList<QWidget*> controls = PlacedControls(form);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      const QWidget* one = controls[i];
      const QWidget* other = controls[j];
      if (one->parentWidget() != other->parentWidget()) continue;
      EXPECT_FALSE(one->geometry().intersects(other->geometry()))
          << one->objectName().toStdString() << " and " << other->objectName().toStdString();
    }
  }
}

// Every input but the profit, which its group names, has exactly one
// caption as its buddy, in its own group and on its row: left of it in the
// trade's rows, or right above it in the narrow fees column. No other edit
// stands between the two.
TEST_F(LayoutTest, EachEditsBuddyIsTheCaptionOfItsRow) {
  TForm1& form = Open();
  const QList<QLabel*> labels = form.findChildren<QLabel*>();
  for (const tallymint::Field field : tallymint::kAllFields) {
    const QLineEdit* edit = form.FieldEdit(field);
    SCOPED_TRACE(edit->objectName().toStdString());
    QList<const QLabel*> buddies;
    for (const QLabel* label : labels) {
      if (label->buddy() == edit) buddies << label;
    }
    if (edit == form.EditProfit) {
      EXPECT_TRUE(buddies.empty());
      continue;
    }
    ASSERT_EQ(buddies.size(), 1);
    const QLabel* caption = buddies.front();
    EXPECT_EQ(caption->parentWidget(), edit->parentWidget());
    const QRect row = caption->geometry();
    const QRect box = edit->geometry();
    const bool leftOfIt = row.right() < box.left() && row.center().y() >= box.top() &&
                          row.center().y() <= box.bottom();
    const bool aboveIt = row.bottom() < box.top() && row.left() == box.left();
    EXPECT_TRUE(leftOfIt || aboveIt);
    const QRect between = row.united(box);
    for (const QLineEdit* other : edit->parentWidget()->findChildren<QLineEdit*>()) {
      if (other == edit) continue;
      EXPECT_FALSE(between.intersects(other->geometry())) << other->objectName().toStdString();
    }
  }
}

// Tab reaches exactly the inputs, in the order of the fields: the nine of
// the trade, then the two fees, and from the last back to the first.
TEST_F(LayoutTest, TabReachesExactlyTheInputsInOrder) {
  TForm1& form = Open();
  QStringList inputs;
  for (const tallymint::Field field : tallymint::kAllFields) {
    if (!form.FieldEdit(field)->isReadOnly()) inputs << form.FieldEdit(field)->objectName();
  }
  ASSERT_EQ(inputs.size(), 11);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
  QStringList reached{QApplication::focusWidget()->objectName()};
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(reached, inputs + QStringList{inputs.front()});
}

// The fees group in the right column's free space between the break-even
// and the profit commands (x 390 to 540, y 50 to 185), clear of every other
// control, and the percentage left of the profit.
TEST_F(LayoutTest, FeesGroupAndPercentageHaveTheirPlacesClearOfEveryOtherControl) {
  TForm1& form = Open();
  EXPECT_EQ(form.GroupBoxFees->parentWidget(), &form);
  const QRect freeSpace(QPoint(390, 50), QPoint(540, 185));
  EXPECT_TRUE(freeSpace.contains(form.GroupBoxFees->geometry()));
  for (const QWidget* control : form.findChildren<QWidget*>()) {
    if (control->parentWidget() != &form || control == form.GroupBoxFees) continue;
    EXPECT_FALSE(control->geometry().intersects(form.GroupBoxFees->geometry()))
        << control->objectName().toStdString();
  }
  for (const QWidget* fee : std::initializer_list<const QWidget*>{
           form.LabelMinCom, form.EditMinCom, form.LabelMinComUnit, form.LabelMarketFee,
           form.EditMarketFee, form.LabelMarketFeeUnit, form.ButtonFees}) {
    EXPECT_EQ(fee->parentWidget(), form.GroupBoxFees) << fee->objectName().toStdString();
  }
  // Left of the profit, inside x 18 to 190 of its group, clear of its edit.
  EXPECT_EQ(form.LabelProfitPercent->parentWidget(), form.GroupBox3);
  const QRect percent = form.LabelProfitPercent->geometry();
  EXPECT_GE(percent.left(), 18);
  EXPECT_LE(percent.right(), 190);
  EXPECT_LT(percent.right(), form.EditProfit->geometry().left());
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

// Every caption and every line of the tick panel whole, nothing elided, in a
// font that has its Thai glyphs; the captions at their texts' natural size.
// Run also at the scales 1.5 and 2.
TEST_F(LayoutTest, CaptionsAreWholeAndClearOfTheEdits) {
  TForm1& form = Open();
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    // The tick panel's lines take the sizes that the panel's layout gives
    // them; a line with nothing to say is hidden, and so is the count of a
    // position's purchases while there is one.
    const bool panelLine = label->parentWidget()->layout() != nullptr;
    if (label->isHidden()) continue;
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_TRUE(EveryGlyphIsDrawn(label->text(), label->font()));
    const QFontMetrics metrics(label->font());
    EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
    // Thai vowels and tone marks reach above and below the line.
    EXPECT_GE(label->height(), metrics.boundingRect(label->text()).height());
    const bool figure = label == form.LabelProfitPercent || label == form.LabelPurchaseCount;
    if (!figure && !panelLine) {
      EXPECT_EQ(label->size(), label->sizeHint());
    }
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
      {form.EditBuyUnit, buy + kQuantityWord, kShares},
      {form.EditBuyPrice, buy + kPerShare, kBaht},
      {form.EditBuyCom, buy + kCommission, kPercent},
      {form.EditBuyTax, buy + kVat, kPercent},
      {form.EditBuyTotal, buy + QStringLiteral("รวมรายจ่าย"), kBaht},
      {form.EditSellUnit, sell + kQuantityWord, kShares},
      {form.EditSellPrice, sell + kPerShare, kBaht},
      {form.EditSellCom, sell + kCommission, kPercent},
      {form.EditSellTax, sell + kVat, kPercent},
      {form.EditSellTotal, sell + QStringLiteral("รวมรายรับ"), kBaht},
      // A wanted profit is typed in baht or as a percentage of the buy total.
      {form.EditProfit, QStringLiteral("กำไร"), QStringLiteral("บาท หรือร้อยละของรายจ่าย เช่น 5%")},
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
    EXPECT_EQ(group->title(), u' ' + name + u' ');
  }
}

}  // namespace
