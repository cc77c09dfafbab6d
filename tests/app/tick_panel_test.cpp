// The tick panel in the real window: where it lies, what it shows after
// typing and after each command, that it follows the separators, and that
// it stays readable and out of the way of the keyboard.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

#include "tallymint/text.h"
#include "window/readable_colours.h"
#include "window/tick_panel.h"
#include "window_fixture.h"

namespace {

using tallymint::TickPanel;

class TickPanelTest : public WindowTest {
 protected:
  TickPanel& Panel() { return *form_->PanelTicks; }
  // The rungs as "price profit" lines.
  QStringList Ladder() {
    QStringList rungs;
    for (std::size_t rung = 0; rung < 3; ++rung) {
      rungs << Panel().RungPrice(rung)->text() + u' ' + Panel().RungProfit(rung)->text();
    }
    return rungs;
  }
};

// Off the tick, the ladder's heading says what its rungs are: the nearest
// prices the exchange takes, no fault of the price.
const QString kOffTick = QStringLiteral("ราคาใกล้สุดที่ตลาดรับ");
const QString kOnTick = QStringLiteral("ราคาขายตรงช่วงราคา");
const QString kNoSellPrice = QStringLiteral("ใส่ราคาขาย หรือกด F5");
const QString kUnusable = QStringLiteral("ราคาขายใช้ไม่ได้");
const QString kBuyOffTick = QStringLiteral("ราคาซื้อไม่ตรงช่วงราคา");

TEST_F(TickPanelTest, LiesInTheFreeRightColumnClearOfEveryControlWithItsLinesWhole) {
  TForm1& form = Open();
  const QRect place = Panel().geometry();
  EXPECT_EQ(Panel().parentWidget(), &form);
  EXPECT_TRUE(QRect(QPoint(390, 225), QPoint(540, 350)).contains(place))
      << place.x() << ',' << place.y();
  EXPECT_TRUE(Panel().title().startsWith(QStringLiteral("ช่วงราคา")));
  EXPECT_TRUE(Panel().accessibleName().isEmpty())
      << "the caption is the name a screen reader reads";
  for (QWidget* control : form.findChildren<QWidget*>()) {
    if (control == &Panel() || Panel().isAncestorOf(control)) continue;
    const QRect controlPlace(control->mapTo(&form, QPoint(0, 0)), control->size());
    EXPECT_FALSE(place.intersects(controlPlace)) << control->objectName().toStdString();
  }
  // Whole with long texts: prices of five digits and a loss of eight, with
  // every line shown. The loss, grouped, may take a smaller font to be
  // whole.
  EnterOrdinaryTrade();
  form.EditBuyUnit->setText(QStringLiteral("10000"));
  form.EditBuyPrice->setText(QStringLiteral("15001"));  // off the tick: the warning shows
  form.EditSellPrice->setText(QStringLiteral("9999.1"));
  QCoreApplication::processEvents();  // the panel's layout follows its texts
  ASSERT_EQ(Panel().RungProfit(0)->text(), QStringLiteral("-50,545,021.40"));
  const QFontMetrics captionMetrics(Panel().font());
  EXPECT_GE(Panel().contentsRect().width(), captionMetrics.horizontalAdvance(Panel().title()));
  for (const QLabel* line : Panel().findChildren<QLabel*>()) {
    SCOPED_TRACE(line->text().toStdString());
    ASSERT_TRUE(line->isVisible());
    const QFontMetrics metrics(line->font());
    if (const auto* figure = qobject_cast<const tallymint::FigureLabel*>(line)) {
      EXPECT_EQ(figure->ShownFigure().text, line->text());
    } else {
      EXPECT_GE(line->width(), metrics.horizontalAdvance(line->text()));
    }
    EXPECT_GE(line->height(), metrics.boundingRect(line->text()).height());
    EXPECT_TRUE(Panel().contentsRect().contains(line->geometry()));
  }
}

// A loss of about a million baht once read as a profit: the label clipped
// the figure's left end, minus sign included, and a screen reader alone
// read it whole. Each figure is drawn whole, or smaller, or in exponent form,
// inside the panel, with its sign and magnitude; in a font twice the size as
// well.
TEST_F(TickPanelTest, AFigureTooWideIsShownWholeOrPlainlyShortenedWithItsSign) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  struct Case {
    const char* shares;
    const char* buyPrice;
    bool loss;
  };
  const Case cases[] = {
      {"1", "2234567.89", true},
      {"123456789012", "2234567.89", true},
      {"123456789012", "1", false},
      // Profits of 10^18 and more, which the profit's format writes in
      // exponent form: shortened, they keep their exponent.
      {"123456789012", "2000000000", true},
      {"1234567890123", "1", false},
  };
  const QFont usual = Panel().font();
  for (const Case& c : cases) {
    for (const qreal factor : {1.0, 2.0}) {
      SCOPED_TRACE(std::string(c.shares) + " at " + c.buyPrice + ", font x" +
                   std::to_string(factor));
      QFont font = usual;
      font.setPointSizeF(usual.pointSizeF() * factor);
      Panel().setFont(font);
      form.EditBuyUnit->setText(QString::fromLatin1(c.shares));
      form.EditBuyPrice->setText(QString::fromLatin1(c.buyPrice));
      form.EditSellPrice->setText(QStringLiteral("999999.99"));
      QCoreApplication::processEvents();
      for (std::size_t rung = 0; rung < 3; ++rung) {
        const tallymint::FigureLabel* label = Panel().RungProfit(rung);
        const QString figure = label->text();
        if (rung == 0) {
          ASSERT_EQ(figure.startsWith(u'-'), c.loss) << figure.toStdString();
          ASSERT_GE(figure.size(), 11);
        }
        const tallymint::FigureLabel::Shown shown = label->ShownFigure();
        SCOPED_TRACE(figure.toStdString() + " shown as " + shown.text.toStdString());
        EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(shown.text),
                  label->contentsRect().width());
        EXPECT_TRUE(Panel().contentsRect().contains(label->geometry()));
        EXPECT_EQ(shown.text.startsWith(u'-'), figure.startsWith(u'-'));
        if (shown.text != figure) {
          // Exponent form, rounded to the digits it shows.
          const qsizetype e = shown.text.indexOf(u'e');
          ASSERT_GT(e, 0);
          const qsizetype digits = shown.text.first(e).count(QRegularExpression("[0-9]"));
          const int exponent = shown.text.sliced(e + 1).toInt();
          EXPECT_NEAR(shown.text.toDouble(), QString(figure).remove(u',').toDouble(),
                      0.5 * std::pow(10.0, exponent - digits + 1) * (1 + 1e-12));
          EXPECT_EQ(label->toolTip(), figure);
        }
      }
    }
  }
  Panel().setFont(usual);
}

// Every line that the panel can show, but the figures, is explained in
// the user's guide's table; the line for a sell price that is no number
// once was missing.
TEST_F(TickPanelTest, TheUserGuideExplainsEveryLineThePanelCanShow) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  QStringList lines;
  const auto collect = [&] {
    lines << Panel().title();
    for (const QLabel* line : Panel().findChildren<QLabel*>()) {
      const bool figure = qobject_cast<const tallymint::FigureLabel*>(line) != nullptr ||
                          line == Panel().RungPrice(0) || line == Panel().RungPrice(1) ||
                          line == Panel().RungPrice(2);
      if (!figure && !line->text().isEmpty()) lines << line->text();
    }
  };
  form.EditBuyPrice->setText(QStringLiteral("10.03"));  // off the tick
  for (const char* sellPrice : {"10.00", "10.05", "abc", "", "0"}) {
    form.EditSellPrice->setText(QString::fromLatin1(sellPrice));
    collect();
  }
  lines.removeDuplicates();
  ASSERT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
  QFile guide(QStringLiteral(TALLYMINT_USER_GUIDE));
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(guide.readAll());
  const qsizetype table = text.indexOf(QStringLiteral("| What it shows | Meaning |"));
  ASSERT_GE(table, 0);
  // The first cell of each row.
  QStringList explained;
  const QString rows = text.sliced(table, text.indexOf(QStringLiteral("\n\n"), table) - table);
  for (const QString& row : rows.split(u'\n')) explained << row.section(u'|', 1, 1).trimmed();
  for (const QString& line : lines) EXPECT_TRUE(explained.contains(line)) << line.toStdString();
}

// The worked example: the break-even price is off the tick; the ladder
// shows where the trader can sell and the profit there.
TEST_F(TickPanelTest, FollowsEveryCommandAndEveryKeystroke) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  Click(form.ButtonFindZero);
  EXPECT_EQ(Panel().title(), QStringLiteral("ช่วงราคา ช่วงละ 0.10 บาท"));
  EXPECT_EQ(Panel().SellPriceLine()->text(), kOffTick);
  EXPECT_EQ(Ladder(), QStringList({"10.10 56.99", "10.20 156.77", "10.30 256.56"}));
  EXPECT_FALSE(Panel().BuyPriceLine()->isVisible()) << "the buy price is on the tick";

  TypeOver(form.EditSellPrice, QStringLiteral("24.95"));
  EXPECT_EQ(Panel().title(), QStringLiteral("ช่วงราคา ช่วงละ 0.10 บาท"));
  EXPECT_EQ(Ladder(), QStringList({"25.00 14,925.10", "25.25 15,174.57", "25.50 15,424.03"}))
      << "grouped as the totals are";
  QTest::keyClick(form.EditSellPrice, Qt::Key_Backspace);  // "24.9" is on the tick
  EXPECT_EQ(Panel().SellPriceLine()->text(), kOnTick);
  EXPECT_EQ(Panel().RungPrice(0)->text(), QStringLiteral("24.90"));

  // The profit command writes no input: the ladder stays and agrees with it.
  TypeOver(form.EditSellPrice, QStringLiteral("25.25"));
  Click(form.ButtonFindProfit);
  EXPECT_EQ(Panel().RungProfit(0)->text(), QStringLiteral("15,174.57"));
  EXPECT_EQ(form.EditProfit->text(), QStringLiteral("15174.57")) << "the ladder agrees with it";
  EXPECT_EQ(Panel().SellPriceLine()->text(), kOnTick);

  TypeOver(form.EditProfit, QStringLiteral("500"));
  Click(form.ButtonFindSellPrice);
  ASSERT_EQ(form.EditSellPrice->text(), QStringLiteral("10.5439640831379"));
  EXPECT_EQ(Panel().RungPrice(0)->text(), QStringLiteral("10.60"));
  EXPECT_EQ(Panel().SellPriceLine()->text(), kOffTick);

  // Every input counts: the buy side's price, and the sell side's fees.
  TypeOver(form.EditBuyPrice, QStringLiteral("10.03"));
  EXPECT_EQ(Panel().BuyPriceLine()->text(), kBuyOffTick);
  EXPECT_TRUE(Panel().BuyPriceLine()->isVisible());
  TypeOver(form.EditSellCom, QStringLiteral("x"));
  EXPECT_EQ(Panel().RungProfit(0)->text(), QStringLiteral("–"))
      << "no profit where the command fails";
  EXPECT_EQ(Panel().RungPrice(0)->text(), QStringLiteral("10.60"));
}

// Without a sell price, as in a fresh window, the panel says how to get
// one; a price it cannot serve it calls unusable.
TEST_F(TickPanelTest, ShowsDashesForASellPriceThatIsNoPriceAndNeverABox) {
  TForm1& form = Open();
  EXPECT_EQ(Panel().SellPriceLine()->text(), kNoSellPrice) << "a fresh window";
  EnterOrdinaryTrade();
  const QStringList dashes = {"– –", "– –", "– –"};
  struct Case {
    const char* sellPrice;
    const QString& line;
  };
  const Case cases[] = {{"abc", kUnusable},  {"", kNoSellPrice},     {" ", kNoSellPrice},
                        {"0", kNoSellPrice}, {"0.00", kNoSellPrice}, {"-5", kUnusable},
                        {"1e9", kUnusable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sellPrice);
    const std::vector<SeenBox> boxes =
        AnswerBoxes([&] { TypeOver(form.EditSellPrice, QString::fromUtf8(c.sellPrice)); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Ladder(), dashes);
    EXPECT_EQ(Panel().title(), QStringLiteral("ช่วงราคา ช่วงละ –"));
    EXPECT_EQ(Panel().SellPriceLine()->text(), c.line);
  }
}

// A change of regional settings reads the separators again, and the panel
// writes and reads its prices with the new ones.
TEST_F(TickPanelTest, FollowsAChangeOfSeparators) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  const tallymint::Separators system = tallymint::CurrentSeparators();
  ASSERT_EQ(system.decimal, U'.');
  tallymint::SetSeparators({U',', U'.'});
  form.EditBuyPrice->setText(QStringLiteral("10,00"));
  form.EditBuyCom->setText(QStringLiteral("0,2"));
  TypeOver(form.EditSellPrice, QStringLiteral("24,95"));
  EXPECT_EQ(Panel().title(), QStringLiteral("ช่วงราคา ช่วงละ 0,10 บาท"));
  EXPECT_EQ(Ladder(), QStringList({"25,00 14.925,10", "25,25 15.174,57", "25,50 15.424,03"}));

  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  ASSERT_EQ(tallymint::CurrentSeparators().decimal, U'.');
  EXPECT_EQ(Panel().title(), QStringLiteral("ช่วงราคา ช่วงละ –")) << "\"24,95\" is no number now";
  TypeOver(form.EditSellPrice, QStringLiteral("24.95"));
  EXPECT_EQ(Panel().RungPrice(0)->text(), QStringLiteral("25.00"));
  tallymint::SetSeparators(system);
}

TEST_F(TickPanelTest, TakesNoFocusWritesNoFieldAndStaysReadableInLightAndDark) {
  TForm1& form = Open();
  EnterOrdinaryTrade();
  const QStringList before = FieldTexts(form);
  Panel().Refresh();
  EXPECT_EQ(FieldTexts(form), before);
  EXPECT_EQ(Panel().focusPolicy(), Qt::NoFocus);
  for (const QWidget* part : Panel().findChildren<QWidget*>())
    EXPECT_EQ(part->focusPolicy(), Qt::NoFocus);

  QPalette dark(QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, Qt::white);
  const QPalette light = QApplication::palette();
  for (const QPalette& desktop : {light, dark}) {
    QApplication::setPalette(desktop);
    QCoreApplication::processEvents();
    for (const QLabel* line : Panel().findChildren<QLabel*>()) {
      SCOPED_TRACE(line->text().toStdString());
      const QPalette colours = line->palette();
      EXPECT_GE(tallymint::ContrastRatio(colours.color(QPalette::Active, QPalette::WindowText),
                                         colours.color(QPalette::Active, QPalette::Window)),
                tallymint::kReadableContrast);
      EXPECT_EQ(colours.color(QPalette::WindowText), desktop.color(QPalette::WindowText));
    }
  }
  QApplication::setPalette(light);
}

}  // namespace
