// Every close request saves the fields; a save that fails keeps the window
// open. Termination signals save too, but end the program in every case.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <memory>
#include <vector>

#include "window_fixture.h"

namespace {

class CloseTest : public WindowTest {
 protected:
  // A copy of the shipped program in the test's folder, started from
  // settings that hold one text.
  QString CopyProgramWithSettings() {
    const QString program = ExecutablePath();
    if (!QFile::exists(program)) {
      EXPECT_TRUE(QFile::copy(QStringLiteral(TALLYMINT_PROGRAM), program));
    }
    QFile::remove(SettingsPath());
    WriteSettings("[Data]\nEditBuyUnit=700\n");
    return program;
  }

  // The program ended by itself with exit code 0, and its save wrote every
  // field: the loaded text and a default that the file did not hold.
  void ExpectSavedAndEnded(QProcess& child) {
    ASSERT_TRUE(child.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("700"));
    EXPECT_EQ(Stored(SettingsPath(), "EditBuyTax"), QStringLiteral("7"));
  }
};

// Sends the signal to the process again and again until it has ended, as a
// sender does that repeats it until the process is gone. A pidfd names this
// process only, even once its id is free again (called through syscall():
// Debian 12's C library declares its wrappers without C linkage).
void SignalUntilEnded(qint64 pid, int signal) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  ASSERT_GE(process, 0);
  pollfd ended{process, POLLIN, 0};
  const QDeadlineTimer hangGuard(20000);
  while (::poll(&ended, 1, 0) == 0 && !hangGuard.hasExpired()) {
    if (::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0) != 0) break;
  }
  ::close(process);
}

TEST_F(CloseTest, CloseSavesEveryFieldAndEndsTheWindow) {
  TForm1& form = Open();
  form.EditBuyUnit->setText(QStringLiteral("300"));
  form.EditBuyTotal->setText(QStringLiteral("1,234.00"));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("300"));
  EXPECT_EQ(Stored(SettingsPath(), "EditSellUnit"), QStringLiteral("300"));
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyTotal"), QStringLiteral("1,234.00"));
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("0"));
}

TEST_F(CloseTest, AFailedSaveIsShownAndKeepsTheWindowOpenUntilASaveSucceeds) {
  TForm1& form = Open();
  // A folder in the settings file's place cannot be written, even by root.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("tallymint.ini")));
  const auto boxes = AnswerBoxes([&] { EXPECT_FALSE(form.close()); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to write to %1.").arg(SettingsPath()));
  // Beneath the message, in Thai, what to do; read with it.
  EXPECT_TRUE(boxes[0].line.contains(QStringLiteral("บันทึก"))) << boxes[0].line.toStdString();
  EXPECT_EQ(boxes[0].readAloud, QStringList({boxes[0].text, boxes[0].line}));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.EditBuyCom->text(), QStringLiteral("0.2"));

  ASSERT_TRUE(QDir(folder_.path()).rmdir(QStringLiteral("tallymint.ini")));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyCom"), QStringLiteral("0.2"));
}

// An end of the program asks nobody: the save shows no box, and a failed one
// is no reason to keep running.
TEST_F(CloseTest, AnEndSaveShowsNoBoxAndGivesTheExitCode) {
  TForm1& form = Open();
  form.EditProfit->setText(QStringLiteral("77"));
  int exitCode = -1;
  EXPECT_TRUE(AnswerBoxes([&] { exitCode = saver_->SaveOnceForTheEnd(); }).empty());
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("77"));
}

TEST_F(CloseTest, AFailedEndSaveShowsNoBoxAndGivesExitCodeOne) {
  TForm1& form = Open();
  // A folder in the file's place stops the save, for root too.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("tallymint.ini")));
  form.EditProfit->setText(QStringLiteral("78"));  // a text the file does not hold yet
  int exitCode = -1;
  EXPECT_TRUE(AnswerBoxes([&] { exitCode = saver_->SaveOnceForTheEnd(); }).empty());
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(form.isVisible());
}

// The loss of the display may be reported on a thread other than the GUI
// thread: its save writes the texts as they stand, typed and copied alike,
// without reading the widgets.
TEST_F(CloseTest, TheEndSaveWritesTheTextsAsTheyStandFromAnyThread) {
  TForm1& form = Open();
  QTest::keyClicks(form.EditBuyUnit, QStringLiteral("25"));
  form.EditProfit->setText(QStringLiteral("77"));
  int exitCode = -1;
  std::unique_ptr<QThread> other(QThread::create([&] { exitCode = saver_->SaveOnceForTheEnd(); }));
  other->start();
  ASSERT_TRUE(other->wait());
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("25"));
  EXPECT_EQ(Stored(SettingsPath(), "EditSellUnit"), QStringLiteral("25"));
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("77"));
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyTax"), QStringLiteral("7"));
}

// A close that saved leaves the file current: an end before the process is
// gone writes nothing more, unless a text changed after the close.
TEST_F(CloseTest, AnEndAfterASuccessfulCloseWritesNothingMore) {
  TForm1& form = Open();
  form.EditProfit->setText(QStringLiteral("77"));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  ASSERT_TRUE(QFile::remove(SettingsPath()));
  EXPECT_EQ(saver_->SaveOnceForTheEnd(), 0);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(CloseTest, AnEndAfterASuccessfulCloseWritesATextChangedSince) {
  TForm1& form = Open();
  form.EditProfit->setText(QStringLiteral("77"));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  form.EditProfit->setText(QStringLiteral("78"));
  EXPECT_EQ(saver_->SaveOnceForTheEnd(), 0);
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("78"));
}

// A text that changes while a save writes (on another thread, say) is not
// in the file: the saver is not current after that save, and the next end
// writes the new text.
TEST(FieldSaverTest, AChangeDuringASaveIsNotCountedAsSaved) {
  tallymint::FieldSaver* saverInWrite = nullptr;
  std::vector<QString> written;
  tallymint::FieldSaver saver(
      [&](const tallymint::FieldSaver::Texts& texts, const tallymint::PurchasesSection&) {
        written.push_back(texts[static_cast<std::size_t>(tallymint::Field::Profit)]);
        if (written.size() == 1) saverInWrite->FieldChanged(tallymint::Field::Profit, "78");
      });
  saverInWrite = &saver;
  saver.FieldChanged(tallymint::Field::Profit, "77");
  EXPECT_FALSE(saver.IsCurrent());

  ASSERT_TRUE(saver.Save(tallymint::FieldSaver::Report::StandardError));
  EXPECT_FALSE(saver.IsCurrent()) << "78 came during the save, which wrote 77";
  EXPECT_EQ(saver.SaveOnceForTheEnd(), 0);
  EXPECT_EQ(written, (std::vector<QString>{"77", "78"}));
  EXPECT_TRUE(saver.IsCurrent());
}

// A signal and the display's loss may both end the program: the first end
// saves; the second saves nothing, not even a text changed in between, and
// gives the first one's exit code.
TEST_F(CloseTest, TheFirstEndSavesAndASecondSavesNothing) {
  TForm1& form = Open();
  form.EditProfit->setText(QStringLiteral("77"));
  EXPECT_EQ(saver_->SaveOnceForTheEnd(), 0);
  EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QStringLiteral("77"));

  ASSERT_TRUE(QFile::remove(SettingsPath()));
  form.EditProfit->setText(QStringLiteral("78"));
  EXPECT_EQ(saver_->SaveOnceForTheEnd(), 0);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

// The shipped program, in a folder of the test's own: every termination
// signal saves and ends it, with exit code 0 after a good save, and 1 and the
// message on standard error when the file cannot be written.
TEST_F(CloseTest, TheProgramSavesAndEndsOnEveryTerminationSignal) {
  const QString program = ExecutablePath();
  ASSERT_TRUE(QFile::copy(QStringLiteral(TALLYMINT_PROGRAM), program));
  struct Case {
    int signal;
    bool writable;
  };
  for (const Case c : {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGINT, true},
                       Case{SIGTERM, false}, Case{SIGHUP, false}}) {
    SCOPED_TRACE(QStringLiteral("signal %1, %2")
                     .arg(c.signal)
                     .arg(c.writable ? "writable" : "unwritable")
                     .toStdString());
    QFile::remove(SettingsPath());
    QDir(folder_.path()).rmdir(QStringLiteral("tallymint.ini"));
    if (c.writable) {
      WriteSettings("[Data]\nEditBuyUnit=700\nEditSellUnit=650\n");
    } else {
      // A folder in the file's place stops the save, for root too.
      ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("tallymint.ini")));
    }
    QProcess child;
    child.start(program, {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(child.processId(), c.signal); }, 20000));
    ::kill(static_cast<pid_t>(child.processId()), c.signal);
    ASSERT_TRUE(child.waitForFinished(20000));
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    if (c.writable) {
      EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
      EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("700"));
      EXPECT_EQ(Stored(SettingsPath(), "EditSellUnit"), QStringLiteral("650"));
      EXPECT_EQ(Stored(SettingsPath(), "EditBuyTax"), QStringLiteral("7"));
    } else {
      EXPECT_EQ(child.exitCode(), 1);
      EXPECT_TRUE(errors.contains(QStringLiteral("Unable to write to %1.\n").arg(SettingsPath())))
          << errors.toStdString();
    }
  }
}

// A signal that whoever started the program ignores stays ignored: nohup
// ignores SIGHUP so that closing the terminal leaves the program running.
TEST_F(CloseTest, ASignalIgnoredByWhoeverStartedTheProgramStaysIgnored) {
  const QString program = ExecutablePath();
  ASSERT_TRUE(QFile::copy(QStringLiteral(TALLYMINT_PROGRAM), program));
  QProcess child;
  child.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(StartProgram(child, program));
  EXPECT_TRUE(Ignores(child.processId(), SIGHUP));
  EXPECT_FALSE(Catches(child.processId(), SIGHUP));
  EXPECT_TRUE(Catches(child.processId(), SIGINT));
  EXPECT_EQ(Terminate(child), 0);
}

// Once the program has taken a termination signal it is ending: repeats of
// the signal change neither its save nor its exit code.
TEST_F(CloseTest, RepeatedTerminationSignalsEndTheProgramOnceWithItsOwnExitCode) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(QStringLiteral("signal %1, run %2").arg(signal).arg(run).toStdString());
      const QString program = CopyProgramWithSettings();
      QProcess child;
      child.start(program, {});
      ASSERT_TRUE(child.waitForStarted());
      ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(child.processId(), signal); }, 20000));
      SignalUntilEnded(child.processId(), signal);
      ExpectSavedAndEnded(child);
    }
  }
}

// A launcher may start the program with signals blocked rather than ignored;
// the program unblocks those it handles, so they still save and end it. An
// ignored one stays ignored, blocked or not.
TEST_F(CloseTest, ASignalBlockedByWhoeverStartedTheProgramStillEndsIt) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(QStringLiteral("signal %1").arg(signal).toStdString());
    const QString program = CopyProgramWithSettings();
    QProcess child;
    child.setChildProcessModifier([] {
      sigset_t blocked;
      sigemptyset(&blocked);
      for (const int handled : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&blocked, handled);
      ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
      ::signal(SIGHUP, SIG_IGN);
    });
    child.start(program, {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(child.processId(), signal); }, 20000));
    EXPECT_TRUE(Ignores(child.processId(), SIGHUP));
    ::kill(static_cast<pid_t>(child.processId()), signal);
    ExpectSavedAndEnded(child);
  }
}

}  // namespace
