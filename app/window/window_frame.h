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
//
// It may be called again with another client size, as when the layout is
// scaled to fit the screen.
void SetFixedFrame(QWidget& window, QSize clientSize);

// Below this the text would be too small to read: a smaller screen cuts the
// window off instead.
inline constexpr double kSmallestFitFactor = 0.5;

// The factor, at most 1, by which a layout whose client area has the given
// size must be scaled so that it fits the room (the screen's available area
// less the window's frame); never below kSmallestFitFactor.
double FitFactor(QSize clientSize, QSize room);

// Scales the window's layout by the factor, from the layout it had at the
// first call: the client size, every control's place and size and the
// font's size, all by the one factor, as the layout is scaled for a larger
// font; a label then takes its text's natural size in the scaled font, and
// what a layout manager places follows the font. Also sets the fixed frame
// to the scaled client size.
void ScaleLayout(QWidget& window, QSize clientSize, double factor);

}  // namespace tallymint
