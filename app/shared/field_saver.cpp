#include "shared/field_saver.h"

#include <QSessionManager>
#include <cstdlib>

#include "shared/failure_display.h"

namespace tallymint {

void FieldSaver::FieldChanged(Field field, const QString& text) {
  {
    const std::lock_guard lock(textsMutex_);
    texts_[static_cast<std::size_t>(field)] = text;
    ++changes_;
  }
}

void FieldSaver::PurchasesChanged(const PurchasesSection& purchases) {
  {
    const std::lock_guard lock(textsMutex_);
    purchases_ = purchases;  // shared, not copied: the lists are Qt's
    ++changes_;
  }
}

bool FieldSaver::Save(Report report) {
  return SaveAndTell([report] { return report; });
}

bool FieldSaver::AnswerSessionQuestion(QSessionManager& manager) {
  // The manager's leave to interact is asked for only when there is a
  // failure to show.
  const bool saved = SaveAndTell([&manager] {
    return manager.allowsErrorInteraction() ? Report::Box : Report::StandardError;
  });
  if (!saved) manager.cancel();
  return saved;
}

// The one path of every save: write, and on a failure tell about it the way
// the moment allows.
bool FieldSaver::SaveAndTell(const std::function<Report()>& howToTell) {
  std::uint64_t taken = 0;
  try {
    PurchasesSection purchases;
    Texts texts;
    {
      const std::lock_guard lock(textsMutex_);
      texts = texts_;
      purchases = purchases_;
      taken = changes_;
    }
    write_(texts, purchases);
  } catch (...) {
    const Failure failure = CurrentFailure();
    if (howToTell() == Report::Box) {
      // The message names the file; whatever the cause, the program stays.
      ShowFailure(
          failure,
          {QStringLiteral("ยังไม่ได้บันทึก โปรแกรมจึงยังไม่ปิด: แก้ไฟล์ตามข้อความข้างบน แล้วลองอีกครั้ง"), nullptr});
    } else {
      ShowFailureOnStandardError(failure);
    }
    return false;
  }
  // Two saves on two threads may end in either order: the file holds the
  // later texts.
  std::uint64_t saved = savedChange_.load();
  while (saved < taken && !savedChange_.compare_exchange_weak(saved, taken)) {
  }
  return true;
}

int FieldSaver::SaveForTheEnd() {
  // After a yes to the session manager, or a close that saved, the file holds
  // these texts already.
  return IsCurrent() || Save(Report::StandardError) ? EXIT_SUCCESS : EXIT_FAILURE;
}

int FieldSaver::SaveOnceForTheEnd() {
  const std::lock_guard lock(endMutex_);
  // Marked before the save starts, so not even a call from within it saves
  // a second time.
  if (endStarted_) return endExitCode_;
  endStarted_ = true;
  endExitCode_ = SaveForTheEnd();
  return endExitCode_;
}

}  // namespace tallymint
