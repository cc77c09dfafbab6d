#include "tallymint/field_saver.h"

#include <QSessionManager>
#include <cstdlib>

#include "tallymint/failure_display.h"

namespace tallymint {

bool FieldSaver::Save(const std::function<void()>& write, Report report) {
  return SaveAndTell(write, [report] { return report; });
}

bool FieldSaver::AnswerSessionQuestion(const std::function<void()>& write,
                                       QSessionManager& manager) {
  // The manager's leave to interact is asked for only when there is a
  // failure to show.
  const bool saved = SaveAndTell(write, [&manager] {
    return manager.allowsErrorInteraction() ? Report::Box : Report::StandardError;
  });
  if (!saved) manager.cancel();
  return saved;
}

// The one path of every save: write, and on a failure tell about it the way
// the moment allows.
bool FieldSaver::SaveAndTell(const std::function<void()>& write,
                             const std::function<Report()>& howToTell) {
  try {
    write();
  } catch (...) {
    const Failure failure = CurrentFailure();
    if (howToTell() == Report::Box) {
      ShowFailure(failure);
    } else {
      ShowFailureOnStandardError(failure);
    }
    return false;
  }
  current_ = true;
  return true;
}

int FieldSaver::SaveForTheEnd(const std::function<void()>& write) {
  // After a yes to the session manager, or a close that saved, the file holds
  // these texts already.
  return IsCurrent() || Save(write, Report::StandardError) ? EXIT_SUCCESS : EXIT_FAILURE;
}

int FieldSaver::SaveOnceForTheEnd(const std::function<void()>& write) {
  const std::lock_guard lock(endMutex_);
  // Marked before the save starts, so not even a call from within it saves
  // a second time.
  if (endStarted_) return endExitCode_;
  endStarted_ = true;
  endExitCode_ = SaveForTheEnd(write);
  return endExitCode_;
}

}  // namespace tallymint
