// The toolkit's last words before it ends the program for a lost display
// are recognised and run the save, on whichever thread gives them; every
// message still reaches the handler that was in place.
#include <unistd.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <memory>

#include "lifetime/display_loss.h"
#include "window_fixture.h"

namespace {

using tallymint::DisplayLossWatch;
using tallymint::IsDisplayLossMessage;

// The messages the xcb and Wayland plugins of Qt 6.4 give just before they
// end the process.
const QStringList kLossMessages = {
    "The X11 connection broke (error 1). Did the X11 server die?",
    "The X11 connection broke: I/O error (code 1)",
    "The Wayland connection broke. Did the Wayland compositor die?",
    "The Wayland connection experienced a fatal error: Protocol error",
};

TEST(DisplayLossMessageTest, TheToolkitsLostConnectionWarningsAndNothingElse) {
  for (const QString& message : kLossMessages) {
    SCOPED_TRACE(message.toStdString());
    EXPECT_TRUE(IsDisplayLossMessage(QtWarningMsg, message));
    EXPECT_TRUE(IsDisplayLossMessage(QtCriticalMsg, message));
    EXPECT_FALSE(IsDisplayLossMessage(QtDebugMsg, message));
    EXPECT_FALSE(IsDisplayLossMessage(QtInfoMsg, message));
  }
  for (const char* other : {"This plugin does not support raise()",
                            "qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)",
                            "Failed to create wl_display (No such file or directory)",
                            "the X11 connection broke", ""}) {
    EXPECT_FALSE(IsDisplayLossMessage(QtWarningMsg, QString::fromUtf8(other))) << other;
  }
}

QStringList passedOn;
void Record(QtMsgType, const QMessageLogContext&, const QString& message) { passedOn << message; }

class DisplayLossWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    passedOn.clear();
    outer_ = qInstallMessageHandler(Record);
  }
  void TearDown() override { qInstallMessageHandler(outer_); }

  QtMessageHandler outer_ = nullptr;
};

TEST_F(DisplayLossWatchTest, RunsOnTheLossWarningAfterPassingEveryMessageOn) {
  int saves = 0;
  {
    DisplayLossWatch watch([&] {
      EXPECT_EQ(passedOn.size(), 2) << "the warning is written before the save";
      ++saves;
    });
    qWarning("This plugin does not support raise()");
    EXPECT_EQ(saves, 0);
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    EXPECT_EQ(saves, 1);
  }
  qWarning("The Wayland connection broke. Did the Wayland compositor die?");
  EXPECT_EQ(saves, 1) << "the handler in place before is back";
  EXPECT_EQ(passedOn,
            (QStringList{"This plugin does not support raise()",
                         "The X11 connection broke (error 1). Did the X11 server die?",
                         "The Wayland connection broke. Did the Wayland compositor die?"}));
}

// Logging rules that turn warnings off, from QT_LOGGING_RULES or a
// qtlogging.ini, once kept the warning from the watch, and a lost display
// saved nothing. The watch sees it all the same, and what the rules turned
// off stays unwritten.
TEST_F(DisplayLossWatchTest, RunsWhateverTheLoggingRulesTurnOff) {
  const QString loss = "The X11 connection broke (error 1). Did the X11 server die?";
  for (const char* rules : {"*.warning=false", "default.warning=false"}) {
    SCOPED_TRACE(rules);
    passedOn.clear();
    QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
    int saves = 0;
    {
      DisplayLossWatch watch([&] { ++saves; });
      qWarning("%s", qPrintable(loss));
      EXPECT_EQ(saves, 1);
      EXPECT_EQ(passedOn, QStringList{}) << "the rules turned these messages off";
      QLoggingCategory::setFilterRules(QString());
      qWarning("written again");
      EXPECT_EQ(passedOn, QStringList{"written again"}) << "rules changed under the watch";
      QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
    }
    qWarning("%s", qPrintable(loss));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(passedOn, QStringList{"written again"}) << "the rules apply as before";
  }
  QLoggingCategory::setFilterRules(QString());
}

// A write to the display's socket after the server has gone raised SIGPIPE,
// which ended the program before the toolkit saw the loss: nothing saved,
// exit status 141.
TEST_F(DisplayLossWatchTest, AWriteToABrokenConnectionEndsNothing) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  {
    DisplayLossWatch watch([] {});
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  ::close(ends[1]);
}

// The Wayland plugin warns on its event thread, while the GUI thread runs on.
TEST_F(DisplayLossWatchTest, RunsOnALossWarningFromAnyThread) {
  QThread* ranOn = nullptr;
  DisplayLossWatch watch([&] { ranOn = QThread::currentThread(); });
  std::unique_ptr<QThread> other(QThread::create(
      [] { qWarning("The Wayland connection broke. Did the Wayland compositor die?"); }));
  other->start();
  ASSERT_TRUE(other->wait());
  EXPECT_EQ(ranOn, other.get());
}

}  // namespace
