// Start-up: the window is built hidden, FormCreate sets the title and loads
// the fields, and only then is the window shown, centred, focus in the
// first field that takes typing.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>

#include "lifetime/application.h"
#include "window/window_placement.h"
#include "window_fixture.h"

namespace {

// Records what the main window held at the moment it was first shown.
class FirstShowRecorder : public QObject {
 public:
  bool shown = false;
  QString title;
  QStringList fieldTexts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* form = qobject_cast<TForm1*>(watched);
    if (form != nullptr && event->type() == QEvent::Show && !shown) {
      shown = true;
      title = form->windowTitle();
      fieldTexts = FieldTexts(*form);
    }
    return false;
  }
};

class StartupTest : public WindowTest {};

// The stored buy quantity is copied to the sell side as it loads; the sell
// quantity, loaded after it, then replaces the copy with its own default.
TEST_F(StartupTest, WindowFirstShowsWithTitleAndLoadedFieldsAfterFormCreate) {
  WriteSettings("[Data]\nEditBuyUnit=150\nEditBuyPrice=12.5\nEditProfit=abc\n");
  QGuiApplication::setApplicationDisplayName(QStringLiteral("stale title"));
  FirstShowRecorder recorder;
  qApp->installEventFilter(&recorder);

  Build();
  EXPECT_FALSE(recorder.shown) << "the window showed before FormCreate ended";
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(Form1, form_.get());
  form_->Present();
  qApp->removeEventFilter(&recorder);

  // The contact address that this build was configured with.
  const QString title = QStringLiteral("Tallymint - ") + QStringLiteral(TALLYMINT_CONTACT);
  EXPECT_EQ(tallymint::ApplicationTitle(), title);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), title);
  ASSERT_TRUE(recorder.shown);
  EXPECT_EQ(recorder.title, title);
  EXPECT_EQ(recorder.fieldTexts, (QStringList{"150", "12.5", "0.2", "7", "0", "0", "0", "0.2", "7",
                                              "0", "abc", "0", "0"}));
  EXPECT_EQ(SettingsFileName, QFile::encodeName(SettingsPath()));
  EXPECT_EQ(ExeExtension, QByteArray());
}

// A fresh window charges the exchange's fees that every trade pays
// (0.005 + 0.001 + 0.001 %); a file saved before the fee fields existed,
// which has a section "Data" without them, keeps its results with none.
TEST_F(StartupTest, WithoutSettingsFileFieldsGetTheirDefaultsAndNoFileIsCreated) {
  TForm1& form = Open();
  EXPECT_EQ(FieldTexts(form),
            (QStringList{"0", "0", "0.2", "7", "0", "0", "0", "0.2", "7", "0", "0", "0", "0.007"}));
  EXPECT_FALSE(QFile::exists(SettingsPath()));
  form_.reset();
  WriteSettings("[Data]\nEditBuyUnit=100\n");
  EXPECT_EQ(FieldTexts(Open()).back(), QStringLiteral("0"));
}

// The focus lies in the first field that takes typing, its whole text
// selected: the buy quantity, or, where the buy side shows a holding of
// several purchases and takes no typing, the buy commission after it.
TEST_F(StartupTest, FocusIsInTheFirstFieldThatTakesTypingWithItsWholeTextSelected) {
  struct Case {
    const char* settings;
    const char* focused;
    const char* selected;
  };
  const Case cases[] = {
      {"[Data]\nEditBuyUnit=2500\n", "EditBuyUnit", "2500"},
      {"[Data]\nEditBuyUnit=300\nEditBuyCom=0.15\n"
       "[Purchases]\nUnit1=100\nPrice1=10\nUnit2=200\nPrice2=9\nSameDay2=0\n",
       "EditBuyCom", "0.15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    WriteSettings(c.settings);
    TForm1& form = Open();
    EXPECT_EQ(QApplication::activeWindow(), &form);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focused));
    const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->selectedText(), QLatin1String(c.selected));
  }
}

TEST_F(StartupTest, WindowIsCentredOnThePrimaryScreen) {
  TForm1& form = Open();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect frame = form.frameGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

struct PlacementCase {
  QRect screen;
  QSize outer;
  QPoint expected;
};

TEST(CentredPositionTest, CentresRoundingDownAndNeverLeavesTheScreenCorner) {
  const std::vector<PlacementCase> cases = {
      {{0, 0, 1920, 1080}, {561, 460}, {679, 310}},
      {{0, 0, 1921, 1081}, {560, 460}, {680, 310}},  // halves round down
      {{0, 0, 500, 1080}, {561, 460}, {0, 310}},     // narrower than the window
      {{0, 0, 1920, 400}, {561, 460}, {679, 0}},     // lower than the window
      {{1920, 0, 1280, 1024}, {561, 460}, {2279, 282}},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(tallymint::CentredPosition(c.screen, c.outer), c.expected) << c.screen.width();
  }
}

}  // namespace
