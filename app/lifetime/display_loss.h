// When the connection to the display breaks (the X server ends, the Wayland
// compositor quits or crashes), the toolkit ends the program by itself: it
// warns ("The X11 connection broke ...", "The Wayland connection broke ...")
// and calls exit() or _exit() at once. No event or close request comes
// first, and _exit() runs no atexit handler; but the warning passes through
// the message handler while every window still stands: there the fields are
// saved. Logging rules that turn warnings off would keep it from the
// handler, so the watch keeps warnings on and itself leaves out of the
// output what the rules turned off.
#pragma once

#include <signal.h>

#include <QString>
#include <QtGlobal>
#include <functional>

namespace tallymint {

// Whether the message is the toolkit's own, given just before it ends the
// program because the connection to the display is lost (X11 or Wayland).
bool IsDisplayLossMessage(QtMsgType type, const QString& message);

class DisplayLossWatch {
 public:
  // Puts a message handler in front of the one in place, and a logging
  // filter that lets every warning and critical message reach it. Every
  // message that the logging rules allow reaches the previous handler
  // first, as before, and no other; after a display loss message,
  // atDisplayLoss runs on the thread that gave it: the xcb plugin warns on
  // the GUI thread, the Wayland plugin on its event thread, while the GUI
  // thread runs on. The toolkit ends the process once it returns. Only one
  // watch may exist at a time: the handler is process-wide.
  explicit DisplayLossWatch(std::function<void()> atDisplayLoss);
  // SIGPIPE is ignored while the watch lives: a write to the display's
  // broken socket would otherwise end the process before the toolkit
  // notices the loss, and nothing would be saved.
  // Puts the previous handler, filter and SIGPIPE action back.
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

  std::function<void()> atDisplayLoss_;
  struct sigaction previousPipeAction_ {};
};

}  // namespace tallymint
