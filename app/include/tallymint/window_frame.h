// The main window's frame: a fixed client size that dragging the edges
// cannot change, while maximising fills the screen and restoring brings the
// fixed size back.
#pragma once

#include <QSize>

class QWidget;

namespace tallymint {

// Resize steps larger than any X window can be (its sizes are 16-bit): no
// drag finds a size between the base size and the next step.
inline constexpr QSize kBeyondAnyWindow{65535, 65535};

// Gives a created top-level window the client size and keeps it there
// whenever the window is neither maximised nor full screen. (The base size and
// the steps reach the window system only once the native window exists.)
//
// Window managers offer maximising only to a window that they may resize
// (openbox, KWin and Mutter alike take both away when the minimum size equals
// the maximum), so the window is resizable: the client size is its minimum
// and base size, it has no maximum, and its resize steps are too large for
// any drag to complete. Openbox and Mutter leave the steps out when they
// maximise, so a maximised window fills the work area. Wayland's xdg-shell
// has no steps: there the window answers any other size with the client size,
// which the protocol allows while a window is not maximised or full screen.
void SetFixedFrame(QWidget& window, QSize clientSize);

}  // namespace tallymint
