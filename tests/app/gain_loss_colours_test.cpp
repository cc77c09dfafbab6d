// A loss reads as a loss and a gain as a gain, by colour as well as by sign,
// wherever the window shows a profit: the profit field, the percentage
// beside it and the tick panel's ladder. Each colour keeps the contrast that
// text needs on its own background, in a light and in a dark palette, and
// the grey of a result out of date still wins over it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "window/profit_percent_label.h"
#include "window/readable_colours.h"
#include "window/tick_panel.h"
#include "window_fixture.h"

namespace {

enum class Looks { Ordinary, Red, Green };

// What a reader calls the colour: a red lies within 20 degrees of hue 0, a
// green between 90 and 170; either is clearly coloured, not a grey.
Looks LooksOf(const QColor& colour, const QColor& ordinary) {
  if (colour == ordinary) return Looks::Ordinary;
  const float hue = colour.hslHueF() * 360;
  if (colour.hslSaturationF() < 0.3f || hue < 0) return Looks::Ordinary;
  if (hue <= 20 || hue >= 340) return Looks::Red;
  if (hue >= 90 && hue <= 170) return Looks::Green;
  return Looks::Ordinary;
}

const char* NameOf(Looks looks) {
  switch (looks) {
    case Looks::Red: return "red";
    case Looks::Green: return "green";
    case Looks::Ordinary: return "ordinary";
  }
  return "";
}

QPalette DarkWindowPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35));
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::WindowText, Qt::white);
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, Qt::white);
  }
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
  return dark;
}

class GainLossColoursTest : public WindowTest {
 protected:
  // How a text of the edit is drawn, and whether it reads on its background.
  static void ExpectEdit(const QLineEdit* edit, Looks want) {
    const QPalette& colours = edit->palette();
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    const QColor ordinary = edit->window()->palette().color(QPalette::Active, QPalette::Text);
    EXPECT_STREQ(NameOf(LooksOf(text, ordinary)), NameOf(want))
        << edit->objectName().toStdString() << " " << edit->text().toStdString();
    EXPECT_GE(tallymint::ContrastRatio(text, colours.color(QPalette::Active, QPalette::Base)),
              tallymint::kReadableContrast)
        << edit->objectName().toStdString();
  }

  // The same for a label, drawn on its parent's background.
  static void ExpectLabel(const QLabel* label, Looks want) {
    const QColor text = label->palette().color(QPalette::Active, QPalette::WindowText);
    const QPalette& around = label->parentWidget()->palette();
    EXPECT_STREQ(NameOf(LooksOf(text, around.color(QPalette::Active, QPalette::WindowText))),
                 NameOf(want))
        << label->objectName().toStdString() << " " << label->text().toStdString();
    EXPECT_GE(tallymint::ContrastRatio(text, around.color(QPalette::Active, QPalette::Window)),
              tallymint::kReadableContrast)
        << label->text().toStdString();
  }
};

TEST_F(GainLossColoursTest, ALossIsRedAndAGainGreenInTheFieldThePercentageAndTheLadder) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  const QPalette light = QApplication::palette();
  for (const QPalette& desktop : {light, DarkWindowPalette()}) {
    SCOPED_TRACE(desktop.color(QPalette::Window).name().toStdString());
    QApplication::setPalette(desktop);
    QCoreApplication::processEvents();

    // At 10.00 the sale loses its fees; from 10.10 on it gains.
    TypeOver(form.EditSellPrice, QStringLiteral("10.00"));
    Click(form.ButtonFindProfit);
    ASSERT_EQ(form.EditProfit->text(), QStringLiteral("-42.80"));
    ExpectEdit(form.EditProfit, Looks::Red);
    ExpectLabel(form.LabelProfitPercent, Looks::Red);
    const tallymint::TickPanel& panel = *form.PanelTicks;
    ASSERT_EQ(panel.RungProfit(0)->text(), QStringLiteral("-42.80"));
    ExpectLabel(panel.RungProfit(0), Looks::Red);
    ASSERT_EQ(panel.RungProfit(1)->text(), QStringLiteral("56.99"));
    ExpectLabel(panel.RungProfit(1), Looks::Green);
    ExpectLabel(panel.RungPrice(0), Looks::Ordinary);

    // A wanted profit typed in, in baht or as a percentage, and nothing.
    struct Typed {
      const char* profit;
      Looks looks;
    };
    for (const Typed& typed :
         {Typed{"500", Looks::Green}, Typed{"-3%", Looks::Red}, Typed{"5 %", Looks::Green},
          Typed{"0", Looks::Ordinary}, Typed{"abc", Looks::Ordinary}}) {
      SCOPED_TRACE(typed.profit);
      TypeOver(form.EditProfit, QString::fromLatin1(typed.profit));
      ExpectEdit(form.EditProfit, typed.looks);
      ExpectLabel(form.LabelProfitPercent, typed.looks);
    }

    // Out of date, the profit is greyed as every marked result is: no
    // colour says gain or loss of a figure that no longer holds.
    Click(form.ButtonFindProfit);
    ExpectEdit(form.EditProfit, Looks::Red);
    QTest::keyClicks(form.EditBuyPrice, QStringLiteral("5"));
    ASSERT_FALSE(form.EditProfit->toolTip().isEmpty()) << "marked";
    const QPalette window = form.palette();
    EXPECT_EQ(
        form.EditProfit->palette().color(QPalette::Active, QPalette::Text),
        tallymint::ReadableGreyedText(window, window.color(QPalette::Active, QPalette::Base)));
    QTest::keyClick(form.EditBuyPrice, Qt::Key_Backspace);
  }
  QApplication::setPalette(light);
}

}  // namespace
