// Settings files of any size. No file larger than kLargestSettingsFile is
// read: it loads as the defaults at once and a save over it fails with a
// message that names it and its size. The loads run in the probe, whose
// memory is bounded, so that reading such a file whole fails there rather
// than filling this machine's memory; a file hundreds of gigabytes long is
// a hole, which costs no disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "settings_test_support.h"

namespace tallymint {
namespace {

constexpr qint64 kHugeFile = qint64{200} << 30;

class LargeFileTest : public ProbeTest {
 protected:
  // A settings file of the probe's user, size bytes long: content first,
  // then comment lines up to the size or to just past the largest file,
  // and a hole for the rest. Empty when the file system cannot hold it.
  QString FileOfSize(const QString& folderName, qint64 size, const QByteArray& content) {
    const QString folder = FolderOfProbeUser(folderName);
    const QString path = folder + "/tallymint.ini";
    QByteArray bytes = content;
    const qint64 written = std::min(size, kLargestSettingsFile + 1);
    const QByteArray comment = "; " + QByteArray(77, 'x') + '\n';
    bytes.reserve(written);
    while (bytes.size() + comment.size() <= written) bytes += comment;
    bytes += QByteArray(written - bytes.size(), ';');
    WriteBytes(path, bytes);
    if (size > written && ::truncate(QFile::encodeName(path).constData(), size) != 0) return {};
    OpenToEveryone(path);
    GiveToProbeUser(path);
    return path;
  }

  // An administrator's file of an installed copy, beside its executable in
  // a folder the probe's user may not write, size bytes long and holding a
  // buy quantity of 500. Empty when the file system cannot hold it.
  QString AdministratorsFile(qint64 size) {
    const QString admin = FileOfSize("installed/usr/bin", size, "[Data]\nEditBuyUnit=500\n");
    if (!admin.isEmpty()) Lock(QFileInfo(admin).path());
    return admin;
  }
  // The prefix under which the copy counts as installed.
  QStringList InstalledPrefix() { return {NewFolder("installed") + "/usr/"}; }

  static qint64 SizeOf(const QString& path) { return QFileInfo(path).size(); }
};

QByteArray AllKeys(const QByteArray& value) {
  QByteArray lines = "[Data]\n";
  for (const Field field : kAllFields) lines += KeyOf(field).toLatin1() + '=' + value + '\n';
  return lines;
}

TEST_F(LargeFileTest, OnlyFilesUpToTheLargestSizeAreReadAndAnyOtherFailsTheSaveByName) {
  enum class Save { Succeeds, WouldGrow, TooLarge };
  struct Case {
    const char* name;
    qint64 size;
    const char* saved;  // each field's text in the save
    Save save;
  };
  const Case cases[] = {
      {"the largest size, saved at the same length", kLargestSettingsFile, "6", Save::Succeeds},
      {"the largest size, saved longer", kLargestSettingsFile, "4242", Save::WouldGrow},
      {"one byte more", kLargestSettingsFile + 1, "6", Save::TooLarge},
      {"200 GiB", kHugeFile, "6", Save::TooLarge},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = FileOfSize(QString::number(++number), c.size, AllKeys("5"));
    if (path.isEmpty()) {
      ADD_FAILURE() << "cannot make a file of " << c.size << " bytes here";
      continue;
    }
    const auto load = RunProbe({"load", path});
    ASSERT_TRUE(load.has_value()) << "the load did not end";
    EXPECT_EQ(load->exitCode, 0);
    EXPECT_EQ(TextsOf(*load), c.size <= kLargestSettingsFile ? Filled("5") : kDefaults);

    const auto save = RunProbe({"save", path, c.saved});
    ASSERT_TRUE(save.has_value()) << "the save did not end";
    const qint64 growth =
        static_cast<qint64>(kAllFields.size()) * (static_cast<qint64>(std::strlen(c.saved)) - 1);
    const QString grown = QString::number(c.size + growth);
    switch (c.save) {
      case Save::Succeeds:
        EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
        EXPECT_EQ(Load(path), Filled("6"));
        break;
      case Save::WouldGrow:
        EXPECT_EQ(save->exitCode, 2);
        EXPECT_EQ(
            save->output,
            QStringLiteral("%1 would grow to %2 bytes, larger than the 16 MiB a settings file "
                           "may have: move it away")
                .arg(path, grown)
                .toUtf8());
        break;
      case Save::TooLarge:
        EXPECT_EQ(save->exitCode, 2);
        EXPECT_EQ(
            save->output,
            QStringLiteral(
                "%1 is %2 bytes, larger than the 16 MiB a settings file may have: move it away")
                .arg(path)
                .arg(c.size)
                .toUtf8());
        break;
    }
    EXPECT_EQ(SizeOf(path), c.size);
    if (c.save != Save::Succeeds) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.read(64), AllKeys("5").left(64)) << "the file changed";
    }
  }
}

// An administrator's file that large is no starting point either: the
// user's first save writes the defaults' file, not a copy of it.
TEST_F(LargeFileTest, AnAdministratorsFileLargerThanTheLargestSizeIsIgnored) {
  const QStringList prefix = InstalledPrefix();
  const QString admin = AdministratorsFile(kLargestSettingsFile + 1);
  ASSERT_FALSE(admin.isEmpty());

  const auto load = RunProbe(QStringList{"load", admin} + prefix);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(TextsOf(*load), kDefaults);
  // The limit names the file that hits it.
  EXPECT_TRUE(load->errors.startsWith("tallymint: " + QFile::encodeName(admin) + ": is " +
                                      QByteArray::number(kLargestSettingsFile + 1) + " bytes"))
      << load->errors.toStdString();

  const auto save = RunProbe(QStringList{"save", admin, "4242"} + prefix);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
  const QString perUser = configHome_ + "/tallymint" + admin;
  EXPECT_EQ(ReadBytes(perUser), AllKeys("4242"));
  EXPECT_EQ(SizeOf(admin), kLargestSettingsFile + 1);
}

// An administrator's file within the size but without some keys once made
// every user's first save fail, and with it every close: the user's new
// file was built from the whole of it, would have grown past the limit,
// and the message named the user's file, which did not exist. The new file
// takes the keys alone.
TEST_F(LargeFileTest, AUsersFirstSaveTakesOnlyTheKeysFromALargeAdministratorsFile) {
  const QStringList prefix = InstalledPrefix();
  const QString admin = AdministratorsFile(kLargestSettingsFile - 16);
  ASSERT_FALSE(admin.isEmpty());

  const auto load = RunProbe(QStringList{"load", admin} + prefix);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(TextsOf(*load)[Index(Field::BuyUnit)], "500");

  const auto save = RunProbe(QStringList{"save", admin, "4242"} + prefix);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
  EXPECT_EQ(ReadBytes(configHome_ + "/tallymint" + admin), AllKeys("4242"));
}

// A load that runs out of memory still starts the program, with the
// defaults; the file here fits the size limit but not the memory left.
TEST_F(LargeFileTest, ALoadThatRunsOutOfMemoryGivesTheDefaults) {
  const QString path =
      FileOfSize("tight", qint64{12} << 20, AllKeys("5") + "[Purchases]\nUnit1=1\nUnit2=2\n");
  const auto load = RunProbe({"load-in-little-memory", path});
  ASSERT_TRUE(load.has_value()) << "the load did not end by itself";
  if (load->exitCode == 3) GTEST_SKIP() << "cannot bound the memory under a sanitizer";
  EXPECT_EQ(load->exitCode, 0);
  EXPECT_EQ(TextsOf(*load), kDefaults);
  EXPECT_TRUE(load->output.endsWith("\npurchases: 0\n")) << load->output.toStdString();
}

}  // namespace
}  // namespace tallymint
