// Saving the field texts, with one way of telling about a failure for each
// moment: a box where the user can answer (a close, or the session manager's
// question when it allows one), standard error where nobody is asked (a
// termination signal, the display gone), and a cancelled log-off where the
// session manager asked. It also keeps whether the file holds the texts as
// they stand, so that the program's end writes them no second time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

class QSessionManager;

namespace tallymint {

class FieldSaver {
 public:
  // How a failed save is told.
  enum class Report { Box, StandardError };

  // Runs `write`, which raises a Failure when the file cannot be written;
  // tells about a failure as asked and gives false. A good save makes the
  // file current.
  bool Save(const std::function<void()>& write, Report report);

  // The session manager's question at log-off: a box only with the
  // manager's leave to interact, standard error otherwise; a failure keeps
  // the session from ending.
  bool AnswerSessionQuestion(const std::function<void()>& write, QSessionManager& manager);

  // For an end of the program that asks nobody: saves unless the file is
  // current, a failure told on standard error, and gives the exit code, 0
  // or 1.
  int SaveForTheEnd(const std::function<void()>& write);

  // The same, once for all such ends, on any thread: the first call saves;
  // a later call saves nothing and gives the first one's code, after waiting
  // for that save to finish. A call from within that save returns at once.
  int SaveOnceForTheEnd(const std::function<void()>& write);

  // Whether the file holds the texts as they stand.
  bool IsCurrent() const { return current_.load(); }
  // A field's text changed: the file no longer holds it.
  void FieldChanged() { current_ = false; }

 private:
  bool SaveAndTell(const std::function<void()>& write, const std::function<Report()>& howToTell);

  std::atomic<bool> current_ = false;
  // Recursive: a save that the end's save itself set off on the same thread
  // finds it started and returns.
  std::recursive_mutex endMutex_;
  bool endStarted_ = false;
  int endExitCode_ = 1;
};

}  // namespace tallymint
