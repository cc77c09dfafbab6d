// When the connection to the display breaks (the X server ends, the Wayland
// compositor quits or crashes), the toolkit ends the program by itself: it
// warns ("The X11 connection broke ...", "The Wayland connection broke ...")
// and calls exit() or _exit() at once. No event or close request comes
// first, and _exit() runs no atexit handler; but the warning passes through
// the message handler while every window still stands: there the fields are
// saved.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace tallymint {

// Whether the message is the toolkit's own, given just before it ends the
// program because the connection to the display is lost (X11 or Wayland).
bool IsDisplayLossMessage(QtMsgType type, const QString& message);

class DisplayLossWatch {
 public:
  // Puts a message handler in front of the one in place. Every message
  // reaches that one first, as before; after a display loss message,
  // atDisplayLoss runs on the thread that gave it: the xcb plugin warns on
  // the GUI thread, the Wayland plugin on its event thread, while the GUI
  // thread runs on. The toolkit ends the process once it returns. Only one
  // watch may exist at a time: the handler is process-wide.
  explicit DisplayLossWatch(std::function<void()> atDisplayLoss);
  // Puts the previous handler back.
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

  std::function<void()> atDisplayLoss_;
};

}  // namespace tallymint
