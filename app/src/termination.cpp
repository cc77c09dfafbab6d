/*
 * Turns SIGTERM and SIGHUP into closing the window. The handler only writes a byte into a
 * nonblocking pipe, and a socket notifier on the read end wakes the event loop. CloseWindow then
 * drains the pipe and closes the window. The constructor creates the pipe before installing the
 * handlers, so a signal never writes to -1. The destructor restores the earlier handlers before
 * closing the pipe.
 */
#include "tallymint/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cerrno>
#include <system_error>

namespace tallymint {
namespace {

// The self-pipe: the signal handler may only write a byte; the event loop
// reads it and closes the window outside the handler.
std::array<int, 2> signalPipe{-1, -1};

void OnTerminationSignal(int) {
  // The write may change errno, so the code the signal interrupted gets its own value back.
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

void Handle(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(signal, &action, &previous) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
}

}  // namespace

TerminationSignals::TerminationSignals(QWidget& window) : window_(window) {
  if (::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::CloseWindow);
  Handle(SIGTERM, previousTerm_);
  Handle(SIGHUP, previousHup_);
}

TerminationSignals::~TerminationSignals() {
  ::sigaction(SIGTERM, &previousTerm_, nullptr);
  ::sigaction(SIGHUP, &previousHup_, nullptr);
  delete notifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe = {-1, -1};
}

void TerminationSignals::CloseWindow() {
  std::array<char, 64> drained{};
  // Several signals may have queued bytes, so all of them are read. The nonblocking read returns
  // -1 once the pipe is empty rather than waiting.
  while (::read(signalPipe[0], drained.data(), drained.size()) > 0) {
  }
  window_.close();
}

}  // namespace tallymint
