// SIGTERM, SIGHUP and SIGINT ask the program to end; unlike a close request
// they do not ask whether it may. The fields are saved as at every close, and
// then the program ends whatever is on the screen, an open error box
// included: nobody may be there to answer a box, and the sender will kill
// the process anyway. The first signal taken decides: from then on the three
// are ignored, so a sender that repeats its signal changes neither the save
// nor the exit code.
#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace tallymint {

class TerminationSignals : public QObject {
 public:
  // saveAndGiveExitCode runs on the event loop after a signal; the program
  // then ends with the exit code it returns. Only one instance may exist at
  // a time: the signal handler is process-wide.
  explicit TerminationSignals(std::function<int()> saveAndGiveExitCode);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void EndProgram();

  std::function<int()> saveAndGiveExitCode_;
  QSocketNotifier* notifier_ = nullptr;
  bool ending_ = false;  // a signal has been taken
  std::array<struct sigaction, 3> previous_{};
};

}  // namespace tallymint
