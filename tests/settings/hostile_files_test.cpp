// What is at the settings path need not be the plain file it should be: a
// link, a FIFO, a device, a folder, or a file on a full disk. None of them
// may hang the program, lose the file or have another file rewritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "settings_test_support.h"
#include "small_disk.h"

namespace tallymint {
namespace {

class HostileFileTest : public SettingsFileTest {
 protected:
  QByteArray NativePath() const { return QFile::encodeName(path_); }
  QByteArray Native(const QString& name) const { return QFile::encodeName(dir_.filePath(name)); }
};

TEST_F(HostileFileTest, OwnLinkIsFollowedAndStaysALink) {
  const QString target = dir_.filePath("kept/target.ini");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("kept"));
  WriteBytes(target, "[Keep]\nk=v\n[Data]\nEditBuyUnit=5\n");
  ASSERT_EQ(::symlink("kept/target.ini", NativePath().constData()), 0);

  EXPECT_EQ(Load(path_)[Index(Field::BuyUnit)], "5");
  Save(path_, kOrdinary);
  EXPECT_EQ(Load(target), kOrdinary);
  EXPECT_TRUE(ReadBytes(target).startsWith("[Keep]\nk=v\n[Data]\n"));
  EXPECT_TRUE(S_ISLNK(LinkStatusOf(NativePath())->st_mode));
}

TEST_F(HostileFileTest, OwnDanglingLinkCreatesItsTarget) {
  ASSERT_EQ(::symlink("made.ini", NativePath().constData()), 0);
  Save(path_, kOrdinary);
  EXPECT_EQ(Load(dir_.filePath("made.ini")), kOrdinary);
  EXPECT_TRUE(S_ISLNK(LinkStatusOf(NativePath())->st_mode));
}

// In a folder that others may write, another user's link at the settings
// path would let that user choose which of our files is rewritten.
TEST_F(HostileFileTest, AnotherUsersLinkIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const QByteArray victimBytes = "[Data]\nEditBuyUnit=5\n";
  WriteBytes(dir_.filePath("victim"), victimBytes);
  struct Case {
    const char* target;
    bool exists;
  };
  for (const Case& c : {Case{"victim", true}, Case{"would-be-created", false}}) {
    SCOPED_TRACE(c.target);
    ::unlink(NativePath().constData());
    ASSERT_EQ(::symlink(c.target, NativePath().constData()), 0);
    ASSERT_EQ(::lchown(NativePath().constData(), kNobody, kNobody), 0);

    EXPECT_EQ(Load(path_), kDefaults);
    ExpectWriteFailure(SaveFailure(path_, kOrdinary), path_);
    EXPECT_TRUE(S_ISLNK(LinkStatusOf(NativePath())->st_mode));
    if (c.exists) {
      EXPECT_EQ(ReadBytes(dir_.filePath(c.target)), victimBytes);
    } else {
      EXPECT_FALSE(LinkStatusOf(Native(c.target)).has_value());
    }
  }
}

// A refused link once failed the save with "Unable to write" alone; like
// every other failed save, it says on standard error where and why.
TEST_F(HostileFileTest, ARefusedLinkFailsTheSaveWithItsCauseOnStandardError) {
  struct Case {
    const char* name;
    bool needsRoot;
    const char* cause;
  };
  const Case cases[] = {
      {"a loop", false, "a chain of links that does not end"},
      {"another user's link", true, "another user's link, not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    ::unlink(NativePath().constData());
    ::unlink(Native("loop").constData());
    if (c.needsRoot) {
      ASSERT_EQ(::symlink("target.ini", NativePath().constData()), 0);
      ASSERT_EQ(::lchown(NativePath().constData(), kNobody, kNobody), 0);
    } else {
      ASSERT_EQ(::symlink("loop", NativePath().constData()), 0);
      ASSERT_EQ(::symlink("tallymint.ini", Native("loop").constData()), 0);
    }
    testing::internal::CaptureStderr();
    const auto failure = SaveFailure(path_, kOrdinary);
    const std::string errors = testing::internal::GetCapturedStderr();
    ExpectWriteFailure(failure, path_);
    EXPECT_EQ(errors, "tallymint: " + NativePath().toStdString() + ": " + c.cause + "\n");
  }
}

TEST_F(HostileFileTest, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save another user's file";
  WriteBytes(path_, "[Data]\nEditBuyUnit=5\n");
  ASSERT_EQ(::chown(NativePath().constData(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(NativePath().constData(), 0640), 0);

  Save(path_, kOrdinary);
  EXPECT_EQ(Load(path_), kOrdinary);
  const auto status = LinkStatusOf(NativePath());
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->st_uid, kNobody);
  EXPECT_EQ(status->st_gid, kNobody);
  EXPECT_EQ(status->st_mode & 07777, 0640u);
}

// Only a regular file is the settings file; opening a FIFO would wait for a
// writer forever, and a device has no end.
TEST_F(HostileFileTest, SomethingOtherThanARegularFileFailsTheSaveAndStaysAsItWas) {
  struct Case {
    const char* name;
    std::function<bool(const QByteArray&)> make;
    bool (*isKind)(mode_t);
    bool needsPrivilege;  // mknod may be refused, even to root in a container
  };
  const Case cases[] = {
      {"FIFO", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0666) == 0; },
       [](mode_t mode) { return S_ISFIFO(mode); }, false},
      {"device",
       [](const QByteArray& path) {
         return ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
       },
       [](mode_t mode) { return S_ISCHR(mode); }, true},
      {"folder", [](const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; },
       [](mode_t mode) { return S_ISDIR(mode); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromLatin1(c.name) + ".ini");
    const QByteArray native = QFile::encodeName(path);
    if (!c.make(native)) {
      EXPECT_TRUE(c.needsPrivilege) << "cannot make the " << c.name;
      continue;
    }
    ExpectWriteFailure(SaveFailure(path, kOrdinary), path);
    const auto status = LinkStatusOf(native);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(c.isKind(status->st_mode));
  }
}

// A save killed between naming its complete copy and renaming it over the
// file leaves the copy behind, under the one name that saves give a copy,
// and the next save clears it. An earlier clean-up removed every hidden
// file whose name ended in something that read as a number in base 36:
// editors' swap files and people's backups among them, vim's live swap
// file too. Now only that one name is cleared, and only when it is the
// running user's regular file; anything else there makes the save write
// the file in place and stays.
TEST_F(HostileFileTest, ASaveClearsOnlyTheCopyThatAnInterruptedSaveLeft) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=1\n");
  const QByteArray copyName = ".tallymint.ini.tallymint-new";
  const QByteArray othersFiles[] = {
      ".tallymint.ini.swp",
      ".tallymint.ini.swo",
      ".tallymint.ini.bak",
      ".tallymint.ini.old",
      ".tallymint.ini.orig",
      ".tallymint.ini.1",
      ".tallymint.ini.k",
      "#tallymint.ini#",
      "tallymint.ini~",
      copyName.first(copyName.size() - 1),
      copyName + "0",
      copyName.toUpper(),
      copyName + ".bak",
      ".other.ini.tallymint-new",
      // Names that earlier releases gave their copies.
      ".tallymint.ini.tallymint-save-00ff00ff00ff00ff",
      ".tallymint.ini.tallymint-save-0123456789abcdef",
  };
  for (const QByteArray& name : othersFiles)
    WriteBytes(QFile::decodeName(Native(QString::fromLatin1(name))), "someone else's");
  QStringList kept{"tallymint.ini"};
  for (const QByteArray& name : othersFiles) kept << QString::fromLatin1(name);
  kept.sort();

  const QString copyPath = dir_.filePath(QString::fromLatin1(copyName));
  const QByteArray copy = QFile::encodeName(copyPath);
  struct Case {
    const char* name;
    std::function<void()> make;
    bool cleared;
  };
  const bool asRoot = ::geteuid() == 0;
  const Case cases[] = {
      {"a copy left over", [&] { WriteBytes(copyPath, "left over"); }, true},
      {"a link", [&] { ASSERT_EQ(::symlink("tallymint.ini", copy.constData()), 0); }, false},
      {"a folder", [&] { ASSERT_EQ(::mkdir(copy.constData(), 0755), 0); }, false},
      {"another user's file",
       [&] {
         WriteBytes(copyPath, "another user's");
         if (asRoot) {
           ASSERT_EQ(::chown(copy.constData(), kNobody, kNobody), 0);
         }
       },
       !asRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Save(path_, kOrdinary);
    EXPECT_EQ(Load(path_), kOrdinary);
    QStringList expected = kept;
    if (!c.cleared) expected << QString::fromLatin1(copyName);
    expected.sort();
    EXPECT_EQ(Entries(dir_.path()), expected);
    ::unlink(copy.constData());
    ::rmdir(copy.constData());
    Save(path_, kDefaults);
  }
}

// The save used to find out about a full disk only after the file had
// been replaced by an empty one.
TEST_F(HostileFileTest, SaveOnAFullDiskFailsAndLeavesTheFileByteForByte) {
  const QString folder = dir_.filePath("disk");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
  const SmallDisk disk(folder, 64);
  if (!disk.IsMounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const QString path = folder + "/tallymint.ini";
  const QByteArray before = "[Data]\nEditBuyUnit=5\n[Keep]\nk=v\n";
  WriteBytes(path, before);
  ASSERT_TRUE(disk.Fill());

  ExpectWriteFailure(SaveFailure(path, kOrdinary), path);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Entries(folder), (QStringList{"filler", "tallymint.ini"}));

  disk.Free();
  Save(path, kOrdinary);
  EXPECT_EQ(Load(path), kOrdinary);
}

}  // namespace
}  // namespace tallymint
