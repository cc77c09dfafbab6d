// Section "Purchases": a position bought in several purchases, kept as typed
// beside section "Data", and gone without a trace when the position is back
// to one purchase.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "settings_test_support.h"

namespace tallymint {

namespace {

PurchasesSection LoadPurchases(const QString& path, FieldTexts* texts = nullptr) {
  PurchasesSection section{{{"stale", "stale", true}}, "stale", "stale"};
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
  const PurchasesSection onlyInputs = {{}, "19", "22"};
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

// A shorter list takes the purchases beyond it along, and the inputs left
// empty; the user's own keys and comments in the section, a repeated key of
// ours and other sections are no business of the list.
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
                                  "Price1=b\n"
                                  "Unit2=c\n"
                                  "Price2=d\n"
                                  "SameDay2=0\n"
                                  "TargetAverage=9\n"
                                  "Broker = KS\n"
                                  "Unit01=not a purchase\n"
                                  "SameDay1=not a purchase either\n"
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

TEST_F(SettingsFileTest, PurchasesLoadAsHandWrittenUpToTheFirstMissingUnit) {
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
      {"no first purchase", "[Purchases]\nPrice1=10\nUnit2=100\nPrice2=9\n", {}},
      {"a gap ends the list", "[Purchases]\nUnit1=1\nPrice1=2\nUnit2=3\nUnit4=7\nPrice4=8\n",
       ListOf({{"1", "2", false}, {"3", "", false}})},
      {"any order and letter case, blanks and quotes",
       "[purchases]\nPRICE2 = \" 9 \"\nunit2=200\n  Unit1 =  100  \nprice1=10\n",
       ListOf({{"100", "10", false}, {"200", " 9 ", false}})},
      {"the first of a repeated key", "[Purchases]\nUnit1=first\nUnit1=second\nPrice1=1\n",
       ListOf({{"first", "1", false}})},
      {"only the first section of the name", "[Purchases]\nUnit1=1\n[Data]\n[Purchases]\nUnit2=2\n",
       ListOf({{"1", "", false}})},
      {"numbers written otherwise are no keys of the list",
       "[Purchases]\nUnit01=1\nUnit+1=1\nUnit=1\nUnit1x=1\n",
       {}},
      {"the inputs alone", "[Purchases]\nNextPrice=19\ntargetaverage = 22,5\n", {{}, "19", "22,5"}},
      {"a number too long for any list", "[Purchases]\nUnit1=1\nUnit99999999999999999999=2\n",
       ListOf({{"1", "", false}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.file);
    EXPECT_EQ(LoadPurchases(path_), c.loaded);
  }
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

}  // namespace
}  // namespace tallymint
