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

// A save killed between writing its hidden copy and renaming it over the
// file leaves the copy behind, and a later save removes it. It once removed
// every hidden file whose name ended in something that read as a number in
// base 36: editors' swap files and people's backups among them, vim's live
// swap file too. Only a regular file of the running user goes, named as the
// copies are and still carrying the mark that only a copy being written
// bears, and none that a save in progress holds locked.
TEST_F(HostileFileTest, ASaveRemovesOnlyTheCopiesThatInterruptedSavesLeft) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=1\n");
  constexpr char kMark[] = "user.tallymint.unfinished-save";
  const QByteArray copyName = ".tallymint.ini.tallymint-save-00ff00ff00ff00ff";
  struct Case {
    QByteArray name;
    bool marked;
  };
  const Case othersFiles[] = {
      {".tallymint.ini.swp", false},
      {".tallymint.ini.swo", false},
      {".tallymint.ini.bak", false},
      {".tallymint.ini.old", false},
      {".tallymint.ini.orig", false},
      {".tallymint.ini.1", false},
      {".tallymint.ini.k", false},
      {"#tallymint.ini#", false},
      {"tallymint.ini~", false},
      {copyName.first(copyName.size() - 1), true},
      {copyName + "0", true},
      {copyName.toUpper(), true},
      {copyName, false},  // no mark: not known to be ours
      {copyName + ".bak", true},
      {".other.ini.tallymint-save-00ff00ff00ff00ff", true},
  };
  bool marksHold = true;
  for (const Case& c : othersFiles) {
    const QByteArray native = Native(QString::fromLatin1(c.name));
    WriteBytes(QFile::decodeName(native), "someone else's");
    if (c.marked) marksHold &= ::setxattr(native.constData(), kMark, "", 0, 0) == 0;
  }
  if (!marksHold) GTEST_SKIP() << "the file system here takes no user attributes";
  const auto markedFile = [&](const QByteArray& name, const QByteArray& content) {
    WriteBytes(QFile::decodeName(Native(QString::fromLatin1(name))), content);
    EXPECT_EQ(::setxattr(Native(QString::fromLatin1(name)).constData(), kMark, "", 0, 0), 0);
  };
  const QByteArray leftover = ".tallymint.ini.tallymint-save-0123456789abcdef";
  markedFile(leftover, "left over");
  // A save in progress holds its copy locked.
  const QByteArray inUse = ".tallymint.ini.tallymint-save-fedcba9876543210";
  markedFile(inUse, "being written");
  const int holder = ::open(Native(inUse).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const QByteArray link = ".tallymint.ini.tallymint-save-0000000000000001";
  ASSERT_EQ(::symlink("tallymint.ini", Native(link).constData()), 0);
  const QByteArray folder = ".tallymint.ini.tallymint-save-0000000000000002";
  ASSERT_EQ(::mkdir(Native(folder).constData(), 0755), 0);
  const bool asRoot = ::geteuid() == 0;
  const QByteArray theirs = ".tallymint.ini.tallymint-save-0000000000000003";
  if (asRoot) {
    markedFile(theirs, "another user's");
    ASSERT_EQ(::chown(Native(theirs).constData(), kNobody, kNobody), 0);
  }

  Save(path_, kOrdinary);
  ::close(holder);
  EXPECT_EQ(Load(path_), kOrdinary);
  QStringList kept{"tallymint.ini", inUse, link, folder};
  if (asRoot) kept << theirs;
  for (const Case& c : othersFiles) kept << QString::fromLatin1(c.name);
  kept.sort();
  EXPECT_EQ(Entries(dir_.path()), kept);
  EXPECT_FALSE(Entries(dir_.path()).contains(leftover));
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
