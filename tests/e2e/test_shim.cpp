// A test shim, loaded into the real program with LD_PRELOAD by the end-to-end
// scripts; the program itself knows nothing of it.
//
// It takes the place of QApplication::exec(), which the program calls to run
// its event loop, and before running the real loop installs a filter on the
// application that writes every message box shown, while it is shown, to
// standard error as "box<TAB>title<TAB>text" (line breaks in the text as
// "\n"): the box as the program built it, which X11 tools cannot read.
//
// With TALLYMINT_TEST_BREAK_LOOP set, it ends the loop once the main window
// has been exposed and then throws from exec(): a failure that escapes the
// event loop after start-up, outside every guard of the program.
//
// With TALLYMINT_TEST_REPORT_STYLE set, it reports the widget style and the
// layout direction as the loop starts, "style<TAB>name<TAB>direction": what
// the toolkit's options on the command line chose.
//
// With TALLYMINT_TEST_DARK_PALETTE set, it gives the running program the
// Fusion style and a dark palette as the loop starts, as a desktop that
// switches to a dark theme does: the screenshots of a dark desktop.
//
// With TALLYMINT_TEST_TYPE set, once the main window has been exposed it types
// that text into the window's focused edit, one key press carrying it as a
// keyboard's does, and reports "typed<TAB>edit<TAB>text" on standard error:
// typing for a display that no tool can drive, such as a headless Wayland
// compositor.
#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

class TestShim final : public QObject {
 public:
  TestShim(bool breakLoop, QString typed) : breakLoop_(breakLoop), typed_(std::move(typed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (const auto* box = qobject_cast<QMessageBox*>(watched)) Report(*box);
    } else if (event->type() == QEvent::Expose) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) {
        if (!typed_.isEmpty()) Type(std::exchange(typed_, QString()));
        if (breakLoop_) {
          breakLoop_ = false;
          QCoreApplication::exit(0);
        }
      }
    }
    return false;
  }

 private:
  static void Type(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      QWidget* edit = window->focusWidget();
      if (window->objectName() != QLatin1String("Form1") || edit == nullptr) continue;
      // A press alone: the edit takes the text from it, and a release sent
      // to an edit whose window never had the keyboard crashes Qt 6.4.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QCoreApplication::sendEvent(edit, &press);
      std::fprintf(stderr, "typed\t%s\t%s\n", edit->objectName().toUtf8().constData(),
                   text.toUtf8().constData());
      std::fflush(stderr);
    }
  }

  static void Report(const QMessageBox& box) {
    QString text = box.text();
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "box\t%s\t%s\n", box.windowTitle().toUtf8().constData(),
                 text.toUtf8().constData());
    std::fflush(stderr);
  }

  bool breakLoop_;
  QString typed_;
};

using ExecFunction = int (*)();

// Fusion's colours on a dark desktop: light text on dark grey, greyed text
// a mid grey.
QPalette DarkPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35));
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  dark.setColor(QPalette::Disabled, QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x6e, 0x6e));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x6e, 0x6e));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x6e, 0x6e));
  return dark;
}

}  // namespace

int QApplication::exec() {
  if (std::getenv("TALLYMINT_TEST_REPORT_STYLE") != nullptr) {
    std::fprintf(stderr, "style\t%s\t%s\n", style()->name().toUtf8().constData(),
                 isRightToLeft() ? "right-to-left" : "left-to-right");
    std::fflush(stderr);
  }
  if (std::getenv("TALLYMINT_TEST_DARK_PALETTE") != nullptr) {
    setStyle(QStringLiteral("Fusion"));
    setPalette(DarkPalette());
  }
  const bool breakLoop = std::getenv("TALLYMINT_TEST_BREAK_LOOP") != nullptr;
  const QString typed = QString::fromLocal8Bit(qgetenv("TALLYMINT_TEST_TYPE"));
  // Lives as long as the application, so boxes shown after the loop count too.
  auto* shim = new TestShim(breakLoop, typed);
  shim->setParent(qApp);
  qApp->installEventFilter(shim);
  const auto realExec =
      reinterpret_cast<ExecFunction>(dlsym(RTLD_NEXT, "_ZN12QApplication4execEv"));
  const int code = realExec();
  if (breakLoop) throw std::runtime_error("Event loop broken by the test shim");
  return code;
}
