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

// What to do once the true frame is known: place the window by it.
using PlaceByFrame = std::function<void(const QMargins& frame)>;

// An X11 window manager makes the frame known only after the window is
// mapped. The first event that finds the frame known places the window again
// by the true frame. The frame's margins come from the native window, as the
// widget's own frame geometry may lag behind them; margins caught half-way
// (negative, as while the window manager adopts the window) are no frame to
// place by. The user's first press ends the watch, as from then on the
// window stays where the user puts it.
class FramePlacement final : public QObject {
 public:
  FramePlacement(QWidget& window, PlaceByFrame place)
      : QObject(&window), window_(window), place_(std::move(place)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (IsUserPress(event)) {
      Finish();
    } else if (const QMargins frame = window_.windowHandle()->frameMargins(); IsKnownFrame(frame)) {
      // Done first: placing may resize the window, which brings events here.
      Finish();
      place_(frame);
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
  PlaceByFrame place_;
};

// Moves the window's frame beside the other window, by the frame known so
// far.
void MoveBeside(QWidget& window, const QWidget& other, const QMargins& frame) {
  QWindow& native = *window.windowHandle();
  if (const std::optional<QPoint> place = PlaceBeside(other, window.size().grownBy(frame)))
    native.setFramePosition(*place);
}

}  // namespace

QPoint CentredPosition(const QRect& screen, const QSize& outerSize) {
  const int left = std::max(0, (screen.width() - outerSize.width()) / 2);
  const int top = std::max(0, (screen.height() - outerSize.height()) / 2);
  return screen.topLeft() + QPoint(left, top);
}

void CentreOnFirstShow(QWidget& window, FitToRoom fit) {
  Fit(fit, window.windowHandle()->frameMargins());
  const QSize placedOuterSize = PlaceCentred(window);
  // Fitted to the room that the true frame leaves, then centred again with
  // the true size, if it differs from the one the window was centred with.
  new FramePlacement(window, [&window, placedOuterSize, fit](const QMargins& frame) {
    Fit(fit, frame);
    if (window.size().grownBy(frame) != placedOuterSize) PlaceCentred(window);
  });
}

void PlaceBesideOnFirstShow(QWidget& window, const QWidget& other) {
  window.winId();  // the native window, whose frame places it
  MoveBeside(window, other, window.windowHandle()->frameMargins());
  new FramePlacement(
      window, [&window, &other](const QMargins& frame) { MoveBeside(window, other, frame); });
}

std::optional<QPoint> PlaceBeside(const QWidget& other, QSize size) {
  const QScreen* screen = other.screen();
  if (screen == nullptr) return std::nullopt;
  const QRect room = screen->availableGeometry();
  const QRect frame = other.frameGeometry();
  const int top =
      std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  const int roomRight = room.right() - frame.right();
  const int roomLeft = frame.left() - room.left();
  const int left = roomRight >= size.width()  ? frame.right() + 1
                   : roomLeft >= size.width() ? frame.left() - size.width()
                   : roomRight >= roomLeft    ? room.right() + 1 - size.width()
                                              : room.left();
  return QPoint(std::max(left, room.left()), top);
}

}  // namespace tallymint
