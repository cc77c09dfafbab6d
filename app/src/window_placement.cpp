#include "tallymint/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tallymint {
namespace {

// Moves the window to the centre of the primary screen by the frame size
// known so far, and returns the outer size it used.
QSize PlaceCentred(QWidget& window) {
  // The frame is known here once the native window exists, on platforms that
  // know it before the window is mapped.
  const QSize outerSize = window.size().grownBy(window.windowHandle()->frameMargins());
  const QScreen* screen = QGuiApplication::primaryScreen();
  window.move(CentredPosition(screen->geometry(), outerSize));
  return outerSize;
}

// An X11 window manager makes the frame known only after the window is
// mapped. The first event that finds a frame of another size than the one
// the window was centred with redoes the placement with the true size, before
// the user has had a chance to move the window.
class FramePlacement final : public QObject {
 public:
  FramePlacement(QWidget& window, QSize placedOuterSize)
      : QObject(&window), window_(window), placedOuterSize_(placedOuterSize) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    const QSize outerSize = window_.frameGeometry().size();
    if (outerSize != window_.size()) {
      window_.removeEventFilter(this);
      if (outerSize != placedOuterSize_) PlaceCentred(window_);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
  QSize placedOuterSize_;
};

}  // namespace

QPoint CentredPosition(const QRect& screen, const QSize& outerSize) {
  const int left = std::max(0, (screen.width() - outerSize.width()) / 2);
  const int top = std::max(0, (screen.height() - outerSize.height()) / 2);
  return screen.topLeft() + QPoint(left, top);
}

void CentreOnFirstShow(QWidget& window) {
  new FramePlacement(window, PlaceCentred(window));
}

}  // namespace tallymint
