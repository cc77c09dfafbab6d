// The separators come from the user's regional settings, before the window
// exists and again at every locale change.
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>

#include "tallymint/application.h"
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
      {"fr_FR", {U',', U'\u202F'}},  // one code point of several UTF-8 bytes
      {"de_CH", {U'.', U'\u2019'}},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_TRUE(tallymint::SeparatorsFrom(QLocale(QString::fromLatin1(name))) == expected) << name;
  }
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
  EXPECT_TRUE(output.contains(QStringLiteral("EditSellTotal\t10.021,40\n"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("EditProfit\t0,00\n"))) << output.toStdString();
}

}  // namespace
