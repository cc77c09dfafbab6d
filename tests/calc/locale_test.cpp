// The conversions never consult the C library's locale: under a locale with
// a comma decimal point the engine gives the same texts and values.
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test.h"
#include "memory_fields.h"
#include "tallymint/calc.h"

namespace tallymint::testing {
namespace {

// Takes the same snapshot of the engine's output before and after switching the C library to a
// comma-decimal locale, and requires the two to match text for text. The snapshot holds formatted
// numbers, the raw bits of parsed numbers, the messages for texts that must be refused, and every
// field after three commands. SetUp saves the running locale and TearDown puts it back, so a
// switch made by a test never reaches the next one. A machine with no such locale skips these
// tests instead of failing them.
class LocaleTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    const char* current = std::setlocale(LC_ALL, nullptr);
    // setlocale can return null; "C" is then the locale TearDown restores.
    saved_ = current ? current : "C";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, saved_.c_str());
    CalcTest::TearDown();
  }
  // Switches to a locale whose decimal point is not "."; false if none exists.
  bool SwitchToCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        const std::lconv* conv = std::localeconv();
        if (conv && std::string(conv->decimal_point) != ".") return true;
      }
    }
    // Each failed candidate may already have changed the locale, so the saved one is put back
    // before giving up.
    std::setlocale(LC_ALL, saved_.c_str());
    return false;
  }

 private:
  std::string saved_;
};

struct Snapshot {
  std::vector<std::string> texts;
};

// The 80 bits of an extended number in hexadecimal (no locale involved).
std::string Bits(Extended v) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &v, sizeof v);
  std::string s;
  // Only ten bytes are written, highest index first, so any padding that makes sizeof(Extended)
  // larger than ten never reaches the text.
  for (int i = 9; i >= 0; --i) {
    s += "0123456789abcdef"[bytes[i] >> 4];
    s += "0123456789abcdef"[bytes[i] & 15];
  }
  return s;
}

Snapshot TakeSnapshot() {
  Snapshot s;
  for (Extended v :
       {1234.5L, -1234.5L, 0.125L, static_cast<Extended>(2.675), static_cast<Extended>(2.0 / 3.0),
        static_cast<Extended>(1234567.891), 1e15L, 1e18L, 2.5e20L, static_cast<Extended>(0.000015),
        static_cast<Extended>(-1e-10)}) {
    s.texts.push_back(FormatTotal(v));
    s.texts.push_back(FormatProfit(v));
    s.texts.push_back(FormatPrice(v));
  }
  for (const char* text :
       {" 12.5 ", "+3", "-0.5", "1e3", "5.", ".5", "1E", ".", "0.2", "1.5E-5", "1E500"}) {
    // Bits are compared rather than values, so a parse that differs only in its last bit or its
    // sign still shows.
    s.texts.push_back(Bits(ParseNumber(text)));
  }
  // These texts must be refused under either locale, and recording the message makes the message
  // itself part of the comparison.
  for (const char* text : {"1,234", "12,5", "1.234,5", "\t5"}) {
    try {
      ParseNumber(text);
      s.texts.push_back("accepted");
    } catch (const EConvertError& e) {
      s.texts.push_back(e.Message());
    }
  }
  MemoryFields fields(Texts{{Field::BuyUnit, "1000"},
                            {Field::BuyPrice, "10.00"},
                            {Field::BuyCom, "0.2"},
                            {Field::BuyTax, "7"},
                            {Field::SellUnit, "1000"},
                            {Field::SellPrice, "10.50"},
                            {Field::SellCom, "0.2"},
                            {Field::SellTax, "7"},
                            {Field::Profit, "500"}});
  // The commands run in order on the same fields, so each one starts from what the previous one
  // wrote.
  FindProfit(fields);
  FindSellPrice(fields);
  for (Field f : kAllFields) s.texts.push_back(fields.Get(f));
  FindZero(fields);
  for (Field f : kAllFields) s.texts.push_back(fields.Get(f));
  return s;
}

TEST_F(LocaleTest, CommaLocaleChangesNothing) {
  // Taken before the switch, so it is the reference the comma locale must match.
  const Snapshot inC = TakeSnapshot();
  if (!SwitchToCommaLocale()) {
    GTEST_SKIP() << "no locale with a comma decimal point is installed (e.g. de_DE.UTF-8)";
  }
  const Snapshot inComma = TakeSnapshot();
  EXPECT_EQ(inComma.texts, inC.texts);
  // And the texts are those of docs/number-model.md (2.4, 3.7, 5.2), not just
  // the same as before.
  EXPECT_EQ(FormatTotal(1234.5L), "1,234.50");
  EXPECT_EQ(FormatPrice(static_cast<Extended>(0.000015)), "1.5E-5");
  EXPECT_EQ(ParseNumber("12.5"), 12.5L);
  EXPECT_THROW(ParseNumber("12,5"), EConvertError);
  // The last kAllFields.size() entries are the fields read after FindZero, indexed by each field's
  // enum value.
  const std::size_t afterFindZero = inComma.texts.size() - kAllFields.size();
  EXPECT_EQ(inComma.texts.at(afterFindZero + static_cast<std::size_t>(Field::Profit)), "0.00");
}

// The locale's separators are not the engine's: only SetSeparators changes them.
TEST_F(LocaleTest, SeparatorsComeOnlyFromSetSeparators) {
  if (!SwitchToCommaLocale()) {
    GTEST_SKIP() << "no locale with a comma decimal point is installed (e.g. de_DE.UTF-8)";
  }
  // Switching the locale leaves the engine's default separators in place.
  EXPECT_EQ(CurrentSeparators().decimal, U'.');
  EXPECT_EQ(CurrentSeparators().thousands, U',');
  SetSeparators({U',', U'.'});
  EXPECT_EQ(FormatTotal(1234.5L), "1.234,50");
  EXPECT_EQ(ParseNumber("12,5"), 12.5L);
}

}  // namespace
}  // namespace tallymint::testing
