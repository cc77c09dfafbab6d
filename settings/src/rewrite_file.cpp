// A rewrite of the settings file: opening and locking the file found at the
// path, reading it, settling what a killed save left, and choosing between
// replacing it whole and writing it in place.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <variant>

#include "file_access.h"
#include "file_basics.h"
#include "journal.h"
#include "replace_whole.h"
#include "save_lock.h"
#include "write_in_place.h"

namespace tallymint::files {
namespace {

Rewrite Done(bool written) {
  return {written ? Rewrite::Result::Written : Rewrite::Result::Failed};
}
Rewrite TooLarge(qint64 size, bool grown) { return {Rewrite::Result::TooLarge, size, grown}; }

// Whether a copy renamed over the file cannot stand for it: the folder
// forbids new files, the file has other names that would keep the old
// content, or it belongs to another user and would become the saver's.
bool MustWriteInPlace(const QByteArray& path, const struct stat& status) {
  return !MayWriteFolder(FolderOf(path)) || status.st_nlink > 1 ||
         (::geteuid() != 0 && status.st_uid != ::geteuid());
}

// The outcome of one attempt when another save replaced, removed or
// created the file meanwhile: the path must be looked at again.
struct OpenAgain {};

// The file found at path, open, under the program's own lock and the
// file's lock, where each came.
struct FoundFile {
  Descriptor file;
  struct stat status;
  SaveLock saveLock;
};

// The file found at path: open, under the program's own lock, locked where
// the file's lock comes by the deadline, and still the one at path.
// OpenAgain when another save replaced or removed it meanwhile, a Rewrite
// when it cannot be written.
std::variant<FoundFile, Rewrite, OpenAgain> OpenFound(const QByteArray& path, Deadline deadline) {
  Descriptor file = OpenNoFollow(path, O_RDWR);
  if (!file.IsOpen()) {
    if (errno == ENOENT) return OpenAgain{};
    TellErrno(path, "cannot open", errno);
    return Done(false);
  }
  const auto opened = StatusOf(file.Get());
  if (!opened) return OpenAgain{};
  if (!IsWritableRegular(*opened)) {
    Tell(path, "not a regular file with a write permission");
    return Done(false);
  }
  // The program's own lock first: while a save waits for it, it holds no
  // lock that the save it waits for needs.
  std::optional<SaveLock> saveLock = SaveLock::Take(path, *opened);
  if (!saveLock) return Done(false);
  const bool locked = LockBy(file.Get(), LOCK_EX, deadline);
  const auto status = StatusOf(file.Get());
  const auto atPath = LinkStatusOf(path);
  if (!status || !atPath || !IsSame(*status, *atPath)) return OpenAgain{};
  if (!locked) Tell(path, "another process has held its lock too long; saved without the lock");
  return FoundFile{std::move(file), *status, std::move(*saveLock)};
}

// Writes next over the found file, whose content is `found`.
Rewrite WriteFound(const QByteArray& path, const FoundFile& file, QByteArrayView found,
                   const NewContent& next) {
  const auto nameHolder = [&] { file.saveLock.NameHolder(); };
  const int fd = file.file.Get();
  if (!MustWriteInPlace(path, file.status)) {
    const OpenFile replaced{fd, file.status};
    switch (ReplaceWhole(path, &replaced, next.bytes, nameHolder)) {
      case Replacement::Written: return Done(true);
      case Replacement::Failed: return Done(false);
      case Replacement::FolderClosed:
      case Replacement::CannotReplace:
      case Replacement::Raced: break;
    }
  }
  return Done(SetOwner(fd, path, &file.status) && WriteInPlace(fd, path, found, next, nameHolder));
}

// The content of the found file, once a journal that a killed save left
// beside it is settled; a Rewrite when it cannot be read.
std::variant<QByteArray, Rewrite> ReadFound(const QByteArray& path, FoundFile& file,
                                            qint64 largest) {
  // The journal is looked for first, so that a file half written by a save
  // that ends meanwhile is never taken for the whole content.
  const auto journal = Journal::Find(path, file.status, largest);
  QByteArray content;
  const ReadResult read = ReadAll(file.file.Get(), file.status.st_size, largest, content);
  if (read == ReadResult::TooLarge)
    return TooLarge(std::max<qint64>(file.status.st_size, largest + 1), false);
  if (read == ReadResult::Failed) {
    TellErrno(path, "cannot read", errno);
    return Done(false);
  }
  if (!journal) return content;
  auto settled = SettleJournal(file.file.Get(), path, *journal, file.status, std::move(content));
  const auto status = StatusOf(file.file.Get());
  if (!settled || !status) return Done(false);
  file.status = *status;
  return std::move(*settled);
}

// One attempt on the file found at path.
std::variant<Rewrite, OpenAgain> RewriteFound(const QByteArray& path, qint64 largest,
                                              Deadline deadline, const Update& update) {
  auto opened = OpenFound(path, deadline);
  if (auto* again = std::get_if<OpenAgain>(&opened)) return *again;
  if (auto* failed = std::get_if<Rewrite>(&opened)) return *failed;
  FoundFile& file = std::get<FoundFile>(opened);
  auto read = ReadFound(path, file, largest);
  if (auto* failed = std::get_if<Rewrite>(&read)) return *failed;
  const QByteArray& found = std::get<QByteArray>(read);
  const std::optional<NewContent> next = update(found);
  if (!next) return Done(false);
  if (next->bytes.size() > largest) return TooLarge(next->bytes.size(), true);
  return WriteFound(path, file, found, *next);
}

// The first file at path; OpenAgain where another save made one meanwhile.
std::variant<Rewrite, OpenAgain> Create(const QByteArray& path, qint64 largest,
                                        const Update& update) {
  const std::optional<NewContent> next = update(std::nullopt);
  if (!next) return Done(false);
  if (next->bytes.size() > largest) return TooLarge(next->bytes.size(), true);
  const Replacement created = ReplaceWhole(path, nullptr, next->bytes, [] {});
  if (created == Replacement::Raced) return OpenAgain{};
  if (created == Replacement::FolderClosed) Tell(path, "the folder takes no new file");
  if (created == Replacement::CannotReplace) Tell(path, "another file has the new copy's name");
  return Done(created == Replacement::Written);
}

}  // namespace

Rewrite RewriteRegularFile(const QByteArray& path, qint64 largest, Deadline deadline,
                           const Update& update) {
  for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
    const auto atPath = LinkStatusOf(path);
    std::variant<Rewrite, OpenAgain> attempted = OpenAgain{};
    if (!atPath && errno == ENOENT) {
      attempted = Create(path, largest, update);
    } else if (!atPath || !IsWritableRegular(*atPath)) {
      Tell(path, "not a regular file with a write permission");
      return Done(false);
    } else if (atPath->st_size > largest) {
      return TooLarge(atPath->st_size, false);
    } else {
      attempted = RewriteFound(path, largest, deadline, update);
    }
    if (const auto* rewritten = std::get_if<Rewrite>(&attempted)) return *rewritten;
  }
  Tell(path, "replaced by other saves too often");
  return Done(false);
}

}  // namespace tallymint::files
