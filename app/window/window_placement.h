// Where the main window first appears: centred on the primary screen, by its
// outer size, frame and title bar included; and where a window of its own
// that belongs to it (the purchases window, the fees window) first appears:
// beside it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace tallymint {

// Where a window of the given outer size goes on the screen: centred, its
// left and top edges never outside the screen's top-left corner.
QPoint CentredPosition(const QRect& screen, const QSize& outerSize);

// Given the room that the window's client area may take: the primary
// screen's available area less the frame known so far. It may change the
// window's size, before the window is centred by it.
using FitToRoom = std::function<void(QSize room)>;

// Centres a created, not yet shown window on the primary screen by the frame
// known so far, and centres it once more when the true frame becomes known
// after the window is mapped (as under an X11 window manager). Each time,
// fit (when given) first sees the room.
void CentreOnFirstShow(QWidget& window, FitToRoom fit = {});

// Where a window of this outer size lies beside the other one's frame,
// within the screen's free area (room): right of it, left of it, below it or
// above it, the first place that covers none of it, else the one that covers
// the least.
QPoint PlaceBeside(const QRect& frame, const QRect& room, QSize size);

// Where the screen is wide enough for both windows but neither side of the
// other window has room for one this wide, the other window moves aside,
// just far enough, so that neither covers the other.
void MakeRoomBeside(QWidget& other, const QRect& room, int width);

// For a window about to be shown for the first time, placed by an estimate
// of its frame: once the true frame is known (as under an X11 window
// manager, which makes it known only once the window is mapped), the
// window is shrunk and moved as far as needed for the whole frame, title bar
// included, to lie in the screen's free area.
void KeepFrameOnScreen(QWidget& window);

}  // namespace tallymint
