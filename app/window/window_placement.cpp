#include "window/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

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
// mapped. The first event that finds the frame known places the window
// again by the true frame. The frame's margins come from the native window,
// as the widget's own frame geometry may lag behind them; margins caught
// half-way (negative, as while the window manager adopts the window) are no
// frame to place by. The user's first press ends the watch, as from then on
// the window stays where the user puts it.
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

}  // namespace

QPoint CentredPosition(const QRect& screen, const QSize& outerSize) {
  const int left = std::max(0, (screen.width() - outerSize.width()) / 2);
  const int top = std::max(0, (screen.height() - outerSize.height()) / 2);
  return screen.topLeft() + QPoint(left, top);
}

namespace {

// The candidate places of a window of this size around the other one's
// frame, within the screen's free area: right of it, left of it, below it,
// above it; each pushed inside the area.
std::vector<QRect> PlacesAround(const QRect& frame, const QRect& room, QSize size) {
  const auto inside = [&](QPoint corner) {
    corner.setX(std::clamp(corner.x(), room.left(),
                           std::max(room.left(), room.right() + 1 - size.width())));
    corner.setY(std::clamp(corner.y(), room.top(),
                           std::max(room.top(), room.bottom() + 1 - size.height())));
    return QRect(corner, size);
  };
  return {inside({frame.right() + 1, frame.top()}),
          inside({frame.left() - size.width(), frame.top()}),
          inside({frame.left(), frame.bottom() + 1}),
          inside({frame.left(), frame.top() - size.height()})};
}

qint64 Area(const QRect& rect) { return rect.isEmpty() ? 0 : qint64{rect.width()} * rect.height(); }

}  // namespace

QPoint PlaceBeside(const QRect& frame, const QRect& room, QSize size) {
  const std::vector<QRect> places = PlacesAround(frame, room, size);
  return std::min_element(
             places.begin(), places.end(),
             [&](const QRect& a, const QRect& b) { return Area(a & frame) < Area(b & frame); })
      ->topLeft();
}

void MakeRoomBeside(QWidget& other, const QRect& room, int width) {
  const QRect frame = other.frameGeometry();
  const bool roomRight = room.right() - frame.right() >= width;
  const bool roomLeft = frame.left() - room.left() >= width;
  if (roomRight || roomLeft || room.width() < frame.width() + width) return;
  other.move(other.pos() + QPoint(room.right() + 1 - width - frame.right() - 1, 0));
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

void KeepFrameOnScreen(QWidget& window) {
  window.winId();  // the native window, which learns the frame
  new FramePlacement(window, [&window](const QMargins& frame) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    window.resize(window.size().boundedTo(room.size().shrunkBy(frame)));
    QWindow& native = *window.windowHandle();
    const QSize outer = window.size().grownBy(frame);
    const QPoint placed = native.framePosition();
    const QPoint inside(std::clamp(placed.x(), room.left(),
                                   std::max(room.left(), room.right() + 1 - outer.width())),
                        std::clamp(placed.y(), room.top(),
                                   std::max(room.top(), room.bottom() + 1 - outer.height())));
    if (inside != placed) native.setFramePosition(inside);
  });
}

}  // namespace tallymint
