// The limit on a field's text, on a lone edit: a field takes as much text
// as the settings file keeps, and no more, so a pasted flood cannot freeze
// the window; a longer text loses its end only between whole characters.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "tallymint/settings_file.h"
#include "window/whole_character_limit.h"

namespace {

class WholeCharacterLimitTest : public ::testing::Test {
 protected:
  WholeCharacterLimitTest() { edit_.setValidator(new tallymint::WholeCharacterLimit(&edit_)); }

  QLineEdit edit_;
};

TEST_F(WholeCharacterLimitTest, TakesTheLongestStoredTextAndCutsALongerOne) {
  const QString longest(tallymint::kLongestFieldText, QLatin1Char('7'));
  edit_.setText(longest);
  EXPECT_EQ(edit_.text(), longest);

  edit_.setText(QString(40000, QLatin1Char('8')));
  EXPECT_EQ(edit_.text(), QString(tallymint::kLongestFieldText, QLatin1Char('8')));
  edit_.end(false);
  QTest::keyClick(&edit_, Qt::Key_9);
  EXPECT_EQ(edit_.text(), QString(tallymint::kLongestFieldText, QLatin1Char('8')));

  // The same key where there is room: it reaches the edit.
  edit_.backspace();
  QTest::keyClick(&edit_, Qt::Key_9);
  EXPECT_EQ(edit_.text(), QString(tallymint::kLongestFieldText - 1, QLatin1Char('8')) + u'9');
}

// A text of thousands of characters as a failure shows it: its length and
// the UTF-16 units at its end.
std::string Ending(const QString& text) {
  QString shown = QStringLiteral("%1 units ending in").arg(text.size());
  for (const QChar unit : text.right(4))
    shown += QStringLiteral(" %1").arg(unit.unicode(), 4, 16, QChar(u'0'));
  return shown.toStdString();
}

// A text that does not fit loses its end, but only between whole
// characters: never half of a surrogate pair (which the file would store as
// "?"), nor a Thai mark without its letter; whatever way it comes in, and
// wherever the caret stands. What was there before stays.
TEST_F(WholeCharacterLimitTest, ALongerTextIsCutOnlyBetweenWholeCharacters) {
  enum class Input { Paste, Key, InputMethod };
  struct Case {
    const char* what;
    QString before;
    int caret;
    Input input;
    QString inserted;
    QString kept;
  };
  const QString emoji = QStringLiteral("\U0001F600");
  const QString a2044(2044, u'a');
  const QString a2045(2045, u'a');
  const QString a2046(2046, u'a');
  const Case cases[] = {
      {"an emoji pasted over the end", {}, 0, Input::Paste, a2046 + emoji, a2046},
      {"a Thai letter and its mark pasted over the end",
       {},
       0,
       Input::Paste,
       a2046 + QStringLiteral("กิ"),
       a2046},
      {"an emoji that fits keeps it whole",
       {},
       0,
       Input::Paste,
       a2045 + emoji + u'b',
       a2045 + emoji},
      {"pasted between two digits", QStringLiteral("12"), 1, Input::Paste, a2044 + emoji,
       u'1' + a2044 + u'2'},
      {"an emoji typed into a full field", a2046, 2046, Input::Key, emoji, a2046},
      {"a Thai syllable from an input method", a2045, 2045, Input::InputMethod, QStringLiteral("ที่"),
       a2045},
      {"a Thai mark typed after its letter into a full field", a2046 + u'ก', 2047, Input::Key,
       QStringLiteral("ิ"), a2046 + u'ก'},
      // Each way in, where the text fits: nothing is cut.
      {"a key where there is room", a2045, 2045, Input::Key, QStringLiteral("9"), a2045 + u'9'},
      {"a Thai syllable from an input method where there is room", a2044, 2044, Input::InputMethod,
       QStringLiteral("ที่"), a2044 + QStringLiteral("ที่")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit_.setText(c.before);
    edit_.setCursorPosition(c.caret);
    switch (c.input) {
      case Input::Paste:
        QGuiApplication::clipboard()->setText(c.inserted);
        QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
        break;
      case Input::Key:
        QTest::sendKeyEvent(QTest::Click, &edit_, Qt::Key_unknown, c.inserted, Qt::NoModifier);
        break;
      case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(c.inserted);
        QCoreApplication::sendEvent(&edit_, &commit);
        break;
      }
    }
    EXPECT_TRUE(edit_.text() == c.kept) << Ending(edit_.text()) << ", not " << Ending(c.kept);
  }
}

}  // namespace
