// Saving the field texts, with one way of telling about a failure for each
// moment: a box where the user can answer (a close, or the session manager's
// question when it allows one), standard error where nobody is asked (a
// termination signal, the display gone), and a cancelled log-off where the
// session manager asked. It keeps the texts as they stand, so that a save
// on any thread reads no widget, and whether the file holds them, so that
// the program's end writes them no second time.
#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "tallymint/fields.h"
#include "tallymint/settings_file.h"

class QSessionManager;

namespace tallymint {

class FieldSaver {
 public:
  // How a failed save is told.
  enum class Report { Box, StandardError };
  // Every field's text, in the field table's order.
  using Texts = std::array<QString, kAllFields.size()>;
  // Writes the texts and the purchases to the settings file; raises a
  // Failure when it cannot.
  using Write = std::function<void(const Texts&, const PurchasesSection&)>;

  explicit FieldSaver(Write write) : write_(std::move(write)) {}

  // A field's text changed (on the GUI thread): kept for the saves, and the
  // file no longer holds it.
  void FieldChanged(Field field, const QString& text);
  // The purchases as they stand (on the GUI thread), kept alike.
  void PurchasesChanged(const PurchasesSection& purchases);

  // Writes the texts; tells about a failure as asked and gives false. A
  // good save makes the file current.
  bool Save(Report report);

  // The session manager's question at log-off: a box only with the
  // manager's leave to interact, standard error otherwise; a failure keeps
  // the session from ending.
  bool AnswerSessionQuestion(QSessionManager& manager);

  // For an end of the program that asks nobody, once for all such ends, on
  // any thread: the first call saves unless the file is current, a failure
  // told on standard error, and gives the exit code, 0 or 1; a later call
  // saves nothing and gives the first one's code, after waiting for that
  // save to finish. A call from within that save returns at once.
  int SaveOnceForTheEnd();

  // Whether the file holds the texts as they stand: no change came since
  // the texts of the last good save were taken, not even during it.
  bool IsCurrent() const { return savedChange_.load() == changes_.load(); }

 private:
  bool SaveAndTell(const std::function<Report()>& howToTell);
  int SaveForTheEnd();

  const Write write_;
  mutable std::mutex textsMutex_;
  Texts texts_;
  PurchasesSection purchases_;
  // Changes are counted as they are kept; a save records the count of the
  // texts it took, so a change made while it writes stays unsaved. The file
  // holds nothing yet: the first count is 1.
  std::atomic<std::uint64_t> changes_ = 1;
  std::atomic<std::uint64_t> savedChange_ = 0;
  // Recursive: a save that the end's save itself set off on the same thread
  // finds it started and returns.
  std::recursive_mutex endMutex_;
  bool endStarted_ = false;
  int endExitCode_ = 1;
};

}  // namespace tallymint
