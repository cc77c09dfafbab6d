// Section "Purchases": a holding's record of purchases, sales, dividends,
// rights and free shares, kept as typed beside section "Data", rewritten line
// by line where it stands, and gone without a trace when the holding is back
// to one purchase.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "settings_test_support.h"

namespace tallymint {

namespace {

PurchasesSection LoadPurchases(const QString& path, FieldTexts* texts = nullptr) {
  PurchasesSection section{{{"stale", "stale", true, RowKind::Free}}, "stale", "stale", "stale"};
  FieldTexts loaded;
  SettingsFile(QFile::encodeName(path))
      .Load([&](Field field, const QString& text) { loaded[Index(field)] = text; }, section);
  if (texts) *texts = loaded;
  return section;
}

void SaveWith(const QString& path, const FieldTexts& texts, const PurchasesSection& section) {
  SettingsFile(QFile::encodeName(path))
      .Save([&](Field field) { return texts[Index(field)]; }, section);
}

QByteArray DataSection(const FieldTexts& texts) {
  QByteArray lines = "[Data]\n";
  for (const Field field : kAllFields)
    lines += KeyOf(field).toLatin1() + '=' + texts[Index(field)].toUtf8() + '\n';
  return lines;
}

// Texts as a user may type them: blanks, quotes, nothing, Thai digits and
// words, a decimal comma.
const PurchasesSection kOddThree = {
    {{"  100 ", "\"9.50\"", false}, {"", "๙,๕๐", true}, {"สองร้อย", "", false}},
    " 19,00",
    "ถัว \"22\""};

TEST_F(SettingsFileTest, PurchasesRoundTripExactlyAsTypedInTheirOwnSection) {
  SaveWith(path_, kOrdinary, kOddThree);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "Unit1=\"  100 \"\n"
                                  "Price1=\"\\\"9.50\\\"\"\n"
                                  "Unit2=\n"
                                  "Price2=๙,๕๐\n"
                                  "SameDay2=1\n"
                                  "Unit3=สองร้อย\n"
                                  "Price3=\n"
                                  "SameDay3=0\n"
                                  "NextPrice=\" 19,00\"\n"
                                  "TargetAverage=ถัว \"22\"\n");
  FieldTexts texts;
  EXPECT_EQ(LoadPurchases(path_, &texts), kOddThree);
  EXPECT_EQ(texts, kOrdinary);

  const QByteArray first = ReadBytes(path_);
  SaveWith(path_, kOrdinary, LoadPurchases(path_));
  EXPECT_EQ(ReadBytes(path_), first);
}

// The position back to one purchase leaves the file as a save that never
// knew of several would have, whatever the file looked like before.
TEST_F(SettingsFileTest, BackToOnePurchaseTheFileIsByteForByteWhatItWouldBeWithoutThem) {
  struct Case {
    const char* name;
    std::optional<QByteArray> start;  // nullopt: no file yet
  };
  const Case cases[] = {
      {"no file", std::nullopt},
      {"every key", DataSection(kDefaults)},
      {"every key, no final line break", DataSection(kDefaults).chopped(1)},
      {"comments, other sections, CR LF and a byte-order mark",
       "\xEF\xBB\xBF; mine\r\n[Data]\r\nEditBuyUnit=5\r\n\r\n[Tail]\r\nz=1\r\n"},
      {"a lone CR and no final line break", "; old\r[Data]\rEditBuyUnit=5\r[Tail]\rz=1"},
      {"only a comment, no final line break", "; nothing else"},
      {"a section of the user's own notes", "[Purchases]\n; mine\n[Data]\nEditBuyUnit=5\n"},
  };
  const PurchasesSection backToOne[] = {
      {}, ListOf({{"100", "10", false}}), ListOf({{"100", "10", true}})};
  const PurchasesSection onlyInputs = {{}, "19", "22", "10"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reset = [&] {
      QFile::remove(path_);
      if (c.start) WriteBytes(path_, *c.start);
    };
    reset();
    Save(path_, kOrdinary);
    const QByteArray today = ReadBytes(path_);

    for (const PurchasesSection& one : backToOne) {
      reset();
      SaveWith(path_, kOrdinary, kOddThree);
      ASSERT_NE(ReadBytes(path_), today);
      SaveWith(path_, kOrdinary, onlyInputs);
      EXPECT_EQ(LoadPurchases(path_), onlyInputs);
      SaveWith(path_, kOrdinary, one);
      EXPECT_EQ(ReadBytes(path_), today);
      EXPECT_EQ(LoadPurchases(path_), PurchasesSection{});
    }
    // A save that knows nothing of several purchases clears them too.
    reset();
    SaveWith(path_, kOrdinary, kOddThree);
    Save(path_, kOrdinary);
    EXPECT_EQ(ReadBytes(path_), today);
  }
}

// A shorter list takes the rows beyond it along, with every line of theirs,
// and the inputs left empty. The rows kept are rewritten where they stand:
// the user's own keys and comments in the section, a repeated key of a row
// that stays and other sections keep their places and bytes.
TEST_F(SettingsFileTest, ASaveHoldsExactlyTheListAndKeepsEveryLineOfTheUsersOwn) {
  const QByteArray before = DataSection(kOrdinary) +
                            "[Purchases]\n"
                            "; bought on the dips\n"
                            "Unit1=1\n"
                            "Broker = KS\n"
                            "price1=2\n"
                            "Unit2=3\n"
                            "Price2=4\n"
                            "SameDay2=1\n"
                            "Unit3=5\n"
                            "Price3=6\n"
                            "SameDay3=0\n"
                            "UNIT2=repeated\n"
                            "Unit01=not a purchase\n"
                            "SameDay1=not a purchase either\n"
                            "NextPrice=7\n"
                            "TargetAverage=8\n"
                            "nextprice=repeated\n"
                            "\n"
                            "[Other]\n"
                            "Unit4=another section's\n";
  WriteBytes(path_, before);
  const PurchasesSection two = {{{"a", "b", false}, {"c", "d", false}}, "", "9"};
  SaveWith(path_, kOrdinary, two);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "; bought on the dips\n"
                                  "Unit1=a\n"
                                  "Broker = KS\n"
                                  "Price1=b\n"
                                  "Unit2=c\n"
                                  "Price2=d\n"
                                  "SameDay2=0\n"
                                  "UNIT2=repeated\n"
                                  "Unit01=not a purchase\n"
                                  "SameDay1=not a purchase either\n"
                                  "TargetAverage=9\n"
                                  "\n"
                                  "[Other]\n"
                                  "Unit4=another section's\n");
  EXPECT_EQ(LoadPurchases(path_), two);

  // Back to one: the section stays for the user's lines alone.
  SaveWith(path_, kOrdinary, {});
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "; bought on the dips\n"
                                  "Broker = KS\n"
                                  "Unit01=not a purchase\n"
                                  "SameDay1=not a purchase either\n"
                                  "\n"
                                  "[Other]\n"
                                  "Unit4=another section's\n");
  EXPECT_EQ(LoadPurchases(path_), PurchasesSection{});
}

// Every numbered row loads, in the order of its number: a gap, a row without
// its Unit key or a number of any length no longer ends the list.
TEST_F(SettingsFileTest, EveryNumberedRowLoadsInTheOrderOfItsNumber) {
  struct Case {
    const char* name;
    QByteArray file;
    PurchasesSection loaded;
  };
  const Case cases[] = {
      {"no section", "[Data]\nEditBuyUnit=5\n", {}},
      {"no file content", "", {}},
      {"a section of notes", "[Purchases]\n; none yet\n", {}},
      {"one purchase", "[Purchases]\nUnit1=100\nPrice1=10\n", ListOf({{"100", "10", false}})},
      {"no Unit1", "[Purchases]\nPrice1=10\nUnit2=100\nPrice2=9\n",
       ListOf({{"", "10", false}, {"100", "9", false}})},
      {"a gap", "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nUnit4=7\nPrice4=8\nSameDay4=1\n",
       ListOf({{"1", "2", false}, {"3", "", false}, {"7", "8", true}})},
      {"any order and letter case, blanks and quotes",
       "[purchases]\nPRICE2 = \" 9 \"\nunit2=200\n  Unit1 =  100  \nprice1=10\n",
       ListOf({{"100", "10", false}, {"200", " 9 ", false}})},
      {"numbers in no order", "[Purchases]\nUnit10=b\nUnit9=a\nPrice10=2\n",
       ListOf({{"a", "", false}, {"b", "2", false}})},
      {"the first of a repeated key", "[Purchases]\nUnit1=first\nUnit1=second\nPrice1=1\n",
       ListOf({{"first", "1", false}})},
      {"only the first section of the name", "[Purchases]\nUnit1=1\n[Data]\n[Purchases]\nUnit2=2\n",
       ListOf({{"1", "", false}})},
      {"numbers written otherwise are no keys of the list",
       "[Purchases]\nUnit01=1\nUnit+1=1\nUnit=1\nUnit1x=1\nSameDay1=1\n",
       {}},
      {"a SameDay alone is a row of its own", "[Purchases]\nUnit1=1\nSameDay3=1\n",
       ListOf({{"1", "", false}, {"", "", true}})},
      {"the inputs alone",
       "[Purchases]\nNextPrice=19\ntargetaverage = 22,5\nDIVIDENDTAX=10\n",
       {{}, "19", "22,5", "10"}},
      {"numbers longer than any integer, ordered by value",
       "[Purchases]\nUnit1=1\nUnit100000000000000000000=4\nUnit99999999999999999999=3\n"
       "Unit123=2\n",
       ListOf({{"1", "", false}, {"2", "", false}, {"3", "", false}, {"4", "", false}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.file);
    EXPECT_EQ(LoadPurchases(path_), c.loaded);
  }
}

// A file edited by hand loses nothing at a start and a close: rows after a
// gap, a repeated line and a row of a very large number were once deleted,
// as the list ended where the reading stopped. A line that reads as what
// the window holds stays as the user wrote it.
TEST_F(SettingsFileTest, AStartAndACloseLeaveAHandEditedSectionByteForByte) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"a gap",
       "Unit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nSameDay2=0\nUnit4=7\nPrice4=8\nSameDay4=1\n"},
      {"a repeated line", "Unit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nSameDay2=0\nUnit2=second\n"},
      {"a very large number",
       "Unit1=1\nPrice1=2\nUnit99999999999999999999=3\nPrice99999999999999999999=4\n"
       "SameDay99999999999999999999=1\n"},
      {"numbers in no order", "Unit2=3\nPrice2=4\nSameDay2=1\nUnit1=1\nPrice1=2\n"},
      {"blanks, quotes and letter case", "unit1 = 1\nPRICE1=\"2\"\nUnit2=3\nPrice2= 4\n"},
      {"comments and keys of the user's own among the rows",
       "Unit1=1\n; payday\nPrice1=2\nBroker=KS\nUnit2=3\nPrice2=4\nSameDay2=1\nNextPrice=5\n"},
      {"no final line break", "Unit1=1\nPrice1=2\nUnit3=3\nPrice3=4"},
  };
  for (const auto& [name, purchases] : cases) {
    SCOPED_TRACE(name);
    const QByteArray file = DataSection(kOrdinary) + "[Purchases]\n" + purchases;
    WriteBytes(path_, file);
    const PurchasesSection loaded = LoadPurchases(path_);
    EXPECT_GE(loaded.rows.size(), 2);
    SaveWith(path_, kOrdinary, loaded);
    EXPECT_EQ(ReadBytes(path_), file);
    EXPECT_EQ(LoadPurchases(path_), loaded);
  }
}

// The rows a save keeps are rewritten in their own lines, so a comment
// above a row stays above it; a comment once went after the whole list.
// New rows go after the last row, before the inputs.
TEST_F(SettingsFileTest, ALineOfTheUsersOwnKeepsItsPlaceBesideItsRow) {
  const QByteArray start = DataSection(kOrdinary) +
                           "[Purchases]\n"
                           "Unit1=1000\n"
                           "Price1=10.00\n"
                           "; payday\n"
                           "Unit2=500\n"
                           "Price2=9.50\n"
                           "SameDay2=0\n"
                           "NextPrice=9\n";
  WriteBytes(path_, start);
  PurchasesSection section = LoadPurchases(path_);
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), start);

  section.rows[1].price = "9.25";
  section.rows.append({"200", "9.00", true});
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "Unit1=1000\n"
                                  "Price1=10.00\n"
                                  "; payday\n"
                                  "Unit2=500\n"
                                  "Price2=9.25\n"
                                  "SameDay2=0\n"
                                  "Unit3=200\n"
                                  "Price3=9.00\n"
                                  "SameDay3=1\n"
                                  "NextPrice=9\n");
  EXPECT_EQ(LoadPurchases(path_), section);

  section.rows.removeLast();
  section.nextPrice.clear();
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "Unit1=1000\n"
                                  "Price1=10.00\n"
                                  "; payday\n"
                                  "Unit2=500\n"
                                  "Price2=9.25\n"
                                  "SameDay2=0\n");
}

// Lines added beside others take the text's own line ending, and land
// beside the row they belong to even where the next line is rewritten; a
// text without a final line ending still has none.
TEST_F(SettingsFileTest, LinesAddedAmongTheRowsLandBesideTheirRowWithTheTextsLineEnding) {
  struct Case {
    const char* name;
    QByteArray before;  // "|" stands for the line ending
    QByteArray after;
  };
  const Case cases[] = {
      {"a row added, a key added before a rewritten line",
       "Unit1=1|Price1=2|Unit2=3|Price2=4|Unit3=5|Price3=6|",
       "Unit1=10|Price1=2|Unit2=3|Price2=4|SameDay2=1|Unit3=50|Price3=6|"
       "Unit4=7|Price4=8|SameDay4=0|NextPrice=9|"},
      {"no final line ending", "Unit1=1|Price1=2|Unit2=3|Price2=4|Unit3=5|Price3=6",
       "Unit1=10|Price1=2|Unit2=3|Price2=4|SameDay2=1|Unit3=50|Price3=6|"
       "Unit4=7|Price4=8|SameDay4=0|NextPrice=9"},
      {"rows in no order", "Unit2=3|Price2=4|Unit1=1|Price1=2|Unit3=5|Price3=6|",
       "Unit2=3|Price2=4|SameDay2=1|Unit1=10|Price1=2|Unit3=50|Price3=6|"
       "Unit4=7|Price4=8|SameDay4=0|NextPrice=9|"},
      {"rows before the inputs", "NextPrice=9|; mine|",
       "Unit1=10|Price1=2|Unit2=3|Price2=4|SameDay2=1|Unit3=50|Price3=6|SameDay3=0|"
       "Unit4=7|Price4=8|SameDay4=0|NextPrice=9|; mine|"},
  };
  const PurchasesSection section = {
      {{"10", "2", false}, {"3", "4", true}, {"50", "6", false}, {"7", "8", false}}, "9", "", ""};
  for (const QByteArray newline : {"\n", "\r\n", "\r"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (" " + newline.toPercentEncoding()).toStdString());
      const auto text = [&](const QByteArray& lines) {
        return QByteArray(lines).replace('|', newline);
      };
      const QByteArray data = text("[Data]|EditBuyUnit=1000|[Purchases]|");
      WriteBytes(path_, data + text(c.before));
      SaveWith(path_, Filled("1000"), section);
      const QByteArray saved = ReadBytes(path_);
      EXPECT_EQ(saved.sliced(saved.indexOf("[Purchases]")).toStdString(),
                text("[Purchases]|" + c.after).toStdString());
      EXPECT_EQ(LoadPurchases(path_), section);
    }
  }
}

// SameDay<k> absent means another day. A file that leaves it out is saved
// without it, so a save never grows a file that the user kept short; a file
// that states it keeps stating it, and a row the file does not hold yet is
// written in full, as a new list is.
TEST_F(SettingsFileTest, AKeyThatOnlyRestatesItsAbsenceIsWrittenOnlyWhereTheFileHasIt) {
  const QByteArray rows = "Unit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nUnit3=5\nPrice3=6\nSameDay3=0\n";
  WriteBytes(path_, DataSection(kOrdinary) + "[Purchases]\n" + rows);
  PurchasesSection section = LoadPurchases(path_);
  ASSERT_EQ(section, ListOf({{"1", "2", false}, {"3", "4", false}, {"5", "6", false}}));
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) + "[Purchases]\n" + rows);

  section.rows[1].sameDay = section.rows[2].sameDay = true;
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_),
            DataSection(kOrdinary) +
                "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nSameDay2=1\nUnit3=5\nPrice3=6\n"
                "SameDay3=1\n");

  section.rows[1].sameDay = section.rows[2].sameDay = false;
  section.rows.append({"7", "8", false});
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_),
            DataSection(kOrdinary) +
                "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nSameDay2=0\nUnit3=5\nPrice3=6\n"
                "SameDay3=0\nUnit4=7\nPrice4=8\nSameDay4=0\n");
  EXPECT_EQ(LoadPurchases(path_), section);
}

// The list of as many purchases as the largest file holds, each on a day of
// its own and written without SameDay<k>: 400,000 of them, 12.4 MiB.
QByteArray LongListFile(PurchasesSection& list) {
  constexpr int kPurchases = 400000;
  QByteArray bytes = DataSection(kOrdinary) + "[Purchases]\n";
  bytes.reserve(13 << 20);
  list.rows.reserve(kPurchases);
  for (int k = 1; k <= kPurchases; ++k) {
    const QByteArray number = QByteArray::number(k);
    const QByteArray quantity = QByteArray::number(100 + k % 7 * 100);
    const QByteArray price = QByteArray::number(24 - k % 13) + ".50";
    bytes += "Unit" + number + '=' + quantity + "\nPrice" + number + '=' + price + '\n';
    list.rows.append({QString::fromLatin1(quantity), QString::fromLatin1(price), false});
  }
  return bytes;
}

// Such a file loaded, and each save added SameDay<k>=0 to every purchase,
// past the largest size: refused, every time. Moved away as the message
// said, the next save was refused again, over a file no longer there, and
// the window could only be killed.
TEST_F(SettingsFileTest, TheLongestListThatLoadsIsSavedAndAfterARefusalMovingTheFileAwayHelps) {
  PurchasesSection list;
  const QByteArray file = LongListFile(list);
  WriteBytes(path_, file);
  PurchasesSection loaded = LoadPurchases(path_);
  ASSERT_EQ(loaded, list);
  EXPECT_NO_THROW(SaveWith(path_, kOrdinary, loaded));
  EXPECT_EQ(ReadBytes(path_), file);

  // Filled to just below the largest size, a few more rows take it past.
  const qsizetype room = 64;
  QByteArray full = file;
  const QByteArray comment = "; " + QByteArray(77, 'x') + '\n';
  while (full.size() + comment.size() <= kLargestSettingsFile - room) full += comment;
  full += "; " + QByteArray(kLargestSettingsFile - room - full.size() - 3, 'x') + '\n';
  WriteBytes(path_, full);
  for (int k = 0; k < 4; ++k) loaded.rows.append({"100", "9.50", false});
  EXPECT_THROW(SaveWith(path_, kOrdinary, loaded), ESettingsTooLarge);
  EXPECT_EQ(ReadBytes(path_), full);

  ASSERT_TRUE(QFile::rename(path_, path_ + ".moved"));
  EXPECT_NO_THROW(SaveWith(path_, kOrdinary, loaded));
  EXPECT_EQ(LoadPurchases(path_), loaded);
}

// Only "1" is the same day, as the save writes it; anything else, missing
// or written by hand, is another day. The first purchase has none before it.
TEST_F(SettingsFileTest, SameDayHoldsOnlyForTheTextOne) {
  const std::pair<QByteArray, bool> cases[] = {
      {"SameDay2=1", true},    {"SameDay2 =  1 ", true},   {"SameDay2=\"1\"", true},
      {"sameday2=1", true},    {"SameDay2=0", false},      {"SameDay2=", false},
      {"SameDay2=01", false},  {"SameDay2=true", false},   {"SameDay2=yes", false},
      {"SameDay2=1.0", false}, {"SameDay2=\" 1\"", false}, {"", false},
  };
  for (const auto& [line, sameDay] : cases) {
    SCOPED_TRACE(line.toStdString());
    WriteBytes(path_, "[Purchases]\nUnit1=1\nSameDay1=1\nUnit2=2\n" + line + "\n");
    const PurchasesSection loaded = LoadPurchases(path_);
    ASSERT_EQ(loaded.rows.size(), 2);
    EXPECT_FALSE(loaded.rows[0].sameDay);
    EXPECT_EQ(loaded.rows[1].sameDay, sameDay);
  }
}

TEST_F(SettingsFileTest, AUtf16FileKeepsItsEncodingWithPurchasesAndWithoutThem) {
  const QString text = QString::fromUtf8("[Keep]\r\nk=\xE0\xB8\x84\r\n[Data]\r\nEditBuyUnit=5\r\n");
  for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    SCOPED_TRACE(QStringConverter::nameForEncoding(encoding));
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    const QByteArray start = encoder.encode(text);
    WriteBytes(path_, start);
    Save(path_, kOrdinary);
    const QByteArray today = ReadBytes(path_);

    WriteBytes(path_, start);
    SaveWith(path_, kOrdinary, kOddThree);
    const QByteArray bytes = ReadBytes(path_);
    EXPECT_TRUE(bytes.startsWith(start.first(2)));  // the byte-order mark
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString saved = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(saved.startsWith(text.chopped(3)));
    EXPECT_TRUE(saved.contains("\r\n[Purchases]\r\nUnit1=\"  100 \"\r\n")) << saved.toStdString();
    EXPECT_EQ(LoadPurchases(path_), kOddThree);

    SaveWith(path_, kOrdinary, {});
    EXPECT_EQ(ReadBytes(path_), today);
  }
}

TEST_F(SettingsFileTest, AThousandPurchasesRoundTripAndAShorterListLeavesNoneBehind) {
  PurchasesSection many;
  for (int k = 1; k <= 1000; ++k)
    many.rows.push_back({QString::number(k * 100), QString::number(k) + ",25", k % 3 == 0});
  many.nextPrice = "19";
  SaveWith(path_, kOrdinary, many);
  EXPECT_EQ(LoadPurchases(path_), many);

  PurchasesSection fewer = many;
  fewer.rows.removeLast();
  SaveWith(path_, kOrdinary, fewer);
  EXPECT_EQ(LoadPurchases(path_), fewer);
  const QByteArray bytes = ReadBytes(path_);
  EXPECT_TRUE(bytes.contains("\nSameDay999=1\n"));
  EXPECT_FALSE(bytes.contains("1000="));
}

// Each kind of row holds the keys that say something of it: a dividend its
// price (baht per share) and no quantity, free shares their quantity and no
// price. Kind<k> is written for every row that is not a purchase, and
// DividendTax whenever it is typed.
TEST_F(SettingsFileTest, EveryKindOfRowIsWrittenWithTheKeysThatHoldSomethingOfIt) {
  const PurchasesSection record = {{{"1000", "10.00", false, RowKind::Buy},
                                    {"400", "12.00", false, RowKind::Sell},
                                    {"", "0.50", false, RowKind::Dividend},
                                    {"200", "8.00", true, RowKind::Rights},
                                    {"60", "", false, RowKind::Free}},
                                   "",
                                   "",
                                   "10"};
  SaveWith(path_, kOrdinary, record);
  EXPECT_EQ(ReadBytes(path_), DataSection(kOrdinary) +
                                  "[Purchases]\n"
                                  "Unit1=1000\n"
                                  "Price1=10.00\n"
                                  "Unit2=400\n"
                                  "Price2=12.00\n"
                                  "SameDay2=0\n"
                                  "Kind2=sell\n"
                                  "Price3=0.50\n"
                                  "SameDay3=0\n"
                                  "Kind3=dividend\n"
                                  "Unit4=200\n"
                                  "Price4=8.00\n"
                                  "SameDay4=1\n"
                                  "Kind4=rights\n"
                                  "Unit5=60\n"
                                  "SameDay5=0\n"
                                  "Kind5=free\n"
                                  "DividendTax=10\n");
  EXPECT_EQ(LoadPurchases(path_), record);

  // A text the kind has no use for is not written, and loads empty.
  PurchasesSection typed = record;
  typed.rows[2].quantity = "1000";
  typed.rows[4].price = "1";
  SaveWith(path_, kOrdinary, typed);
  EXPECT_EQ(LoadPurchases(path_), record);
}

// One purchase is section "Data"'s buy side; one row of any other kind is a
// record of its own.
TEST_F(SettingsFileTest, ASingleRowIsWrittenUnlessItIsAPurchase) {
  Save(path_, kOrdinary);
  const QByteArray withoutRows = ReadBytes(path_);
  struct Case {
    HoldingRowTexts row;
    QByteArray section;  // "" for none
  };
  const Case cases[] = {
      {{"100", "12", false, RowKind::Buy}, ""},
      {{"100", "12", false, RowKind::Sell}, "[Purchases]\nUnit1=100\nPrice1=12\nKind1=sell\n"},
      {{"", "0.5", false, RowKind::Dividend}, "[Purchases]\nPrice1=0.5\nKind1=dividend\n"},
      {{"100", "5", false, RowKind::Rights}, "[Purchases]\nUnit1=100\nPrice1=5\nKind1=rights\n"},
      {{"10", "", false, RowKind::Free}, "[Purchases]\nUnit1=10\nKind1=free\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.toStdString());
    WriteBytes(path_, withoutRows);
    SaveWith(path_, kOrdinary, ListOf({c.row}));
    EXPECT_EQ(ReadBytes(path_), withoutRows + c.section);
    EXPECT_EQ(LoadPurchases(path_), c.section.isEmpty() ? PurchasesSection{} : ListOf({c.row}));
  }
}

// A kind reads in any letter case. One that this version does not know is
// read as a purchase, the safe reading for the figures of a list that the
// user can see and correct; its line stays as written until the row's kind
// is changed in the window, so that nothing the user wrote is lost.
TEST_F(SettingsFileTest, AKindReadsInAnyLetterCaseAndAnUnknownOneAsAPurchaseWhoseLineStays) {
  const std::pair<QByteArray, RowKind> cases[] = {
      {"sell", RowKind::Sell},
      {"SELL", RowKind::Sell},
      {" Dividend ", RowKind::Dividend},
      {"\"rights\"", RowKind::Rights},
      {"free", RowKind::Free},
      {"buy", RowKind::Buy},
      {"", RowKind::Buy},
      {"split", RowKind::Buy},
      {"sale", RowKind::Buy},
  };
  for (const auto& [value, kind] : cases) {
    SCOPED_TRACE(value.toStdString());
    const QByteArray file = DataSection(kOrdinary) +
                            "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nKind2=" + value +
                            "\n";
    WriteBytes(path_, file);
    HoldingRowTexts second = {"3", "4", false, kind};
    if (kind == RowKind::Dividend) second.quantity.clear();
    if (kind == RowKind::Free) second.price.clear();
    PurchasesSection loaded = LoadPurchases(path_);
    EXPECT_EQ(loaded, ListOf({{"1", "2", false}, second}));
    SaveWith(path_, kOrdinary, loaded);
    EXPECT_EQ(ReadBytes(path_), file);
  }

  PurchasesSection unknown = LoadPurchases(path_);
  unknown.rows[1].kind = RowKind::Sell;
  SaveWith(path_, kOrdinary, unknown);
  EXPECT_EQ(
      ReadBytes(path_),
      DataSection(kOrdinary) + "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nPrice2=4\nKind2=sell\n");
}

// A row whose kind changes keeps its lines where they stand: its new keys
// follow its last line, and a key that holds nothing of the new kind stays
// as it was, unread.
TEST_F(SettingsFileTest, ARowWhoseKindChangesIsRewrittenWhereItStands) {
  const QByteArray head = DataSection(kOrdinary) + "[Purchases]\nUnit1=1000\nPrice1=10\n";
  WriteBytes(path_, head + "Unit2=500\nPrice2=9\n; note\n");
  PurchasesSection section = LoadPurchases(path_);
  section.rows[1] = {"", "0.40", false, RowKind::Dividend};
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), head + "Unit2=500\nPrice2=0.40\nKind2=dividend\n; note\n");
  EXPECT_EQ(LoadPurchases(path_), section);

  section.rows[1] = {"500", "9", true, RowKind::Buy};
  SaveWith(path_, kOrdinary, section);
  EXPECT_EQ(ReadBytes(path_), head + "Unit2=500\nPrice2=9\nKind2=buy\nSameDay2=1\n; note\n");
  EXPECT_EQ(LoadPurchases(path_), section);
}

}  // namespace
}  // namespace tallymint
