#include "tallymint/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tallymint {
namespace {

bool FillsTheScreen(const QWidget& window) {
  return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Where the platform has no resize steps, any other size that reaches the
// window while it is neither maximised nor full screen came from dragging an
// edge: the window takes its client size back.
class SizeKeeper final : public QObject {
 public:
  SizeKeeper(QWidget& window, QSize clientSize) : QObject(&window), clientSize_(clientSize) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a size that the platform delivered is answered, never a change of
    // state alone: on Wayland a restored window may change its size only
    // once the compositor has said so.
    if (event->type() == QEvent::Resize) {
      // After the current event, once the platform has applied all that came
      // with the new size.
      QMetaObject::invokeMethod(
          this,
          [this, window = QPointer(static_cast<QWidget*>(watched))] {
            if (window && !FillsTheScreen(*window) && window->size() != clientSize_) {
              window->resize(clientSize_);
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QSize clientSize_;
};

// An X11 window manager keeps to the resize steps. It also reports a
// maximised size before it reports the maximised state, so answering sizes
// there would undo the maximising.
bool PlatformKeepsResizeSteps() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

void SetFixedFrame(QWidget& window, QSize clientSize) {
  window.setMinimumSize(clientSize);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The widget keeps base size and steps for its later size changes, but
  // only its native window hands them on to the window system.
  window.setBaseSize(clientSize);
  window.setSizeIncrement(kBeyondAnyWindow);
  window.windowHandle()->setBaseSize(clientSize);
  window.windowHandle()->setSizeIncrement(kBeyondAnyWindow);
  window.resize(clientSize);
  if (!PlatformKeepsResizeSteps()) new SizeKeeper(window, clientSize);
}

}  // namespace tallymint
