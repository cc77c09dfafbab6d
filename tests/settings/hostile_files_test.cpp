// What is at the settings path need not be the plain file it should be: a
// link, a FIFO, a device, a folder, or a file on a full disk. None of them
// may hang the program, lose the file or have another file rewritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
// file leaves the copy behind, and every such kill another. A later save
// removes them: only regular files of the running user, named exactly as
// the copies are (a dot, the file's name, a dot, a 64-bit number in base
// 36), and none that a save in progress still holds locked.
TEST_F(HostileFileTest, ASaveRemovesOnlyTheCopiesThatInterruptedSavesLeft) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=1\n");
  struct Case {
    QByteArray name;
    bool removed;
  };
  const Case plainFiles[] = {
      {".tallymint.ini.k", true},
      {".tallymint.ini." + QByteArray::number(Q_UINT64_C(0xFFFFFFFFFFFFFFFF), 36), true},
      {".tallymint.ini.0k", false},  // not as the number is written
      {".tallymint.ini.K", false},
      {".tallymint.ini.3w5e11264sgsg", false},  // past 64 bits
      {".tallymint.ini.", false},
      {".tallymint.ini.k.bak", false},
      {".tallymint.ini.k~", false},
      {".other.ini.k", false},
      {"tallymint.ini.k", false},
      {"..tallymint.ini.k", false},
  };
  for (const Case& c : plainFiles) WriteBytes(QFile::decodeName(Native(c.name)), "left over");
  // A save in progress holds its copy locked.
  const QByteArray inUse = Native(".tallymint.ini.inuse");
  WriteBytes(QFile::decodeName(inUse), "being written");
  const int holder = ::open(inUse.constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ASSERT_EQ(::symlink("tallymint.ini", Native(".tallymint.ini.link").constData()), 0);
  ASSERT_EQ(::mkdir(Native(".tallymint.ini.folder").constData(), 0755), 0);
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    WriteBytes(dir_.filePath(".tallymint.ini.theirs"), "another user's");
    ASSERT_EQ(::chown(Native(".tallymint.ini.theirs").constData(), kNobody, kNobody), 0);
  }

  Save(path_, kOrdinary);
  ::close(holder);
  EXPECT_EQ(Load(path_), kOrdinary);
  QStringList kept{"tallymint.ini", ".tallymint.ini.inuse", ".tallymint.ini.link",
                   ".tallymint.ini.folder"};
  if (asRoot) kept << ".tallymint.ini.theirs";
  for (const Case& c : plainFiles)
    if (!c.removed) kept << QString::fromLatin1(c.name);
  kept.sort();
  EXPECT_EQ(Entries(dir_.path()), kept);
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
