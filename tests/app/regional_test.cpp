// The separators come from the user's regional settings, before the window
// exists and again at every locale change.
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>

#include "lifetime/application.h"
#include "lifetime/regional_separators.h"
#include "window_fixture.h"

namespace {

using tallymint::Separators;

bool operator==(const Separators& a, const Separators& b) {
  return a.decimal == b.decimal && a.thousands == b.thousands;
}

TEST(SeparatorsTest, TakesEachSeparatorOfTheLocaleWhenItIsOneCharacter) {
  const std::vector<std::pair<const char*, Separators>> cases = {
      {"C", {U'.', U','}},
      {"en_US", {U'.', U','}},
      {"th_TH", {U'.', U','}},
      {"de_DE", {U',', U'.'}},
      {"fr_FR", {U',', U'\u202F'}},  // one code point of several
                                     // UTF-8 bytes
      {"de_CH", {U'.', U'\u2019'}},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_TRUE(tallymint::SeparatorsFrom(QLocale(QString::fromLatin1(name))) == expected) << name;
  }
}

// A decimal separator that a number can hold anyway would make a written
// price read back as another number ("3E20" as 3.2 with "E"), so such
// settings give the defaults; one of several characters gives "." alone.
TEST(SeparatorsTest, SettingsThatNumbersCannotCarryFallBackToTheDefaults) {
  const Separators defaults{U'.', U','};
  struct Case {
    const char* decimal;
    const char* group;
    Separators expected;
  };
  const Case cases[] = {
      {",", ".", {U',', U'.'}},
      {"'", " ", {U'\'', U' '}},  // a blank may group digits; no number
                                  // is read with them
      {"E", ",", defaults},
      {"e", ".", defaults},
      {"5", ",", defaults},
      {"+", ",", defaults},
      {"-", ",", defaults},
      {" ", ",", defaults},
      {",", ",", defaults},
      {"..", ".", defaults},  // "." then equals the thousands separator
      {"..", "'", {U'.', U'\''}},
      {"", "", defaults},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(tallymint::SeparatorsFrom(QString::fromUtf8(c.decimal),
                                          QString::fromUtf8(c.group)) == c.expected)
        << '"' << c.decimal << "\" and \"" << c.group << '"';
  }
}

// With the separators that the settings above fall back to, every price that
// the break-even command writes reads back as itself.
TEST(SeparatorsTest, PricesWrittenWithAnySettingReadBackAsThemselves) {
  const Separators saved = tallymint::CurrentSeparators();
  for (const char* decimal : {"E", "e", "+", " ", "3", ",", "\u202F"}) {
    tallymint::SetSeparators(
        tallymint::SeparatorsFrom(QString::fromUtf8(decimal), QStringLiteral(",")));
    for (const tallymint::Extended value : {3e20L, -1.5e-5L, 10.0428917884272L, 1234.5L}) {
      const std::string price = tallymint::FormatPrice(value);
      EXPECT_EQ(tallymint::FormatPrice(tallymint::ParseNumber(price)), price) << decimal;
    }
  }
  tallymint::SetSeparators(saved);
}

TEST(SeparatorsTest, LocaleChangeReadsTheSystemSeparatorsAgain) {
  tallymint::SetSeparators({U';', U'_'});
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_TRUE(tallymint::CurrentSeparators() == tallymint::SeparatorsFrom(QLocale::system()));
  EXPECT_NE(tallymint::CurrentSeparators().decimal, U';');
}

TEST(SeparatorsTest, ProgramStartedInAGermanLocaleReadsAndWritesGermanNumbers) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--break-even-child")});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_FALSE(output.contains(QStringLiteral("Box\t"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("EditBuyTotal\t10.021,40\n"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("EditSellTotal\t10.021,40\n")))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("EditProfit\t0,00\n"))) << output.toStdString();
}

}  // namespace
