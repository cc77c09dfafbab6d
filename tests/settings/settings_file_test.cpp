#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>
#include <vector>

#include "settings_test_support.h"
#include "tallymint/text.h"

namespace tallymint {
namespace {

TEST(SettingsPath, LiesBesideTheExecutableEndingInIni) {
  struct Case {
    QByteArray exe, extension, settings;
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
      // Names are bytes: those that are not UTF-8 stay as they are.
      {"/opt/d\xE9p\xF4t/tallymint", "", "/opt/d\xE9p\xF4t/tallymint.ini"},
      {"/opt/\xFF.\xFE/calc.\xE0\xB8", ".\xE0\xB8", "/opt/\xFF.\xFE/calc.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe.toStdString());
    EXPECT_EQ(ExecutableExtension(c.exe), c.extension);
    EXPECT_EQ(SettingsPathFor(c.exe, c.extension), c.settings);
  }
}

// With no file at all a fresh start charges the exchange's fees, which
// every trade pays.
TEST_F(SettingsFileTest, MissingFileGivesAFreshStartsTextsInOrderAndCreatesNothing) {
  const QString inMissingFolder = dir_.filePath("missing/tallymint.ini");
  for (const QString& path : {path_, inMissingFolder}) {
    std::vector<std::pair<Field, QString>> calls;
    SettingsFile(QFile::encodeName(path)).Load([&](Field field, const QString& text) {
      calls.emplace_back(field, text);
    });
    ASSERT_EQ(calls.size(), kAllFields.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].first, kAllFields[i]);
      EXPECT_EQ(calls[i].second, kFirstRun[i]);
    }
  }
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// A fresh start is a start without any field's text from a file: no file,
// or one without section "Data", which every save writes. A file whose
// "Data" lacks the fee's key was saved before the fee existed and keeps its
// results; a file that cannot be read is the user's all the same, and keeps
// the defaults that such a start always had.
TEST_F(SettingsFileTest, OnlyAStartWithoutAnyFieldsTextFromAFileChargesTheExchangesFees) {
  FieldTexts buyUnit = kDefaults;
  buyUnit[Index(Field::BuyUnit)] = "5";
  FieldTexts ownFee = kDefaults;
  ownFee[Index(Field::MarketFee)] = "0.01";
  const QByteArray brokenUtf16 =
      QByteArray("\xFF\xFE", 2) + QByteArray("[\0D\0a\0t\0a\0]\0\r\0\n\0\x00\xD8\r\0\n\0", 22);
  struct Case {
    const char* name;
    std::optional<QByteArray> file;  // nullopt: none
    FieldTexts loaded;
  };
  const Case cases[] = {
      {"no file", std::nullopt, kFirstRun},
      {"an empty file", "", kFirstRun},
      {"comments and other sections only", "; mine\n[Other]\nEditMarketFee=1\n", kFirstRun},
      {"the purchases alone", "[Purchases]\nUnit1=1\nUnit2=2\n", kFirstRun},
      {"section Data without keys", "[Data]\n", kDefaults},
      {"section Data without the fee", "[Data]\nEditBuyUnit=5\n", buyUnit},
      {"section Data with a fee of its own", "[data]\nEditMarketFee=0.01\n", ownFee},
      {"UTF-16 that cannot be read", brokenUtf16, kDefaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path_);
    if (c.file) WriteBytes(path_, *c.file);
    EXPECT_EQ(Load(path_), c.loaded);
  }

  // Something at the path that no load reads: a folder, a file too large.
  QFile::remove(path_);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("tallymint.ini"));
  EXPECT_EQ(Load(path_), kDefaults);
  ASSERT_TRUE(QDir(dir_.path()).rmdir("tallymint.ini"));
  WriteBytes(path_, "[Data]\n");
  ASSERT_EQ(::truncate(QFile::encodeName(path_).constData(), kLargestSettingsFile + 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(path_), kDefaults);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// An installed copy starts fresh only where neither the user's own copy nor
// the administrator's defaults exist; the administrator's file counts as a
// file, its texts winning.
TEST_F(SettingsFileTest, AnInstalledCopyStartsFreshOnlyWithoutTheAdministratorsFileToo) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("usr/bin"));
  const QString folder = dir_.filePath("usr/bin");
  const QString beside = folder + "/tallymint.ini";
  ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
  environment.Set("XDG_CONFIG_DIRS", QFile::encodeName(dir_.filePath("no-system-config")));
  const SettingsFile installed(QFile::encodeName(beside),
                               {QFile::encodeName(dir_.filePath("usr/"))});
  FieldTexts adminTexts = kDefaults;
  adminTexts[Index(Field::BuyUnit)] = "500";
  const std::pair<std::optional<QByteArray>, FieldTexts> cases[] = {
      {std::nullopt, kFirstRun},
      {"[Data]\nEditBuyUnit=500\n", adminTexts},
  };
  for (const auto& [adminFile, loaded] : cases) {
    SCOPED_TRACE(adminFile.value_or("no file").toStdString());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QFile::remove(beside);
    if (adminFile) WriteBytes(beside, *adminFile);
    // Root owns the folder when the tests run as root; no one else may write it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_EQ(Load(installed), loaded);
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Under a decimal comma the commands refuse "0.2", so a fresh start there
// failed at the first click; the defaults must be numbers that the
// commands read. A stored text stays as it was written.
TEST_F(SettingsFileTest, DefaultsAreWrittenWithTheCurrentDecimalSeparator) {
  WriteBytes(path_, "[Data]\nEditSellCom=0.157\n");
  const QString missing = dir_.filePath("missing.ini");
  const Separators saved = CurrentSeparators();
  struct Case {
    Separators separators;
    const char* commission;
    const char* fee;  // a fresh start's exchange fees
  };
  const Case cases[] = {
      {{U'.', U','}, "0.2", "0.007"},
      {{U',', U'.'}, "0,2", "0,007"},
      // Arabic, a separator of two UTF-8 bytes
      {{U'\u066B', U'\u066C'}, "0\u066B2", "0\u066B007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commission);
    SetSeparators(c.separators);
    const QString commission = QString::fromUtf8(c.commission);
    const QString fee = QString::fromUtf8(c.fee);
    FieldTexts fresh = kFirstRun;
    fresh[Index(Field::BuyCom)] = fresh[Index(Field::SellCom)] = commission;
    fresh[Index(Field::MarketFee)] = fee;
    EXPECT_EQ(Load(missing), fresh);
    EXPECT_EQ(ParseNumber(commission.toStdString()), Extended{2} / 10);
    EXPECT_EQ(ParseNumber(fee.toStdString()), Extended{7} / 1000);

    FieldTexts stored = kDefaults;
    stored[Index(Field::BuyCom)] = commission;
    stored[Index(Field::SellCom)] = "0.157";
    EXPECT_EQ(Load(path_), stored);
  }
  SetSeparators(saved);
}

TEST_F(SettingsFileTest, EveryFieldRoundTripsExactlyAndResavesTheSameBytes) {
  const FieldTexts texts = {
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
    FieldTexts stored = kOrdinary;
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
      "; written by hand",
      "[Other]",
      "EditBuyUnit=not this one",
      "[data]",
      "  # a note",
      "EditBuyUnit = 1000",
      "EditBuyTotal=10,021.40",
      "Extra=stays",
      "editsellprice=\"  12.50  \"",
      "",
      "[Tail]",
      "z = 1",
  };
  const std::vector<QByteArray> after = {
      "; written by hand",
      "[Other]",
      "EditBuyUnit=not this one",
      "[data]",
      "  # a note",
      "EditBuyUnit=1000",
      "EditBuyTotal=12,526.75",
      "Extra=stays",
      "EditSellPrice=13.25",
      "EditBuyPrice=12.5",
      "EditBuyCom=0.2",
      "EditBuyTax=7",
      "EditSellUnit=1000",
      "EditSellCom=0.157",
      "EditSellTax=7",
      "EditSellTotal=13,227.24",
      "EditProfit=700.49",
      "EditMinCom=50",
      "EditMarketFee=0.007",
      "",
      "[Tail]",
      "z = 1",
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    WriteBytes(path_, join(variant, before));
    FieldTexts expected = kDefaults;
    expected[Index(Field::BuyUnit)] = "1000";
    expected[Index(Field::BuyTotal)] = "10,021.40";
    expected[Index(Field::SellPrice)] = "  12.50  ";
    EXPECT_EQ(Load(path_), expected);

    Save(path_, kOrdinary);
    EXPECT_EQ(ReadBytes(path_), join(variant, after));
  }
}

// Every file saved before the fees existed holds the eleven keys alone: it
// loads as stored with no minimum and no exchange fees, and its next save
// keeps the eleven lines where they are and adds the two fees after them.
TEST_F(SettingsFileTest, FileWithoutTheFeesLoadsThemAsZeroAndGainsThemAfterTheElevenKeys) {
  QByteArray eleven = "[Data]\n";
  for (const Field field : kAllFields) {
    if (field == Field::MinCom || field == Field::MarketFee) continue;
    eleven += KeyOf(field).toLatin1() + '=' + kOrdinary[Index(field)].toUtf8() + '\n';
  }
  for (const Separators separators : {Separators{}, Separators{U',', U'.'}}) {
    ASSERT_TRUE(SetSeparators(separators));
    WriteBytes(path_, eleven);
    FieldTexts expected = kOrdinary;
    expected[Index(Field::MinCom)] = "0";
    expected[Index(Field::MarketFee)] = "0";
    EXPECT_EQ(Load(path_), expected);

    Save(path_, kOrdinary);
    EXPECT_EQ(ReadBytes(path_), eleven + "EditMinCom=50\nEditMarketFee=0.007\n");
  }
  SetSeparators({});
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

// A value longer than a field holds is cut where typing would stop: at a
// whole character. It was once cut after 2047 UTF-16 units, leaving a Thai
// letter without its marks, and the next save wrote it back so.
TEST_F(SettingsFileTest, LongValuesAreCutAtAWholeCharacterWithinTheFieldLimit) {
  const QString thai2047(2047, QChar(u'ก'));
  const QString emoji = QStringLiteral("😀");
  const QString kee = QStringLiteral("กี่");  // a letter and two marks, one character
  const std::pair<QString, QString> cases[] = {
      {thai2047, thai2047},
      {thai2047 + u'ข', thai2047},
      {QString(3000, QChar(u'ก')), thai2047},
      // Never half of a character beyond the Basic Multilingual Plane.
      {QString(2046, u'x') + emoji + "tail", QString(2046, u'x')},
      {kee.repeated(1000), kee.repeated(682)},
      {QString(2046, u'x') + QStringLiteral("e\u0301"), QString(2046, u'x')},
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
  EXPECT_EQ(Entries(dir_.path()), QStringList{"tallymint.ini"});
}

// Root passes every permission check, so these paths stop the save for
// anyone.
TEST_F(SettingsFileTest, PathThatCannotBeCreatedFailsTheSave) {
  WriteBytes(dir_.filePath("plain-file"), "not a folder");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
  for (const QString& path :
       {dir_.filePath("plain-file/tallymint.ini"), dir_.filePath("folder.ini")}) {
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

// Whatever its place in the value, a byte that is not part of valid UTF-8
// loads as U+FFFD: an incomplete sequence at the end is no exception.
TEST_F(SettingsFileTest, BytesThatAreNotUtf8LoadAsReplacementCharactersWhereverTheyStand) {
  const QString bad(QChar(0xFFFD));
  const std::pair<QByteArray, QString> cases[] = {
      {"\xE0\xB8", bad + bad},
      {"\xF0\x9F\x98", bad + bad + bad},
      {"12.5\xE0\xB8", "12.5" + bad + bad},
      {"\xFF"
       "12.5",
       bad + "12.5"},
      {"12\xC0\x80.5", "12" + bad + bad + ".5"},
      {"\"  a\xE0\xB8\"", "  a" + bad + bad},
      {"\xE0\xB8\x81\xE0\xB8", QString(u'ก') + bad + bad},
  };
  for (const auto& [stored, loaded] : cases) {
    SCOPED_TRACE(stored.toStdString());
    WriteBytes(path_, "[Data]\nEditBuyPrice=" + stored + "\n");
    EXPECT_EQ(Load(path_)[Index(Field::BuyPrice)], loaded);
  }
}

TEST_F(SettingsFileTest, ResavingAValueThatIsNotUtf8KeepsItsReplacementsAndEveryOtherLine) {
  const QByteArray other = "[Other]\nraw=\xE0\xB8\n";
  WriteBytes(path_, other + "[Data]\nEditBuyPrice=\xE0\xB8\n");
  Save(path_, Load(path_));
  const QByteArray bytes = ReadBytes(path_);
  EXPECT_TRUE(bytes.startsWith(other + "[Data]\nEditBuyPrice=\xEF\xBF\xBD\xEF\xBF\xBD\n"))
      << bytes.toStdString();
}

TEST_F(SettingsFileTest, ALoneCarriageReturnEndsALineAndEndsTheLinesAdded) {
  WriteBytes(path_, "; old style\r[Data]\rEditBuyUnit=5\rEditSellUnit = 6\r[Tail]\rz=1");
  FieldTexts expected = kDefaults;
  expected[Index(Field::BuyUnit)] = "5";
  expected[Index(Field::SellUnit)] = "6";
  EXPECT_EQ(Load(path_), expected);

  Save(path_, kOrdinary);
  QByteArray data;
  for (const Field field : kAllFields) {
    if (field != Field::BuyUnit && field != Field::SellUnit)
      data += KeyOf(field).toLatin1() + '=' + kOrdinary[Index(field)].toUtf8() + '\r';
  }
  EXPECT_EQ(ReadBytes(path_),
            "; old style\r[Data]\rEditBuyUnit=1000\rEditSellUnit=1000\r" + data + "[Tail]\rz=1");
  EXPECT_EQ(Load(path_), kOrdinary);
}

// A file that a Windows editor saved as UTF-16, with its byte-order mark,
// was once read as holding nothing, and a save then added a UTF-8 section
// with lone CR line ends: half one encoding, half the other. It is read,
// and saved in its own encoding; one that holds no valid UTF-16 to save
// back exactly is left as it was, and the save says why.
TEST_F(SettingsFileTest, AUtf16FileIsReadAndSavedInItsOwnEncodingOrLeftAsItWas) {
  const QString text = QString::fromUtf8("[Keep]\r\nk=\xE0\xB8\x84\r\n[Data]\r\nEditBuyUnit=5\r\n");
  for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    SCOPED_TRACE(QStringConverter::nameForEncoding(encoding));
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    WriteBytes(path_, encoder.encode(text));
    EXPECT_EQ(Load(path_)[Index(Field::BuyUnit)], "5");

    Save(path_, kOrdinary);
    const QByteArray bytes = ReadBytes(path_);
    QStringEncoder bomOnly(encoding, QStringConverter::Flag::WriteBom);
    EXPECT_TRUE(bytes.startsWith(QByteArray(bomOnly.encode(u"["))));
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString saved = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(saved.startsWith(text.chopped(3))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QRegularExpression("\r(?!\n)|(?<!\r)\n")));
    EXPECT_EQ(Load(path_), kOrdinary);
  }

  // A lone surrogate: no UTF-16 that decodes and encodes back to itself.
  const QByteArray broken =
      QByteArray("\xFF\xFE", 2) + QByteArray("[\0D\0a\0t\0a\0]\0\r\0\n\0\x00\xD8\r\0\n\0", 22);
  WriteBytes(path_, broken);
  testing::internal::CaptureStderr();
  const auto failure = SaveFailure(path_, kOrdinary);
  const std::string errors = testing::internal::GetCapturedStderr();
  ExpectWriteFailure(failure, path_);
  EXPECT_EQ(ReadBytes(path_), broken);
  EXPECT_EQ(errors, "tallymint: " + QFile::encodeName(path_).toStdString() +
                        ": UTF-16 that does not convert back exactly; left as it was\n");
}

// Qt's own file names are text; the settings file is opened by the bytes
// the system gave, so a folder named in another encoding still works.
TEST_F(SettingsFileTest, PathThatIsNotUtf8IsWrittenAndReadByItsOwnBytes) {
  const NativeFolder notUtf8(dir_.path(), "d\xE9p\xF4t");
  ASSERT_TRUE(notUtf8.IsMade());
  const QByteArray& folder = notUtf8.Path();
  const QByteArray path = folder + "/tallymint.ini";
  SettingsFile(path).Save([](Field field) { return kOrdinary[Index(field)]; });
  ASSERT_TRUE(LinkStatusOf(path).has_value());
  EXPECT_EQ(Load(SettingsFile(path)), kOrdinary);

  // The message shows what it cannot decode as U+FFFD.
  const QByteArray blocked = folder + "/\xFF";
  ASSERT_EQ(::mkdir(blocked.constData(), 0755), 0);
  const QByteArray inFolder = blocked + "/tallymint.ini";
  ASSERT_EQ(::mkdir(inFolder.constData(), 0755), 0);
  const auto failure = SaveFailure(SettingsFile(inFolder), kOrdinary);
  ExpectWriteFailure(failure, inFolder);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->Message().find("/\xEF\xBF\xBD/tallymint.ini"), std::string::npos);
}

// A relative path would put the settings wherever the program happened to
// be started from.
TEST_F(SettingsFileTest, RelativePathLoadsTheDefaultsAndFailsToSave) {
  WriteBytes(path_, "[Data]\nEditBuyUnit=5\n");
  const CurrentFolder inTheFolder(dir_.path());
  for (const QByteArray& relative :
       {QByteArray("tallymint.ini"), QByteArray(".ini"), QByteArray("")}) {
    SCOPED_TRACE(relative.toStdString());
    EXPECT_EQ(Load(SettingsFile(relative)), kDefaults);
    ExpectWriteFailure(SaveFailure(SettingsFile(relative), kOrdinary), relative);
  }
  EXPECT_EQ(Entries(dir_.path()), QStringList{"tallymint.ini"});
  EXPECT_EQ(ReadBytes(path_), "[Data]\nEditBuyUnit=5\n");
}

}  // namespace
}  // namespace tallymint
