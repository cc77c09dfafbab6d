// The program's own lock on saving a settings file. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <chrono>
#include <optional>

namespace tallymint::files {

// How long a save waits for another copy of the program that is saving the
// same file. A save of the largest file on a slow disk takes seconds; a
// holder that takes longer is stopped or hung, and the save fails rather
// than freeze the window for good.
inline constexpr std::chrono::seconds kSaveLockPatience{30};

// A file beside the settings file, .<name>.tallymint-lock, held by one save
// at a time, which only those who may write the folder can make. Anyone who
// may read the settings file may lock it too, so the file's own lock is
// passed by after a moment; this one is not, so that no save writes over
// another's pages. It is made whole before it gets its name, already locked
// (flock) by its holder, so its lock tells whether the holder still runs: a
// save that finds it waits while its holder runs, and takes it over once the
// holder is gone (killed). Only those whom the settings file's mode lets
// write it may open it, so no mere reader can hold it up. Where the folder
// takes no lock file, the save goes on without one, as it can write nothing
// beside the file then.
class SaveLock {
 public:
  // Holds nothing.
  SaveLock() = default;
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();

  // Takes the lock for a save of the file at path, found with status
  // `found`, waiting up to kSaveLockPatience for a holder that runs; nullopt
  // when the save must fail, having said why on standard error.
  static std::optional<SaveLock> Take(const QByteArray& path, const struct stat& found);

  // Names the holder in the lock, as QLockFile does (its process id, the
  // program and the host), for whoever waits for it. Done once the save has
  // its room: on a disk nearly full, the name must not take the block that
  // the save needed. Best effort.
  void NameHolder() const;

 private:
  SaveLock(int fd, QByteArray name) : fd_(fd), name_(std::move(name)) {}
  void Release();

  int fd_ = -1;
  QByteArray name_;
};

}  // namespace tallymint::files
