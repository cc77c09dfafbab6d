// Faults of the settings file as the window and the program meet them: a
// disk that is full at close, a program folder whose name is not UTF-8, and
// a FIFO where the settings file should be.
#include <sys/stat.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include "native_folder.h"
#include "small_disk.h"
#include "window_fixture.h"

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

void CopyProgramTo(const QByteArray& path) { CopyExecutable(TALLYMINT_PROGRAM, path); }

class SettingsFaultsTest : public WindowTest {};

// A full disk once emptied the settings file, and the close reported
// success.
TEST_F(SettingsFaultsTest, CloseOnAFullDiskShowsTheFailureAndKeepsTheWindowAndTheFile) {
  const SmallDisk disk(folder_.path(), 64);
  if (!disk.IsMounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const QByteArray before = "[Data]\nEditBuyUnit=700\n[Keep]\nk=v\n";
  WriteSettings(before);
  TForm1& form = Open();
  form.EditBuyUnit->setText(QStringLiteral("300"));
  ASSERT_TRUE(disk.Fill());

  const auto boxes = AnswerBoxes([&] { EXPECT_FALSE(form.close()); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to write to %1.").arg(SettingsPath()));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(ReadFile(SettingsPath()), before);

  disk.Free();
  EXPECT_TRUE(AnswerBoxes([&] { EXPECT_TRUE(form.close()); }).empty());
  EXPECT_EQ(Stored(SettingsPath(), "EditBuyUnit"), QStringLiteral("300"));
}

// Such a name once put the settings at ./.ini, or made every close fail so
// that the window could never close.
TEST_F(SettingsFaultsTest, ProgramInAFolderWhoseNameIsNotUtf8SavesBesideItself) {
  const NativeFolder notUtf8(folder_.path(), "d\xE9p\xF4t");
  ASSERT_TRUE(notUtf8.IsMade());
  const QByteArray program = notUtf8.Path() + "/tallymint";
  CopyProgramTo(program);
  // Qt starts programs by names that are text; a link with a plain name
  // leads to the copy, and the kernel tells the copy its own path.
  const QString launcher = folder_.filePath(QStringLiteral("launcher"));
  ASSERT_EQ(::symlink(program.constData(), QFile::encodeName(launcher).constData()), 0);

  QProcess child;
  child.setWorkingDirectory(folder_.path());
  ASSERT_TRUE(StartProgram(child, launcher));
  EXPECT_EQ(Terminate(child), 0) << child.readAllStandardError().toStdString();
  EXPECT_EQ(Stored(program + ".ini", "EditBuyTax"), QStringLiteral("7"));
  struct stat status {};
  EXPECT_EQ(::stat((program + ".ini").constData(), &status), 0);
  EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral(".ini"))));
}

// Opening a FIFO to read it once waited for a writer forever, before the
// window ever showed.
TEST_F(SettingsFaultsTest, ProgramStartsDespiteAFifoAtTheSettingsPath) {
  const QString program = ExecutablePath();
  CopyProgramTo(QFile::encodeName(program));
  const QByteArray fifo = QFile::encodeName(SettingsPath());
  ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);

  QProcess child;
  const bool started = StartProgram(child, program);
  // Its close would fail and show the message, so it is stopped outright.
  child.kill();
  child.waitForFinished();
  EXPECT_TRUE(started) << "the window never came up";
  struct stat status {};
  ASSERT_EQ(::lstat(fifo.constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
