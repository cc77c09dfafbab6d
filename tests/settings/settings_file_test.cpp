#include "tallymint/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tallymint {
namespace {

using Texts = std::array<QString, kAllFields.size()>;

constexpr std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

QString KeyOf(Field field) {
  const std::string_view name = FieldName(field);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The texts in field order, as the window would hold them after loading.
Texts Load(const QString& path) {
  Texts texts;
  LoadFields(path, [&](Field field, const QString& text) { texts[Index(field)] = text; });
  return texts;
}

void Save(const QString& path, const Texts& texts) {
  SaveFields(path, [&](Field field) { return texts[Index(field)]; });
}

std::optional<ESettingsWriteError> SaveFailure(const QString& path, const Texts& texts) {
  try {
    Save(path, texts);
  } catch (const ESettingsWriteError& failure) {
    return failure;
  }
  return std::nullopt;
}

void ExpectWriteFailure(const std::optional<ESettingsWriteError>& failure, const QString& path) {
  ASSERT_TRUE(failure.has_value()) << "the save succeeded";
  EXPECT_EQ(failure->Kind(), "ESettingsWriteError");
  EXPECT_EQ(failure->Message(), "Unable to write to " + path.toStdString());
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
  return status.st_mode & 07777;
}

const Texts kDefaults = {"0", "0", "0.2", "7", "0", "0", "0", "0.2", "7", "0", "0"};
const Texts kOrdinary = {"1000", "12.5", "0.2", "7", "12,526.75", "1000",
                         "13.25", "0.157", "7", "13,227.24", "700.49"};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QTemporaryDir dir_;
  const QString path_ = dir_.filePath("tallymint.ini");
};

TEST(SettingsPath, LiesBesideTheExecutableEndingInIni) {
  struct Case {
    QString exe, extension, settings;
  };
  const Case cases[] = {
      {"/opt/tallymint/tallymint", "", "/opt/tallymint/tallymint.ini"},
      {"build/tallymint", "", "build/tallymint.ini"},
      {"tallymint", "", "tallymint.ini"},
      {"/opt/x.y/tallymint", "", "/opt/x.y/tallymint.ini"},
      {"/opt/x.y/calc.exe", ".exe", "/opt/x.y/calc.ini"},
      {"/old.exe.files/calc.exe", ".exe", "/old.exe.files/calc.ini"},
      {"/tools/Calc.EXE", ".EXE", "/tools/Calc.ini"},
      {"/opt/calc.tar.gz", ".gz", "/opt/calc.tar.ini"},
      {"/opt/calc.", ".", "/opt/calc.ini"},
      // A leading dot hides a file; it starts no extension.
      {"/opt/.hidden", "", "/opt/.hidden.ini"},
      {"/opt/.hidden.exe", ".exe", "/opt/.hidden.ini"},
      // The settings must never be the executable itself.
      {"/opt/tallymint.ini", ".ini", "/opt/tallymint.ini.ini"},
      {"/opt/TALLYMINT.INI", ".INI", "/opt/TALLYMINT.INI.ini"},
      // On Linux a backslash is part of a name.
      {"/opt/a.b\\calc", ".b\\calc", "/opt/a.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe.toStdString());
    EXPECT_EQ(ExecutableExtension(c.exe), c.extension);
    EXPECT_EQ(SettingsPathFor(c.exe, c.extension), c.settings);
  }
}

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultsInOrderAndCreatesNothing) {
  const QString inMissingFolder = dir_.filePath("missing/tallymint.ini");
  for (const QString& path : {path_, inMissingFolder}) {
    std::vector<std::pair<Field, QString>> calls;
    LoadFields(path, [&](Field field, const QString& text) { calls.emplace_back(field, text); });
    ASSERT_EQ(calls.size(), kAllFields.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].first, kAllFields[i]);
      EXPECT_EQ(calls[i].second, kDefaults[i]);
    }
  }
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// Loading the buy quantity copies it to the sell side, as typing does; the
// sell quantity loaded after it must then replace the copy with its own
// default.
TEST_F(SettingsFileTest, BuyQuantityOnlyFileLeavesTheSellQuantityItsDefault) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=100\n");
  Texts window = kOrdinary;
  LoadFields(path_, [&](Field field, const QString& text) {
    window[Index(field)] = text;
    if (field == Field::BuyUnit) window[Index(Field::SellUnit)] = text;
  });
  Texts expected = kDefaults;
  expected[Index(Field::BuyUnit)] = "100";
  EXPECT_EQ(window, expected);
}

TEST_F(SettingsFileTest, EveryFieldRoundTripsExactlyAndResavesTheSameBytes) {
  const Texts texts = {
      "1000",
      "ราคา ๑๒.๕๐ บาท",
      "  0.2  ",
      "",
      "10,021.40",
      "abc",
      "\"quoted\" and \\back\\slash\\",
      "a;b #c = d",
      "\ttab\nline\r\nbreak",
      "[Data]",
      "-1.5e308",
  };
  Save(path_, texts);
  ASSERT_EQ(Load(path_), texts);

  const QByteArray first = ReadBytes(path_);
  Save(path_, Load(path_));
  EXPECT_EQ(ReadBytes(path_), first);
}

TEST_F(SettingsFileTest, AwkwardTextsRoundTripExactly) {
  const QString texts[] = {
      " ",
      "\t lead",
      "trail \t",
      "\"",
      "\"\"",
      "\"unbalanced",
      "ends in a quote\"",
      "\" both \"",
      "'single'",
      "\\n is no line break",
      "x\\",
      "\\",
      "; like a comment",
      "# like a comment",
      "=",
      "EditBuyUnit=5",
      "\r",
      "\n\n",
      " ก ",
      QString(QChar(0xFEFF)) + "after a byte-order mark",
      "😀",
      QString::fromUtf8("a\0b", 3),
  };
  std::size_t slot = 0;
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    Texts stored = kOrdinary;
    stored[slot++ % stored.size()] = text;
    Save(path_, stored);
    EXPECT_EQ(Load(path_), stored);
  }
}

// Files written by hand or by another INI writer: blanks around the sign,
// unquoted commas, another letter case, comments, other sections and keys.
TEST_F(SettingsFileTest, HandWrittenFileLoadsAsWrittenAndKeepsEveryOtherLine) {
  struct Variant {
    const char* name;
    QByteArray newline, start, end;
  };
  const Variant variants[] = {
      {"LF", "\n", "", "\n"},
      {"CRLF and byte-order mark", "\r\n", "\xEF\xBB\xBF", "\r\n"},
      {"no final line break", "\n", "", ""},
  };
  const auto join = [](const Variant& v, const std::vector<QByteArray>& lines) {
    return v.start + QByteArrayList(lines.begin(), lines.end()).join(v.newline) + v.end;
  };
  const std::vector<QByteArray> before = {
      "; written by hand",          "[Other]",           "EditBuyUnit=not this one",
      "[data]",                     "  # a note",        "EditBuyUnit = 1000",
      "EditBuyTotal=10,021.40",     "Extra=stays",       "editsellprice=\"  12.50  \"",
      "",                           "[Tail]",            "z = 1",
  };
  const std::vector<QByteArray> after = {
      "; written by hand",  "[Other]",          "EditBuyUnit=not this one",
      "[data]",             "  # a note",       "EditBuyUnit=1000",
      "EditBuyTotal=12,526.75", "Extra=stays",  "EditSellPrice=13.25",
      "EditBuyPrice=12.5",  "EditBuyCom=0.2",   "EditBuyTax=7",
      "EditSellUnit=1000",  "EditSellCom=0.157", "EditSellTax=7",
      "EditSellTotal=13,227.24", "EditProfit=700.49",
      "",                   "[Tail]",           "z = 1",
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    WriteBytes(path_, join(variant, before));
    Texts expected = kDefaults;
    expected[Index(Field::BuyUnit)] = "1000";
    expected[Index(Field::BuyTotal)] = "10,021.40";
    expected[Index(Field::SellPrice)] = "  12.50  ";
    EXPECT_EQ(Load(path_), expected);

    Save(path_, kOrdinary);
    EXPECT_EQ(ReadBytes(path_), join(variant, after));
  }
}

TEST_F(SettingsFileTest, FirstSaveWritesPlainLinesThatAnyIniReaderUnderstands) {
  Save(path_, kOrdinary);
  QByteArray expected = "[Data]\n";
  for (const Field field : kAllFields)
    expected += KeyOf(field).toLatin1() + '=' + kOrdinary[Index(field)].toUtf8() + '\n';
  EXPECT_EQ(ReadBytes(path_), expected);

  QSettings plainReader(path_, QSettings::IniFormat);
  for (const Field field : {Field::BuyUnit, Field::BuyPrice, Field::BuyCom, Field::SellPrice})
    EXPECT_EQ(plainReader.value("Data/" + KeyOf(field)).toString(), kOrdinary[Index(field)]);
}

TEST_F(SettingsFileTest, LongValuesAreCutToTheirFirst2047Characters) {
  const QString thai2047(2047, QChar(u'ก'));
  const QString emoji = QStringLiteral("😀");
  const std::pair<QString, QString> cases[] = {
      {thai2047, thai2047},
      {thai2047 + u'ข', thai2047},
      {QString(3000, QChar(u'ก')), thai2047},
      // Never half of a character beyond the Basic Multilingual Plane.
      {QString(2046, u'x') + emoji + "tail", QString(2046, u'x')},
  };
  for (const auto& [stored, loaded] : cases) {
    SCOPED_TRACE(stored.size());
    WriteBytes(path_, "[Data]\nEditBuyPrice=" + stored.toUtf8() + "\n");
    EXPECT_EQ(Load(path_)[Index(Field::BuyPrice)], loaded);
  }
}

TEST_F(SettingsFileTest, SaveReplacesTheFileWholeKeepingItsModeAndLeavingNothingBeside) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);
  Save(path_, kOrdinary);
  EXPECT_EQ(Load(path_), kOrdinary);
  EXPECT_EQ(ModeOf(path_), 0640u);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"tallymint.ini"});
}

// Root passes every permission check, so these paths stop the save for
// anyone.
TEST_F(SettingsFileTest, PathThatCannotBeCreatedFailsTheSave) {
  WriteBytes(dir_.filePath("plain-file"), "not a folder");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
  for (const QString& path : {dir_.filePath("plain-file/tallymint.ini"), dir_.filePath("folder.ini")}) {
    SCOPED_TRACE(path.toStdString());
    ExpectWriteFailure(SaveFailure(path, kOrdinary), path);
  }
  EXPECT_TRUE(QFileInfo(dir_.filePath("plain-file")).isFile());
}

TEST_F(SettingsFileTest, WriteProtectedFileFailsTheSaveAndStaysIntactUntilUnprotected) {
  const QByteArray before = "[Data]\nEditBuyUnit=1\n[Keep]\nk=v\n";
  WriteBytes(path_, before);
  const QByteArray nativePath = QFile::encodeName(path_);
  ASSERT_EQ(::chmod(nativePath.constData(), 0444), 0);

  ExpectWriteFailure(SaveFailure(path_, kOrdinary), path_);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(ModeOf(path_), 0444u);

  ASSERT_EQ(::chmod(nativePath.constData(), 0644), 0);
  Save(path_, kOrdinary);
  EXPECT_EQ(Load(path_), kOrdinary);
  EXPECT_TRUE(ReadBytes(path_).contains("[Keep]\nk=v\n"));
}

// Folder and file permissions, which root passes by, tried as a user whom
// they stop: the test itself when it is not root, else "nobody" by setpriv.
class UnprivilegedSaveTest : public SettingsFileTest {
 protected:
  static constexpr int kNobody = 65534;
  struct Outcome {
    int exitCode;
    QString output;
  };

  void SetUp() override {
    SettingsFileTest::SetUp();
    asRoot_ = geteuid() == 0;
    // The probe must lie where the other user can run it.
    probe_ = dir_.filePath("save_probe");
    ASSERT_TRUE(QFile::copy(TALLYMINT_SAVE_PROBE, probe_));
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), kOpen));
    ASSERT_TRUE(QFile::setPermissions(probe_, kOpen));
    const auto check = RunProbe("--check");
    if (!check || check->exitCode != 0)
      GTEST_SKIP() << "cannot run a process as an unprivileged user here";
  }

  void TearDown() override {
    // Let the temporary folder be removed again.
    for (const QString& folder : locked_) QFile::setPermissions(folder, kOpen);
  }

  QString NewFolder(const QString& name) const {
    EXPECT_TRUE(QDir(dir_.path()).mkdir(name));
    return dir_.filePath(name);
  }

  void Lock(const QString& folder) {
    EXPECT_TRUE(QFile::setPermissions(folder, kOpen & ~(QFile::WriteOwner | QFile::WriteUser)));
    locked_ << folder;
  }

  std::optional<Outcome> RunProbe(const QString& argument) const {
    QProcess process;
    if (asRoot_) {
      process.start("setpriv", {"--reuid=" + QString::number(kNobody),
                                "--regid=" + QString::number(kNobody), "--clear-groups", probe_,
                                argument});
    } else {
      process.start(probe_, {argument});
    }
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
      return std::nullopt;
    return Outcome{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput())};
  }

  static constexpr auto kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::ExeOther;
  bool asRoot_ = false;
  QString probe_;
  QStringList locked_;
};

TEST_F(UnprivilegedSaveTest, MissingFileInAFolderTheUserMayNotWriteFails) {
  const QString folder = NewFolder("locked");
  Lock(folder);
  const QString path = folder + "/tallymint.ini";
  const auto outcome = RunProbe(path);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 2);
  EXPECT_EQ(outcome->output, "Unable to write to " + path);
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(UnprivilegedSaveTest, WritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  const QString folder = NewFolder("locked");
  const QString path = folder + "/tallymint.ini";
  WriteBytes(path, "[Keep]\nk=v\n[Data]\nEditBuyUnit=1\n");
  const auto everyoneReadsAndWrites = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  ASSERT_TRUE(QFile::setPermissions(path, everyoneReadsAndWrites));
  Lock(folder);

  const auto outcome = RunProbe(path);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 0) << outcome->output.toStdString();
  Texts expected;
  expected.fill("4242");
  EXPECT_EQ(Load(path), expected);
  EXPECT_TRUE(ReadBytes(path).startsWith("[Keep]\nk=v\n[Data]\n"));
}

// The folder would let the user replace the file by renaming; the file's
// own permission must still stop the save.
TEST_F(UnprivilegedSaveTest, FileTheUserMayNotWriteFailsInAWritableFolder) {
  if (!asRoot_) GTEST_SKIP() << "needs root to own a file that the test user may not write";
  const QString folder = NewFolder("shared");
  ASSERT_TRUE(QFile::setPermissions(folder, kOpen | QFile::WriteGroup | QFile::WriteOther));
  const QString path = folder + "/tallymint.ini";
  const QByteArray before = "[Data]\nEditBuyUnit=1\n";
  WriteBytes(path, before);

  const auto outcome = RunProbe(path);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 2);
  EXPECT_EQ(outcome->output, "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace tallymint
