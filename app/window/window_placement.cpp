#include "window/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tallymint {
namespace {

void Fit(const FitToRoom& fit, const QMargins& frame) {
  if (fit) fit(QGuiApplication::primaryScreen()->availableGeometry().size().shrunkBy(frame));
}

// Moves the window to the centre of the primary screen by the frame size
// known so far, and returns the outer size it used.
QSize PlaceCentred(QWidget& window) {
  // The frame is known here once the native window exists, on platforms that
  // know it before the window is mapped.
  QWindow& native = *window.windowHandle();
  const QSize outerSize = window.size().grownBy(native.frameMargins());
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Through the native window, which places the frame by the margins it knows
  // now; the widget's own idea of its frame may still be empty.
  native.setFramePosition(CentredPosition(screen->geometry(), outerSize));
  return outerSize;
}

// An X11 window manager makes the frame known only after the window is
// mapped. The first event that finds the frame known fits the window to the
// room that the true frame leaves, then redoes the placement with the true
// size, if it differs from the one the window was centred with. The frame's margins come from the
// native window, as the widget's own frame geometry may lag behind them; margins caught half-way
// (negative, as while the window manager adopts the window) are no frame to centre by. The user's
// first press ends the watch, as from then on the window stays where the user puts it.
class FramePlacement final : public QObject {
 public:
  FramePlacement(QWidget& window, QSize placedOuterSize, FitToRoom fit)
      : QObject(&window), window_(window), placedOuterSize_(placedOuterSize), fit_(std::move(fit)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (IsUserPress(event)) {
      Finish();
    } else if (const QMargins frame = window_.windowHandle()->frameMargins(); IsKnownFrame(frame)) {
      // Done first: fitting resizes the window, which brings events here.
      Finish();
      Fit(fit_, frame);
      if (window_.size().grownBy(frame) != placedOuterSize_) PlaceCentred(window_);
    }
    return false;
  }

 private:
  static bool IsUserPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
           event->type() == QEvent::NonClientAreaMouseButtonPress;
  }
  static bool IsKnownFrame(const QMargins& frame) {
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
           frame.bottom() >= 0;
  }
  void Finish() {
    window_.removeEventFilter(this);
    deleteLater();
  }

  QWidget& window_;
  QSize placedOuterSize_;
  FitToRoom fit_;
};

}  // namespace

QPoint CentredPosition(const QRect& screen, const QSize& outerSize) {
  const int left = std::max(0, (screen.width() - outerSize.width()) / 2);
  const int top = std::max(0, (screen.height() - outerSize.height()) / 2);
  return screen.topLeft() + QPoint(left, top);
}

void CentreOnFirstShow(QWidget& window, FitToRoom fit) {
  Fit(fit, window.windowHandle()->frameMargins());
  new FramePlacement(window, PlaceCentred(window), std::move(fit));
}

}  // namespace tallymint
