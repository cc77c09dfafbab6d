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
#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

class TestShim final : public QObject {
 public:
  explicit TestShim(bool breakLoop) : breakLoop_(breakLoop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (const auto* box = qobject_cast<QMessageBox*>(watched)) Report(*box);
    } else if (breakLoop_ && event->type() == QEvent::Expose) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) {
        breakLoop_ = false;
        QCoreApplication::exit(0);
      }
    }
    return false;
  }

 private:
  static void Report(const QMessageBox& box) {
    QString text = box.text();
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "box\t%s\t%s\n", box.windowTitle().toUtf8().constData(),
                 text.toUtf8().constData());
    std::fflush(stderr);
  }

  bool breakLoop_;
};

using ExecFunction = int (*)();

}  // namespace

int QApplication::exec() {
  const bool breakLoop = std::getenv("TALLYMINT_TEST_BREAK_LOOP") != nullptr;
  // Lives as long as the application, so boxes shown after the loop count too.
  auto* shim = new TestShim(breakLoop);
  shim->setParent(qApp);
  qApp->installEventFilter(shim);
  const auto realExec = reinterpret_cast<ExecFunction>(dlsym(RTLD_NEXT, "_ZN12QApplication4execEv"));
  const int code = realExec();
  if (breakLoop) throw std::runtime_error("Event loop broken by the test shim");
  return code;
}
