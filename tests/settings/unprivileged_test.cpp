// The settings file as other processes and other users meet it: folder and
// file permissions, which root passes by, tried as a user whom they stop;
// installed copies; two saves at once; loads that must not hang; and the
// running program's own path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "settings_test_support.h"
#include "small_disk.h"

namespace tallymint {
namespace {

bool WaitUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(20000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
}

// Whether the process holds the file open.
bool HoldsOpen(qint64 pid, const QString& path) {
  const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& entry :
       descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (QFile::symLinkTarget(descriptors.filePath(entry)) == path) return true;
  }
  return false;
}

class UnprivilegedSaveTest : public ProbeTest {
 protected:
  // A settings file of the probe's user, in a folder that the user may
  // write (so the file is replaced whole) or not (written in place).
  QString FileInFolder(const QString& name, bool folderLocked, const QByteArray& content) {
    const QString folder = FolderOfProbeUser(name);
    const QString path = folder + "/tallymint.ini";
    WriteBytes(path, content);
    OpenToEveryone(path);
    GiveToProbeUser(path);
    if (folderLocked) Lock(folder);
    return path;
  }
};

// The message says only that the file could not be written; standard error
// tells why, with the path.
TEST_F(UnprivilegedSaveTest, MissingFileInAFolderTheUserMayNotWriteFails) {
  const QString folder = NewFolder("locked");
  Lock(folder);
  const QString path = folder + "/tallymint.ini";
  const auto outcome = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 2);
  EXPECT_EQ(outcome->output, "Unable to write to " + path);
  EXPECT_EQ(outcome->errors,
            "tallymint: " + QFile::encodeName(path) + ": the folder takes no new file\n");
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(UnprivilegedSaveTest, WritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  const QString path = FileInFolder("locked", true, "[Keep]\nk=v\n[Data]\nEditBuyUnit=1\n");
  const auto outcome = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 0) << outcome->output.toStdString();
  EXPECT_EQ(Load(path), Filled("4242"));
  EXPECT_TRUE(ReadBytes(path).startsWith("[Keep]\nk=v\n[Data]\n"));
}

// The folder would let the user replace the file by renaming; the file's
// own permission must still stop the save.
TEST_F(UnprivilegedSaveTest, FileTheUserMayNotWriteFailsInAWritableFolder) {
  if (!asRoot_) GTEST_SKIP() << "needs root to own a file that the test user may not write";
  const QString folder = NewFolder("shared");
  ASSERT_TRUE(QFile::setPermissions(
      folder, QFileInfo(folder).permissions() | QFile::WriteGroup | QFile::WriteOther));
  const QString path = folder + "/tallymint.ini";
  const QByteArray before = "[Data]\nEditBuyUnit=1\n";
  WriteBytes(path, before);

  const auto outcome = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 2);
  EXPECT_EQ(outcome->output, "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path), before);
}

// Two copies closing together: the second save waits for the first and
// starts from what the first wrote, so neither loses the other's lines and
// their bytes never interleave. The test plays the first copy by holding
// the file's lock while it rewrites the file.
TEST_F(UnprivilegedSaveTest, SavesWaitForEachOtherAndKeepWhatTheOtherWrote) {
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "written in place" : "replaced whole");
    const QString path =
        FileInFolder(inPlace ? "locked" : "open", inPlace, "[Data]\nEditBuyUnit=1\n");
    const int first = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX), 0);

    const auto second = StartProbe({"save", path, "4242"}, {});
    ASSERT_TRUE(second->waitForStarted());
    const bool waiting = WaitUntil([&] { return HoldsOpen(second->processId(), path); });
    const QByteArray firstWrote = "[Data]\nEditBuyUnit=1\n[Other]\nadded=by the first copy\n";
    EXPECT_EQ(::pwrite(first, firstWrote.constData(), static_cast<size_t>(firstWrote.size()), 0),
              firstWrote.size());
    ::close(first);

    const auto outcome = Finish(*second);
    ASSERT_TRUE(waiting) << "the second save never opened the file";
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, 0) << outcome->output.toStdString();
    EXPECT_EQ(Load(path), Filled("4242"));
    EXPECT_TRUE(ReadBytes(path).contains("[Other]\nadded=by the first copy\n"));
  }
}

// A load while another copy rewrites the file: in place, the file is half
// written for a moment, and a load once read it so, with values cut or
// mixed. The load waits for the rewrite's lock and reads what it wrote, a
// whole replacement's new file included; a lock held past a brief wait is
// taken for a stuck one, and the file is read without it.
TEST_F(UnprivilegedSaveTest, ALoadWaitsForARewriteInProgressAndReadsWhatItWrote) {
  enum class Rewrite { InPlace, ReplacedWhole, NeverEnds };
  struct Case {
    const char* name;
    Rewrite rewrite;
  };
  const Case cases[] = {
      {"written in place", Rewrite::InPlace},
      {"replaced whole", Rewrite::ReplacedWhole},
      {"lock held past the wait", Rewrite::NeverEnds},
  };
  const QByteArray before = "[Data]\nEditBuyUnit=1\n";
  QByteArray after = "[Data]\n";
  for (const Field field : kAllFields) after += KeyOf(field).toLatin1() + "=4242\n";
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = FileInFolder(QString::number(++number), false, before);
    const QByteArray native = QFile::encodeName(path);
    const int writer = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    const auto load = StartProbe({"load", path}, {});
    ASSERT_TRUE(load->waitForStarted());
    const bool waiting = WaitUntil([&] { return HoldsOpen(load->processId(), path); });
    if (c.rewrite == Rewrite::InPlace) {
      EXPECT_EQ(::pwrite(writer, after.constData(), static_cast<size_t>(after.size()), 0),
                after.size());
    } else if (c.rewrite == Rewrite::ReplacedWhole) {
      const QString copy = path + ".new";
      WriteBytes(copy, after);
      OpenToEveryone(copy);
      EXPECT_EQ(::rename(QFile::encodeName(copy).constData(), native.constData()), 0);
    }
    std::optional<Outcome> outcome;
    if (c.rewrite == Rewrite::NeverEnds) outcome = Finish(*load);
    ::close(writer);
    if (c.rewrite != Rewrite::NeverEnds) outcome = Finish(*load);

    ASSERT_TRUE(waiting) << "the load never opened the file";
    ASSERT_TRUE(outcome.has_value()) << "the load did not end";
    FieldTexts expected = kDefaults;
    expected[Index(Field::BuyUnit)] = "1";
    EXPECT_EQ(TextsOf(*outcome), c.rewrite == Rewrite::NeverEnds ? expected : Filled("4242"));
  }
}

// Anyone who may read the file may lock it too. A lock that is never let go
// must not stop a save, whether it replaces the file whole or writes it in
// place; before, a close waited ten seconds and then failed, and one from
// the window froze it for as long. The lock is advisory: the save passes it
// by after a moment and says so.
TEST_F(UnprivilegedSaveTest, ALockHeldForeverDoesNotStopASave) {
  for (const bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "in place: hard links" : "replaced whole");
    const QString path =
        FileInFolder(hardLinked ? "linked" : "open", false, "[Data]\nEditBuyUnit=1\n");
    const QByteArray native = QFile::encodeName(path);
    if (hardLinked) {
      ASSERT_EQ(::link(native.constData(), (native + ".link").constData()), 0);
    }
    const int holder = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto outcome = RunProbe({"save", path, "4242"});
    ::close(holder);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, 0) << outcome->output.toStdString();
    EXPECT_EQ(Load(path), Filled("4242"));
    EXPECT_TRUE(outcome->errors.contains(native + ": another process has held its lock too long"))
        << outcome->errors.toStdString();
  }
}

// Two copies closing together on a file with a second name, one of them
// slow (a slow disk): the other waited the second that the file's lock is
// waited for, took it for a stuck lock, and wrote its pages among the
// first's; one of the user's lines was destroyed and both said they had
// saved. A save waits for the program's own lock while its holder runs,
// however long, and then starts from what the holder wrote.
TEST_F(UnprivilegedSaveTest, TwoSavesInPlaceTakeTurnsHoweverLongOneTakes) {
  QByteArray old = "[Data]\nEditBuyUnit=1\n[Mine]\n";
  for (int line = 0; old.size() < (qsizetype{4} << 20); ++line)
    old += "line " + QByteArray::number(line) + " of the user's own\n";
  const QString expectedPath = dir_.filePath("expected.ini");
  WriteBytes(expectedPath, old);
  Save(expectedPath, Filled("22222222"));
  const QByteArray expected = ReadBytes(expectedPath);
  const QString path = FileInFolder("linked", false, old);
  const QByteArray native = QFile::encodeName(path);
  ASSERT_EQ(::link(native.constData(), (native + ".link").constData()), 0);

  // The first pauses after its first page, as a slow disk would hold it.
  const auto first = StartProbe({"save-paused-at", "page", path, "11"}, {});
  ASSERT_TRUE(WaitUntil([&] {
    first->waitForReadyRead(100);
    return first->peek(1 << 20).contains("paused\n");
  })) << "the first save never reached its first page";
  const auto second = StartProbe({"save", path, "22222222"}, {});
  // Twice the second that the file's lock is waited for.
  second->waitForFinished(2000);
  first->write("go on\n");
  first->closeWriteChannel();

  const auto firstOutcome = Finish(*first);
  const auto secondOutcome = Finish(*second);
  ASSERT_TRUE(firstOutcome && secondOutcome);
  EXPECT_EQ(firstOutcome->exitCode, 0) << firstOutcome->errors.toStdString();
  EXPECT_EQ(secondOutcome->exitCode, 0) << secondOutcome->errors.toStdString();
  EXPECT_EQ(secondOutcome->errors, "");
  EXPECT_TRUE(ReadBytes(path) == expected) << "the file is torn";
  EXPECT_EQ(Entries(QFileInfo(path).path()), (QStringList{"tallymint.ini", "tallymint.ini.link"}));
}

// A save killed while it holds the program's own lock leaves it; the next
// save finds its holder gone and takes it over at once.
TEST_F(UnprivilegedSaveTest, ALockThatAKilledSaveLeftIsTakenOver) {
  const QString path = FileInFolder("killed", false, "[Data]\nEditBuyUnit=1\n");
  const QString folder = QFileInfo(path).path();
  const auto killed = StartProbe({"save-killed-at", "locked", path, "11"}, {});
  ASSERT_TRUE(killed->waitForFinished(30000));
  ASSERT_EQ(killed->exitStatus(), QProcess::CrashExit) << killed->readAllStandardOutput().data();
  ASSERT_TRUE(Entries(folder).contains(".tallymint.ini.tallymint-lock"));

  const auto save = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->exitCode, 0) << save->errors.toStdString();
  EXPECT_EQ(Load(path), Filled("4242"));
  EXPECT_EQ(Entries(folder), QStringList{"tallymint.ini"});
}

// In a folder that everyone may write, sticky as /tmp is, another user's
// file may stand at the name of the journal or of the program's own lock.
// It is neither followed nor removed and the save fails; its message once
// gave a cause left over from an earlier call, "Resource temporarily
// unavailable", instead of the true one.
TEST_F(UnprivilegedSaveTest, AnotherUsersFileAtTheJournalsOrTheLocksNameFailsTheSaveSayingSo) {
  if (!asRoot_) GTEST_SKIP() << "needs root to put another user's file in the way";
  QByteArray old = "[Data]\nEditBuyUnit=1\n";
  while (old.size() < 3 * 4096) old += "; kept\n";
  const QByteArray planted = "another user's\n";
  int number = 0;
  for (const char* name : {".tallymint.ini.tallymint-journal", ".tallymint.ini.tallymint-lock"}) {
    SCOPED_TRACE(name);
    const QString folder = NewFolder(QStringLiteral("sticky%1").arg(++number));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString path = folder + "/tallymint.ini";
    WriteBytes(path, old);
    OpenToEveryone(path);
    GiveToProbeUser(path);
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::link(native.constData(), (native + ".link").constData()), 0);
    const QString inTheWay = folder + '/' + name;
    WriteBytes(inTheWay, planted);

    const auto save = RunProbe({"save", path, "4242"});
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->exitCode, 2);
    EXPECT_EQ(save->output, "Unable to write to " + path);
    EXPECT_EQ(save->errors, "tallymint: " + QFile::encodeName(inTheWay) +
                                ": another user's file is in the way\n");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ReadBytes(inTheWay), planted);
  }
}

// Puts a fresh copy of a file in place over and over, each held locked
// until the next replaces it, as a hostile or broken program might.
class Replacer {
 public:
  Replacer(const QString& path, const QByteArray& content)
      : path_(QFile::encodeName(path)), thread_([this, content] { Run(content); }) {}
  ~Replacer() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run(const QByteArray& content) {
    const QByteArray fresh = path_ + ".fresh";
    int held = -1;
    while (!stop_) {
      const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) break;
      const bool written = ::write(fd, content.constData(), content.size()) == content.size();
      ::fchmod(fd, 0666);
      ::flock(fd, LOCK_EX);
      ::rename(fresh.constData(), path_.constData());
      if (held >= 0) ::close(held);
      held = fd;
      if (!written) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (held >= 0) ::close(held);
  }

  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A process that kept replacing the file with a fresh copy that it held
// locked made each wait for a lock start over: a start-up took 25 s, and a
// save gave up, losing the texts. One wait of a moment covers a whole load
// or save; past it, the file is read or saved without the lock.
TEST_F(UnprivilegedSaveTest, AFileReplacedOverAndOverUnderItsLockHoldsALoadOrASaveUpOnce) {
  const QString path = FileInFolder("replaced", false, "[Data]\nEditBuyUnit=1\n");
  const Replacer replacer(path, "[Data]\nEditBuyUnit=1\n");
  const auto load = RunProbe({"load", path});
  ASSERT_TRUE(load.has_value()) << "the load did not end by itself";
  EXPECT_EQ(TextsOf(*load)[Index(Field::BuyUnit)], "1");
  const auto save = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(save.has_value()) << "the save did not end by itself";
  EXPECT_EQ(save->exitCode, 0) << save->output.toStdString() << save->errors.toStdString();
  EXPECT_TRUE(save->errors.contains("another process has held its lock too long"))
      << save->errors.toStdString();
}

// A folder that its user may write and search but not list: the file is
// replaced all the same, and the save must say so, not fail over the
// folder's sync to disk.
TEST_F(UnprivilegedSaveTest, AFolderThatCannotBeListedStillTakesTheSave) {
  const QString path = FileInFolder("unlisted", false, "[Data]\nEditBuyUnit=1\n");
  const QString folder = QFileInfo(path).path();
  ASSERT_TRUE(QFile::setPermissions(
      folder, QFile::WriteOwner | QFile::ExeOwner | QFile::WriteUser | QFile::ExeUser));
  locked_ << folder;
  const auto outcome = RunProbe({"save", path, "4242"});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 0) << outcome->output.toStdString();
  EXPECT_EQ(Load(path), Filled("4242"));
}

// Writing in place once cut the file first and then found the disk full.
TEST_F(UnprivilegedSaveTest, InPlaceSaveOnAFullDiskLeavesTheFileByteForByte) {
  const QString folder = NewFolder("disk");
  const SmallDisk disk(folder, 64);
  if (!disk.IsMounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const QString path = folder + "/tallymint.ini";
  const QByteArray before = "[Data]\nEditBuyUnit=1\n[Keep]\nk=v\n";
  WriteBytes(path, before);
  OpenToEveryone(path);
  ASSERT_TRUE(disk.Fill());
  Lock(folder);

  // Longer than the file's one page, so the new text needs room.
  const QString longText(5000, u'9');
  const auto outcome = RunProbe({"save", path, longText});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 2);
  EXPECT_EQ(outcome->output, "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path), before);
}

// Where the file system reserves no room ahead (fallocate says EOPNOTSUPP),
// a save in place once went ahead and overwrote the file's first page
// before the disk turned out full. The room is claimed by line ends past
// the end instead, and given back when it is not there. The file here has
// a second name, so it is written in place with a journal beside it; the
// disk has room for that journal, or for nothing, but never for both.
TEST_F(UnprivilegedSaveTest, InPlaceSaveOnAFullDiskChangesNothingWhetherOrNotRoomCanBeReserved) {
  QByteArray before = "[Data]\nEditBuyUnit=1\n[Keep]\n";
  while (before.size() < 4096) before += "; kept\n";
  before.truncate(4096);
  for (const bool reserves : {true, false}) {
    for (const qsizetype freePages : {0, 2}) {
      SCOPED_TRACE(reserves ? "reserves room" : "reserves none");
      SCOPED_TRACE(freePages);
      const QString folder = NewFolder(QStringLiteral("disk-%1-%2").arg(reserves).arg(freePages));
      const SmallDisk disk(folder, 64);
      if (!disk.IsMounted()) GTEST_SKIP() << "cannot mount a small file system here";
      const QString path = folder + "/tallymint.ini";
      WriteBytes(path, before);
      OpenToEveryone(path);
      GiveToProbeUser(path);
      ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(folder + "/other-name.ini").constData()),
                0);
      GiveToProbeUser(folder);
      ASSERT_TRUE(disk.Fill());
      const QByteArray filler = QFile::encodeName(folder + "/filler");
      ASSERT_EQ(
          ::truncate(filler.constData(), QFileInfo(folder + "/filler").size() - freePages * 4096),
          0);

      ScopedEnvironment environment;
      if (!reserves) {
        environment.Set("LD_PRELOAD", TALLYMINT_NO_FALLOCATE);
        environment.Set("ASAN_OPTIONS", "verify_asan_link_order=0");
      }
      const auto outcome = RunProbe({"save", path, QString(200, u'9')});
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(outcome->exitCode, 2) << outcome->errors.toStdString();
      // Room for the journal alone: the claim for the file is what fails.
      EXPECT_TRUE(outcome->errors.contains(freePages == 0 ? "cannot write the journal"
                                                          : "no room for the new content"))
          << outcome->errors.toStdString();
      EXPECT_EQ(ReadBytes(path), before);
      EXPECT_EQ(Entries(folder), (QStringList{"filler", "other-name.ini", "tallymint.ini"}));
    }
  }
}

class InstalledCopyTest : public ProbeTest {};

// Installed under /usr or /opt, where only root may write, each user keeps
// a copy of the settings in the configuration folder; elsewhere the file
// beside the executable is the only one. The install prefix here is a
// folder of the test's own.
TEST_F(InstalledCopyTest, SettingsOfACopyInstalledWhereTheUserMayNotWriteAreKeptPerUser) {
  enum class Outcome { SavedBeside, SavedPerUser, BesideFails, PerUserFails };
  struct Case {
    const char* name;
    const char* programFolder;  // "usr/..." lies under the install prefix
    bool folderLocked;
    QByteArray adminFile;
    bool configLocked;
    Outcome outcome;
  };
  const Case cases[] = {
      {"writable folder under an install prefix",
       "usr/bin",
       false,
       {},
       false,
       Outcome::SavedBeside},
      {"protected folder under an install prefix",
       "usr/bin",
       true,
       {},
       false,
       Outcome::SavedPerUser},
      {"protected folder elsewhere", "home/bin", true, {}, false, Outcome::BesideFails},
      {"administrator's file in a protected folder under an install prefix", "usr/local/bin", true,
       "; defaults\n[Data]\nEditBuyUnit=500\n", false, Outcome::SavedPerUser},
      {"configuration folder the user may not write",
       "usr/bin",
       true,
       {},
       true,
       Outcome::PerUserFails},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString root = NewFolder(QString::number(++number));
    const QString folder =
        FolderOfProbeUser(QStringLiteral("%1/%2").arg(number).arg(c.programFolder));
    const QString config = FolderOfProbeUser(QStringLiteral("%1/config").arg(number));
    const QString beside = folder + "/tallymint.ini";
    const QString perUser = config + "/tallymint" + beside;
    const QStringList prefix{root + "/usr/"};
    if (!c.adminFile.isEmpty()) WriteBytes(beside, c.adminFile);
    if (c.folderLocked) Lock(folder);
    if (c.configLocked) Lock(config);

    const auto before = RunProbe(QStringList{"load", beside} + prefix, config);
    ASSERT_TRUE(before.has_value());
    // Without the administrator's file there is no file at all: a fresh start.
    FieldTexts loaded = c.adminFile.isEmpty() ? kFirstRun : kDefaults;
    if (!c.adminFile.isEmpty()) loaded[Index(Field::BuyUnit)] = "500";
    EXPECT_EQ(TextsOf(*before), loaded);

    const auto save = RunProbe(QStringList{"save", beside, "4242"} + prefix, config);
    ASSERT_TRUE(save.has_value());
    const bool saved = c.outcome == Outcome::SavedBeside || c.outcome == Outcome::SavedPerUser;
    const bool besideIsTheTarget =
        c.outcome == Outcome::SavedBeside || c.outcome == Outcome::BesideFails;
    const QString target = besideIsTheTarget ? beside : perUser;
    if (!saved) {
      EXPECT_EQ(save->exitCode, 2);
      EXPECT_EQ(save->output, "Unable to write to " + target);
      EXPECT_FALSE(QFileInfo::exists(config + "/tallymint"));
    } else {
      EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
      EXPECT_EQ(Load(target), Filled("4242"));
      const auto after = RunProbe(QStringList{"load", beside} + prefix, config);
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(TextsOf(*after), Filled("4242"));
    }
    if (c.outcome != Outcome::SavedBeside) {
      // The file beside the executable is as the administrator left it.
      EXPECT_EQ(QFileInfo::exists(beside), !c.adminFile.isEmpty());
      if (!c.adminFile.isEmpty()) {
        EXPECT_EQ(ReadBytes(beside), c.adminFile);
      }
    } else {
      EXPECT_FALSE(QFileInfo::exists(perUser));
    }
    if (c.outcome == Outcome::SavedPerUser && !c.adminFile.isEmpty()) {
      // The keys alone: the administrator's file stays the administrator's.
      EXPECT_TRUE(ReadBytes(perUser).startsWith("[Data]\nEditBuyUnit=4242\n"));
    }
  }
}

// A FIFO would keep the load waiting for a writer forever, and a device
// such as /dev/zero would be read until memory ran out.
TEST_F(ProbeTest, LoadingSomethingOtherThanARegularFileGivesTheDefaultsAtOnce) {
  const QByteArray fifo = QFile::encodeName(dir_.filePath("fifo.ini"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
  const QByteArray device = QFile::encodeName(dir_.filePath("device.ini"));
  ASSERT_EQ(::symlink("/dev/zero", device.constData()), 0);
  for (const QByteArray& path : {fifo, device}) {
    SCOPED_TRACE(path.toStdString());
    const auto outcome = RunProbe({"load", QFile::decodeName(path)});
    ASSERT_TRUE(outcome.has_value()) << "the load did not end";
    EXPECT_EQ(outcome->exitCode, 0);
    EXPECT_EQ(TextsOf(*outcome), kDefaults);
  }
}

class ExecutablePathTest : public ProbeTest {
 protected:
  // A copy of the probe at path (the system's bytes).
  void CopyProbeTo(const QByteArray& path) const {
    CopyExecutable(QFile::encodeName(probe_), path);
  }
};

TEST_F(ExecutablePathTest, IsTheRunningFileByItsOwnBytesEvenWhenTheyAreNotUtf8) {
  const NativeFolder notUtf8(dir_.path(), "d\xE9p\xF4t");
  ASSERT_TRUE(notUtf8.IsMade());
  const QByteArray program = notUtf8.Path() + "/probe";
  CopyProbeTo(program);
  // Qt starts programs by names that are text; a link with a plain name
  // leads to the copy, and the kernel reports the copy's own path.
  const QString launcher = dir_.filePath("launcher");
  ASSERT_EQ(::symlink(program.constData(), QFile::encodeName(launcher).constData()), 0);

  const auto outcome = RunProbe({"exe"}, {}, launcher);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->output, program);
}

// An upgrade replaces the program file while it runs.
TEST_F(ExecutablePathTest, OfAProgramFileRemovedWhileItRunsIsThePathItStartedFrom) {
  // In a folder where the probe's user may remove it.
  const QByteArray program = QFile::encodeName(FolderOfProbeUser("bin") + "/removed");
  CopyProbeTo(program);
  const auto outcome = RunProbe({"exe", "--delete-self"}, {}, QFile::decodeName(program));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 0);
  EXPECT_EQ(outcome->output, program);
}

}  // namespace
}  // namespace tallymint
