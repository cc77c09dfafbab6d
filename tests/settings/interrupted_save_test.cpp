// A save killed at any step, replacing the file whole or writing it in
// place, leaves the whole previous file or the whole new one, never the new
// texts followed by the old tail; and the next save clears what the killed
// one left beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QStringEncoder>

#include "settings_test_support.h"

namespace tallymint {
namespace {

class InterruptedSaveTest : public ProbeTest {
 protected:
  enum class Shape { ReplacedWhole, HardLinked, FolderClosed };

  // The probe's file, in a folder of its own, holding `content`.
  QString FileOfShape(const QString& folder, Shape shape, const QByteArray& content) {
    const QString path = folder + "/tallymint.ini";
    QFile::remove(path);
    QFile::remove(folder + "/other-name.ini");
    WriteBytes(path, content);
    OpenToEveryone(path);
    GiveToProbeUser(path);
    if (shape == Shape::HardLinked) {
      EXPECT_EQ(::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(folder + "/other-name.ini").constData()),
                0);
    }
    return path;
  }

  struct Killed {
    bool killed;
    QByteArray steps;  // the steps reached, one a line
  };

  Killed SaveKilledAfter(int steps, const QString& path, const QString& text) {
    return Ended(*StartProbe({"save-killed-after", QString::number(steps), path, text}, {}));
  }

  // The save, killed after the first step named `step`; by the test's own
  // user (root where the tests run as root) when asked.
  Killed SaveKilledAt(const char* step, const QString& path, const QString& text,
                      bool asTester = false) {
    const QStringList arguments{"save-killed-at", QString::fromLatin1(step), path, text};
    return Ended(*(asTester ? StartProbeAsTester(arguments) : StartProbe(arguments, {})));
  }

  // What a file holds once texts are saved over content, by a save that
  // replaces a copy of it whole.
  QByteArray SavedOver(const QByteArray& content, const FieldTexts& texts) {
    const QString expectedPath = dir_.filePath("expected.ini");
    WriteBytes(expectedPath, content);
    Save(expectedPath, texts);
    return ReadBytes(expectedPath);
  }
  QByteArray SavedOver(const QByteArray& content, const QString& text) {
    return SavedOver(content, Filled(text));
  }

 private:
  static Killed Ended(QProcess& process) {
    EXPECT_TRUE(process.waitForFinished(30000));
    const bool killed = process.exitStatus() == QProcess::CrashExit;
    if (!killed) {
      EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().data();
    }
    return {killed, process.readAllStandardOutput()};
  }
};

// Whether bytes are newBytes followed by nothing but the line ends that pad
// a content written in place to the old length.
bool IsWholeNew(const QByteArray& bytes, const QByteArray& newBytes) {
  if (!bytes.startsWith(newBytes)) return false;
  const QByteArray rest = bytes.sliced(newBytes.size());
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c == '\n'; });
}

TEST_F(InterruptedSaveTest, AKillAtAnyStepLeavesTheWholeOldOrTheWholeNewFile) {
  struct Case {
    const char* name;
    Shape shape;
    const char* lastStep;  // the shape's own last step
  };
  const Case cases[] = {
      {"replaced whole", Shape::ReplacedWhole, "renamed"},
      {"in place: hard links", Shape::HardLinked, "cut"},
      {"in place: a folder that takes no new file", Shape::FolderClosed, "cut"},
  };
  // A long value made short: the new content is far shorter than the old.
  const QByteArray old = "[Data]\nEditBuyUnit=" + QByteArray(2000, '9') + "\n[Keep]\nk=v\n";
  const QString expectedPath = dir_.filePath("expected.ini");
  WriteBytes(expectedPath, old);
  Save(expectedPath, Filled("7"));
  const QByteArray newBytes = ReadBytes(expectedPath);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = FolderOfProbeUser(QString::number(static_cast<int>(c.shape)));
    bool completed = false;
    QByteArray stepsSeen;
    bool leftoverSeen = false;
    for (int steps = 1; steps <= 20 && !completed; ++steps) {
      SCOPED_TRACE(steps);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadOther | QFile::ExeOther);
      const QString path = FileOfShape(folder, c.shape, old);
      if (c.shape == Shape::FolderClosed) Lock(folder);

      const Killed run = SaveKilledAfter(steps, path, "7");
      completed = !run.killed;
      stepsSeen = run.steps;
      const QByteArray bytes = ReadBytes(path);
      EXPECT_TRUE(bytes == old || IsWholeNew(bytes, newBytes)) << "after " << run.steps.data();
      if (completed) {
        EXPECT_EQ(bytes, newBytes);
      }
      if (c.shape == Shape::HardLinked) {
        EXPECT_EQ(ReadBytes(folder + "/other-name.ini"), bytes);
      }
      for (const QString& name : Entries(folder))
        leftoverSeen |= name == ".tallymint.ini.tallymint-new";
    }
    EXPECT_TRUE(completed) << "the save never ended by itself";
    EXPECT_TRUE(stepsSeen.contains(QByteArray(c.lastStep) + '\n')) << stepsSeen.data();
    if (c.shape == Shape::ReplacedWhole) {
      // The kill between naming the copy and renaming it left the copy;
      // the completed save cleared it.
      EXPECT_TRUE(leftoverSeen);
      EXPECT_EQ(Entries(folder), QStringList{"tallymint.ini"});
    }
  }
}

// A file written in place that spans many pages: one write of it is cut by
// a kill at a page boundary, new bytes before and old after, and a save
// once left five of the user's lines lost or merged that way. Killed after
// any page, or any other step, what a load reads is the whole old texts or
// the whole new, and the next save leaves every one of the user's lines.
TEST_F(InterruptedSaveTest, AKillAnywhereInALargeSaveInPlaceLosesNoLine) {
  QByteArray old = "[Data]\n";
  for (const Field field : kAllFields) old += KeyOf(field).toLatin1() + "=1111111111\n";
  old += "[Mine]\n";
  for (int line = 0; old.size() < (qsizetype{12} << 20); ++line)
    old += "line " + QByteArray::number(line) + " of the user's own, kept as it is\n";
  const QString expectedPath = dir_.filePath("expected.ini");
  WriteBytes(expectedPath, old);
  Save(expectedPath, Filled("7"));
  const QByteArray newBytes = ReadBytes(expectedPath);
  ASSERT_LT(newBytes.size(), old.size());

  const QString folder = FolderOfProbeUser("large");
  const QString path = FileOfShape(folder, Shape::HardLinked, old);
  const QList<QByteArray> steps = SaveKilledAfter(1 << 30, path, "7").steps.split('\n');
  ASSERT_EQ(ReadBytes(path), newBytes);
  // Every step but the pages, and pages from the first to the last.
  QList<int> killPoints;
  int pages = 0;
  for (int step = 1; step < steps.size(); ++step) {
    if (steps[step - 1] != "page")
      killPoints << step;
    else if (++pages % 512 == 1)
      killPoints << step;
  }
  ASSERT_GT(pages, 1000) << "the save did not write page by page";

  for (const int step : killPoints) {
    SCOPED_TRACE(step);
    FileOfShape(folder, Shape::HardLinked, old);
    const Killed run = SaveKilledAfter(step, path, "7");
    ASSERT_TRUE(run.killed);
    const auto load = RunProbe({"load", path});
    ASSERT_TRUE(load.has_value());
    const FieldTexts loaded = TextsOf(*load);
    EXPECT_TRUE(loaded == Filled("1111111111") || loaded == Filled("7"))
        << "after " << run.steps.split('\n').size() << " steps";
    Save(path, Filled("7"));
    EXPECT_EQ(ReadBytes(path), newBytes);
    EXPECT_EQ(ReadBytes(folder + "/other-name.ini"), newBytes);
    EXPECT_EQ(Entries(folder), (QStringList{"other-name.ini", "tallymint.ini"}));
  }
}

// The [Data] section with every key, each holding value, ending with a line
// end or without one.
QByteArray DataSection(const QByteArray& value, const QByteArray& lineEnd, bool finalLineEnd) {
  QByteArray lines = "[Data]" + lineEnd;
  for (const Field field : kAllFields) lines += KeyOf(field).toLatin1() + '=' + value + lineEnd;
  if (!finalLineEnd) lines.chop(lineEnd.size());
  return lines;
}

// A section of the user's own notes, at least `size` bytes long.
QByteArray Notes(qsizetype size, const QByteArray& lineEnd) {
  QByteArray lines = "[Mine]" + lineEnd;
  for (int note = 0; lines.size() < size; ++note)
    lines += "; note " + QByteArray::number(note) + " of the user's own" + lineEnd;
  return lines;
}

// A save in place killed just after it named its journal left the file as
// it was. The user then corrected the file by hand; a load once read the
// journal over the correction, and the next save wrote the journal over the
// file, and the correction and the user's line were gone. A journal is
// good only for the file exactly as the killed save left it: a file changed
// since is read as it is, and its save sets the journal aside, each saying
// so with both names.
TEST_F(InterruptedSaveTest, AJournalNeverOverridesWhatChangedInTheFileSinceTheKill) {
  const QByteArray old = "[Data]\nEditBuyUnit=1000\n" + Notes(3 * 4096, "\n");
  struct Case {
    const char* name;
    QByteArray before, after;  // the user's correction
    const char* buyUnit;       // the texts' buy quantity afterwards
  };
  const Case cases[] = {
      {"a value and a line of the user's own", "EditBuyUnit=1000\n",
       "EditBuyUnit=2500\n; added by hand\n", "2500"},
      {"a value of the same length", "EditBuyUnit=1000\n", "EditBuyUnit=2500\n", "2500"},
      {"a note in the last page", "of the user's own\n", "of the user's own!\n", "1000"},
  };
  const QString folder = FolderOfProbeUser("corrected");
  const QString path = folder + "/tallymint.ini";
  const QByteArray native = QFile::encodeName(path);
  const QByteArray journal = QFile::encodeName(folder) + "/.tallymint.ini.tallymint-journal";
  const QString aside = folder + "/.tallymint.ini.tallymint-journal-set-aside";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(aside);
    FileOfShape(folder, Shape::HardLinked, old);
    const Killed run = SaveKilledAt("journal", path, "1000");
    ASSERT_TRUE(run.killed) << run.steps.data();
    ASSERT_EQ(ReadBytes(path), old);
    // Corrected in place, through the file's other name.
    QByteArray corrected = old;
    corrected.replace(corrected.lastIndexOf(c.before), c.before.size(), c.after);
    WriteBytes(folder + "/other-name.ini", corrected);

    const auto load = RunProbe({"load", path});
    ASSERT_TRUE(load.has_value());
    FieldTexts expected = kDefaults;
    expected[Index(Field::BuyUnit)] = c.buyUnit;
    EXPECT_EQ(TextsOf(*load), expected);
    EXPECT_TRUE(load->errors.startsWith("tallymint: " + native + ": ") &&
                load->errors.contains(journal))
        << load->errors.toStdString();

    testing::internal::CaptureStderr();
    Save(path, TextsOf(*load));
    const std::string errors = testing::internal::GetCapturedStderr();
    const QByteArray saved = ReadBytes(path);
    EXPECT_EQ(saved, SavedOver(corrected, TextsOf(*load)));
    EXPECT_TRUE(saved.contains("EditBuyUnit=" + QByteArray(c.buyUnit) + '\n')) << saved.data();
    for (const QByteArray& line : c.after.split('\n'))
      EXPECT_TRUE(saved.contains(line + '\n')) << line.data();
    EXPECT_NE(errors.find("tallymint: " + native.toStdString() + ": "), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(journal.toStdString()), std::string::npos) << errors;
    // Set aside, not lost: it holds the texts that the killed save wrote.
    EXPECT_TRUE(ReadBytes(aside).contains("EditBuyPrice=1000\n"));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(journal)));
  }
}

// Root's save (sudo on a portable copy) of a user's file with a second name,
// killed midway, once left a journal of root's, mode 0600: the owner's next
// start read the file torn, and every save of theirs failed, unable to
// replace that journal. The journal belongs to the file's owner, with the
// file's mode, as the file does; the owner's next save finishes it.
TEST_F(InterruptedSaveTest, RootsKilledSaveInPlaceLeavesAJournalThatTheOwnerFinishes) {
  if (!asRoot_) GTEST_SKIP() << "needs root to save another user's file";
  const QByteArray old = DataSection("1111111111", "\n", true) + Notes(5 * 4096, "\n");
  const QByteArray newBytes = SavedOver(old, "7");
  const QString folder = FolderOfProbeUser("portable");
  const QString path = FileOfShape(folder, Shape::HardLinked, old);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

  for (const char* step : {"journal", "page"}) {
    SCOPED_TRACE(step);
    FileOfShape(folder, Shape::HardLinked, old);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(SaveKilledAt(step, path, "7", true).killed);
    const auto journal =
        LinkStatusOf(QFile::encodeName(folder) + "/.tallymint.ini.tallymint-journal");
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->st_uid, kNobody);
    EXPECT_EQ(journal->st_gid, kNobody);
    EXPECT_EQ(journal->st_mode & 07777, 0640u);

    const auto load = RunProbe({"load", path});
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(TextsOf(*load), Filled("7"));
    const auto save = RunProbe({"save", path, "7"});
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->exitCode, 0) << save->output.toStdString() << save->errors.toStdString();
    EXPECT_EQ(ReadBytes(path), newBytes);
    EXPECT_EQ(Entries(folder), (QStringList{"other-name.ini", "tallymint.ini"}));
  }
}

QByteArray InUtf16(const QByteArray& utf8, QStringConverter::Encoding encoding) {
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder.encode(QString::fromUtf8(utf8));
}

// A file that Windows Notepad saved, in UTF-16 with a byte-order mark, CR
// LF and no line end after its last line, with a second name. A save in
// place that made it shorter padded it with single 0x0A bytes before the
// cut; killed there, the padding read as the letters U+0A0A after the last
// value, and the next save wrote them back. Room claimed by line ends past
// the end, where the file system reserves none, read so too. Killed at any
// step, a load reads the whole old texts or the whole new, in either byte
// order; and where the file spans pages, the journal makes the next save
// write exactly the new bytes.
TEST_F(InterruptedSaveTest, AKilledSaveInPlaceOfAUtf16FileReadsAsTheWholeOldOrNewTexts) {
  struct Case {
    const char* name;
    QStringConverter::Encoding encoding;
    qsizetype notes;  // bytes of the user's notes before the keys
    bool reserves;    // whether the file system reserves room ahead
    const char* text;
  };
  const Case cases[] = {
      {"little-endian, one page, shorter", QStringConverter::Utf16LE, 0, true, "7"},
      {"big-endian, one page, shorter", QStringConverter::Utf16BE, 0, true, "7"},
      {"little-endian, one page, longer, no room reserved", QStringConverter::Utf16LE, 0, false,
       "77777777777777"},
      {"little-endian, pages, shorter", QStringConverter::Utf16LE, 2 * 4096, true, "7"},
      {"big-endian, pages, longer, no room reserved", QStringConverter::Utf16BE, 2 * 4096, false,
       "77777777777777"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray utf8 = (c.notes > 0 ? Notes(c.notes, "\r\n") : QByteArray()) +
                            DataSection("1111111111", "\r\n", false);
    const QByteArray old = InUtf16(utf8, c.encoding);
    const QByteArray newBytes = SavedOver(old, c.text);
    const bool spansPages = newBytes.size() > 4096 || old.size() > 4096;
    const QString folder = FolderOfProbeUser(QStringLiteral("utf16-%1").arg(++number));
    const QString path = folder + "/tallymint.ini";
    ScopedEnvironment environment;
    if (!c.reserves) {
      environment.Set("LD_PRELOAD", TALLYMINT_NO_FALLOCATE);
      environment.Set("ASAN_OPTIONS", "verify_asan_link_order=0");
    }
    bool completed = false;
    for (int steps = 1; steps <= 40 && !completed; ++steps) {
      SCOPED_TRACE(steps);
      FileOfShape(folder, Shape::HardLinked, old);
      const Killed run = SaveKilledAfter(steps, path, c.text);
      completed = !run.killed;
      const auto load = RunProbe({"load", path});
      ASSERT_TRUE(load.has_value());
      const FieldTexts loaded = TextsOf(*load);
      EXPECT_TRUE(loaded == Filled("1111111111") || loaded == Filled(c.text))
          << "after " << run.steps.data() << "loaded " << load->output.data();
      if (spansPages || completed) {
        Save(path, Filled(c.text));
        EXPECT_EQ(ReadBytes(path), newBytes) << "after " << run.steps.data();
      }
    }
    EXPECT_TRUE(completed) << "the save never ended by itself";
  }
}

}  // namespace
}  // namespace tallymint
