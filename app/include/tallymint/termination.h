// SIGTERM and SIGHUP, as sent by desktops and service managers at the end of
// a session, close the main window by its ordinary close path, so the fields
// are saved exactly as when the user closes it.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;
class QWidget;

namespace tallymint {

class TerminationSignals : public QObject {
 public:
  // Only one instance may exist at a time: the signal handler is process-wide.
  explicit TerminationSignals(QWidget& window);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void CloseWindow();

  QWidget& window_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
};

}  // namespace tallymint
