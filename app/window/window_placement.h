// Where the main window first appears: centred on the primary screen, by its
// outer size, frame and title bar included.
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

}  // namespace tallymint
