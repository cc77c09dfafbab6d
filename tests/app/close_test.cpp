// Every close request saves the fields; a save that fails keeps the window
// open. SIGTERM and SIGHUP take the same path.
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "tallymint/termination.h"
#include "window_fixture.h"

namespace {

// The value stored under the key, read from the file's lines as they stand.
QString Stored(const QString& settingsPath, const char* key) {
  QFile file(settingsPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QStringLiteral("(no file)");
  const QByteArray prefix = QByteArray(key) + '=';
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(prefix)) return QString::fromUtf8(line.mid(prefix.size()));
  }
  return QStringLiteral("(no key)");
}

class CloseTest : public WindowTest {};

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
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.EditBuyCom->text(), QStringLiteral("0.2"));

  ASSERT_TRUE(QDir(folder_.path()).rmdir(QStringLiteral("tallymint.ini")));
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyCom"), QStringLiteral("0.2"));
}

TEST_F(CloseTest, TerminationSignalsCloseTheWindowByTheSamePath) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TForm1& form = Open();
    form.EditProfit->setText(QString::number(signal));
    tallymint::TerminationSignals termination(form);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    EXPECT_EQ(Stored(SettingsPath(), "EditProfit"), QString::number(signal));
  }
}

TEST_F(CloseTest, TheProgramSavesAndExitsWithCodeZeroOnSigterm) {
  // A copy of the program keeps its settings file in the test's own folder.
  const QString program = ExecutablePath();
  ASSERT_TRUE(QFile::copy(QStringLiteral(TALLYMINT_PROGRAM), program));
  WriteSettings("[Data]\nEditBuyUnit=700\nEditSellUnit=650\n");
  QProcess child;
  child.start(program, {});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(child.processId(), SIGTERM); }, 20000));
  ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  ASSERT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("700"));
  EXPECT_EQ(Stored(SettingsPath(), "EditSellUnit"), QStringLiteral("650"));
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyTax"), QStringLiteral("7"));
}

}  // namespace
