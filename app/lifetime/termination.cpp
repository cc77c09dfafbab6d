#include "lifetime/termination.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <system_error>

namespace tallymint {
namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGHUP, SIGINT};

// The self-pipe: the signal handler may only write a byte; the event loop
// reads it and ends the program outside the handler.
std::array<int, 2> signalPipe{-1, -1};

void OnTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

// A signal that whoever started the program ignores stays ignored: nohup
// ignores SIGHUP, and a shell's background job ignores SIGINT, so that
// closing the terminal or a Ctrl+C meant for another program leaves this one
// running. One that it merely blocked (a launcher may, for its own sake)
// is unblocked, or it would never arrive; one sent while it was blocked
// arrives now.
void Handle(int signal, struct sigaction& previous) {
  if (::sigaction(signal, nullptr, &previous) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(signal, &action, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
  sigset_t handled;
  sigemptyset(&handled);
  sigaddset(&handled, signal);
  if (const int error = ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  }
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<int()> saveAndGiveExitCode)
    : saveAndGiveExitCode_(std::move(saveAndGiveExitCode)) {
  if (::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::EndProgram);
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    Handle(kTerminationSignals[i], previous_[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  // After a signal has been taken they stay ignored: the previous
  // disposition, the default one mostly, would let a sender that repeats its
  // signal kill the program after the save, with another exit code.
  if (!ending_) {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      ::sigaction(kTerminationSignals[i], &previous_[i], nullptr);
    }
  }
  delete notifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe = {-1, -1};
}

void TerminationSignals::EndProgram() {
  std::array<char, 64> drained{};
  while (::read(signalPipe[0], drained.data(), drained.size()) > 0) {
  }
  // The program is ending: a further signal adds nothing, and may end it no
  // other way than this one. Ignoring it (rather than blocking it) holds for
  // every thread, to the end of the process.
  notifier_->setEnabled(false);
  ending_ = true;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : kTerminationSignals) ::sigaction(signal, &ignore, nullptr);
  // Ends every event loop, the main one and that of any open box alike, so
  // no pending close request can outlive the signal.
  QCoreApplication::exit(saveAndGiveExitCode_());
}

}  // namespace tallymint
