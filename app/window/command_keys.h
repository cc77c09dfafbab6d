// The commands from the keyboard: each command button has a function key of
// its own, which every keyboard layout keeps (a Thai one too), and Return in
// an input clicks the command that the input is typed for.
#pragma once

#include <QKeySequence>

class QAbstractButton;
class QLineEdit;

namespace tallymint {

// Makes the key the button's own shortcut, so that a screen reader learns
// it as the button's key binding, and names it in the button's tooltip. The
// key clicks the button at once, as the mouse does, and not after the
// toolkit's short animation: the command reads the fields as they are when
// the key is pressed, whatever is typed next. The button keeps its focus
// policy: the focus stays where it is.
void GiveShortcut(QAbstractButton& button, const QKeySequence& key);

// Return or Enter, without other modifiers, in the edit clicks the button.
// A key held down repeats nothing: a Return that dismissed an error box may
// still be down, and its repeats must not run the command that failed, and
// bring back its box, again and again; nor may a Return held since before
// the window existed run anything. Call before the window takes keys.
void ReturnClicks(QLineEdit& edit, QAbstractButton& button);

}  // namespace tallymint
