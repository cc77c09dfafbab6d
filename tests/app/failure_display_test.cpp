// The error box behind the guards and the last-resort box, read as shown.
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <new>

#include "lifetime/application.h"
#include "shared/failure_display.h"
#include "window_fixture.h"

namespace {

TEST(FullStopRuleTest, AddsAFullStopOnlyAfterACharacterAboveTheFullStop) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Floating point overflow", "Floating point overflow."},
      {"value 5", "value 5."},
      {QStringLiteral("ผิดพลาด"), QStringLiteral("ผิดพลาด.")},
      {"path/", "path/."},  // '/' lies just above the full stop
      {"Done.", "Done."},
      {"'abc'", "'abc'"},
      {"(see above)", "(see above)"},
      {"quoted \"", "quoted \""},
      {"trailing ", "trailing "},
      {"dash -", "dash -"},
      {"comma,", "comma,"},
      {"line\n", "line\n"},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(tallymint::WithFullStop(message), shown) << message.toStdString();
  }
}

TEST(ShortenedQuoteTest, CutsALongQuotedTextInItsMiddleBetweenWholeCharacters) {
  const QString suffix = QStringLiteral("' is not a valid floating point value");
  const QString a30(30, u'a'), b30(30, u'b');
  const QString thai = QStringLiteral("กิ");  // a consonant and its vowel mark: one character
  const QString face = QStringLiteral("😀");  // one character of two UTF-16 units
  const std::vector<std::pair<QString, QString>> cases = {
      {"'" + QString(60, u'x') + suffix, "'" + QString(60, u'x') + suffix},
      {"'" + a30 + "x" + b30 + suffix, "'" + a30 + QStringLiteral("…") + b30 + suffix},
      {"'" + a30 + QString(2000, u'x') + b30 + suffix,
       "'" + a30 + QStringLiteral("…") + b30 + suffix},
      // Quotes inside the text belong to it: the last quote closes it.
      {"'" + a30 + "'x'" + b30 + suffix, "'" + a30 + QStringLiteral("…") + b30 + suffix},
      // A character that the cut would split is left out whole.
      {"'" + QString(29, u'a') + thai + QString(40, u'x') + b30 + suffix,
       "'" + QString(29, u'a') + QStringLiteral("…") + b30 + suffix},
      {"'" + a30 + QString(40, u'x') + face + QString(29, u'b') + suffix,
       "'" + a30 + QStringLiteral("…") + QString(29, u'b') + suffix},
      {"Unable to write to /" + QString(100, u'p'), "Unable to write to /" + QString(100, u'p')},
      // Only a message that opens with a quoted text has one to shorten.
      {"Unable to write to /home/o'neil/" + QString(100, u'p') + "/it's/tallymint.ini",
       "Unable to write to /home/o'neil/" + QString(100, u'p') + "/it's/tallymint.ini"},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(tallymint::WithShortenedQuote(message), shown) << message.toStdString();
  }
}

TEST(LastResortTextTest, NamesKindModuleOffsetAndMessage) {
  using tallymint::LastResortText;
  EXPECT_EQ(LastResortText("EOverflow", "tallymint", 0x1a2b, "Floating point overflow"),
            QStringLiteral("Exception EOverflow in module tallymint at 00001A2B.\n"
                           "Floating point overflow."));
  // Unlike the error box, only a full stop of its own spares the message one.
  EXPECT_EQ(LastResortText("E", "m", 0, "(see above)"),
            QStringLiteral("Exception E in module m at 00000000.\n(see above)."));
  EXPECT_EQ(LastResortText("E", "m", 0, "Done."),
            QStringLiteral("Exception E in module m at 00000000.\nDone."));
  EXPECT_EQ(LastResortText("E", "m", 0, ""),
            QStringLiteral("Exception E in module m at 00000000.\n"));
}

TEST(GuardTest, ShowsTheFailureAndReportsItToTheCaller) {
  QGuiApplication::setApplicationDisplayName(tallymint::ApplicationTitle());
  bool ended = true;
  const auto boxes =
      AnswerBoxes([&] { ended = tallymint::Guarded([] { throw std::bad_alloc(); }); });
  EXPECT_FALSE(ended);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Out of memory."));
  EXPECT_EQ(boxes[0].title, tallymint::ApplicationTitle());
  EXPECT_TRUE(tallymint::Guarded([] {}));
}

// The line that the caller gives goes beneath the message, which stays as
// it was, in plain text; a screen reader reads the two in that order. After
// OK the focus lies in the field the caller named, its text selected, in
// whichever window it is.
TEST(GuardTest, ShowsTheAdvicesLineBeneathTheMessageAndFocusesItsField) {
  QWidget window;
  auto* first = new QLineEdit(QStringLiteral("first"), &window);
  auto* faulty = new QLineEdit(QStringLiteral("1,000"), &window);
  faulty->move(0, 40);
  window.show();
  first->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QString line = QStringLiteral("<b>ขาย จำนวน</b>: พิมพ์ 1000");
  const auto boxes = AnswerBoxes([&] {
    EXPECT_FALSE(tallymint::Guarded([] { throw tallymint::EOverflow(); },
                                    [&](const tallymint::Failure& failure) {
                                      EXPECT_EQ(failure.Kind(), "EOverflow");
                                      return tallymint::FailureAdvice{line, faulty};
                                    }));
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point overflow."));
  EXPECT_EQ(boxes[0].line, line);
  EXPECT_FALSE(boxes[0].lineRenderedAsRichText);
  EXPECT_EQ(boxes[0].readAloud, QStringList({boxes[0].text, line}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == faulty; }));
  EXPECT_EQ(faulty->selectedText(), QStringLiteral("1,000"));
}

// Without a caller's line the message stands alone, but for memory running
// out, which is no fault of a field: its line says what to do instead.
TEST(GuardTest, WithoutAdviceOnlyMemoryRunningOutGetsALine) {
  const auto shown = [](auto&& work) {
    const auto boxes = AnswerBoxes([&] { tallymint::Guarded(work); });
    return boxes.empty() ? SeenBox{} : boxes[0];
  };
  const SeenBox memory = shown([] { throw std::bad_alloc(); });
  EXPECT_TRUE(memory.line.contains(QStringLiteral("หน่วยความจำ"))) << memory.line.toStdString();
  EXPECT_EQ(memory.readAloud, QStringList({memory.text, memory.line}));
  const SeenBox overflow = shown([] { throw tallymint::EOverflow(); });
  EXPECT_EQ(overflow.text, QStringLiteral("Floating point overflow."));
  EXPECT_TRUE(overflow.line.isEmpty());
  EXPECT_EQ(overflow.readAloud, QStringList({overflow.text}));
}

// A title bar shows the caption in a bold font beside an icon and three
// buttons about a line high each: the box is at least that wide, with a
// short message and with a line beneath it, within the screen.
TEST(GuardTest, TheBoxIsWideEnoughForItsWholeCaption) {
  const QString title = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(
      QStringLiteral("Tallymint - a.rather.long.contact.address@trading-desk.example.co.th"));
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int caption =
      metrics.horizontalAdvance(QGuiApplication::applicationDisplayName()) + 4 * metrics.height();
  for (const QString& line : {QString(), QStringLiteral("ตรวจตัวเลข")}) {
    const auto boxes = AnswerBoxes([&] {
      tallymint::Guarded([] { throw tallymint::EOverflow(); },
                         [&](const tallymint::Failure&) {
                           return tallymint::FailureAdvice{line, nullptr};
                         });
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes[0].width, caption) << line.toStdString();
    EXPECT_LE(boxes[0].width, QGuiApplication::primaryScreen()->availableGeometry().width());
  }
  QGuiApplication::setApplicationDisplayName(title);
}

// A message wider than the caption, alone or with a line beneath it: the
// box sizes itself for it and cuts none of it (a least width of the
// caption's, given to the message, once cut the end of a Thai one on a
// screen 1024 pixels wide, where the box does not wrap it: see
// tests/app/CMakeLists.txt).
TEST(GuardTest, AMessageWiderThanTheCaptionIsShownWhole) {
  const QString message = QStringLiteral("รายการที่ 6: ขาย 300000 หุ้น แต่ถืออยู่ 11000 หุ้น แก้จำนวนที่ขาย");
  for (const QString& line : {QString(), QStringLiteral("ตรวจตัวเลข")}) {
    SCOPED_TRACE(line.toStdString());
    bool cut = true;
    const auto boxes = AnswerBoxes(
        [&] {
          tallymint::Guarded(
              [&] { throw tallymint::Failure("ESaleBeyondHolding", message.toStdString()); },
              [&](const tallymint::Failure&) {
                return tallymint::FailureAdvice{line, nullptr};
              });
        },
        [&] {
          for (QWidget* window : QApplication::topLevelWidgets()) {
            const auto* label = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label == nullptr || !window->isVisible()) continue;
            // Wrapped, it needs the height of its lines; else its width.
            const int width = label->contentsRect().width();
            cut = label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                    : width < label->fontMetrics().horizontalAdvance(label->text());
          }
        });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(cut);
  }
}

TEST(GuardTest, AFailureEscapingAnyEventHandlerIsShownAndTheProgramGoesOn) {
  struct Throwing : QObject {
    bool event(QEvent*) override { throw tallymint::EOverflow(); }
  } receiver;
  const auto boxes = AnswerBoxes([&] {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point overflow."));
}

TEST(LastResortTest, ShowsApplicationErrorAndGivesExitCodeOne) {
  int exitCode = 0;
  const auto boxes = AnswerBoxes([&] {
    exitCode = tallymint::RunWithLastResort([]() -> int { throw tallymint::EZeroDivide(); });
  });
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Application Error"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttonCount, 1);
  const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QRegularExpression text(
      QStringLiteral("^Exception EZeroDivide in module %1 at [0-9A-F]{8}\\.\nFloating point "
                     "division by zero\\.$")
          .arg(QRegularExpression::escape(module)));
  EXPECT_TRUE(text.match(boxes[0].text).hasMatch()) << boxes[0].text.toStdString();
}

TEST(LastResortTest, AnOrdinaryEndGivesTheBodysExitCode) {
  EXPECT_TRUE(
      AnswerBoxes([] { EXPECT_EQ(tallymint::RunWithLastResort([] { return 0; }), 0); }).empty());
}

}  // namespace
