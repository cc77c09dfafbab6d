// Reading the settings file: only a regular file, never more than the
// largest size, and not while another copy is rewriting it.
#include <fcntl.h>
#include <sys/file.h>

#include <cinttypes>
#include <cstdio>

#include "file_access.h"
#include "file_basics.h"
#include "journal.h"

namespace tallymint::files {
namespace {

// A limit names the file that hits it, as a save's message does.
void TellTooLarge(const QByteArray& path, qint64 size, qint64 largest) {
  const QByteArray what = "is " + QByteArray::number(size) + " bytes, more than the " +
                          QByteArray::number(largest) + " a settings file may have: not read";
  Tell(path, what.constData());
}

}  // namespace

std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 largest,
                                          Deadline deadline) {
  for (int attempt = 0;; ++attempt) {
    // Checked before opening, so no device is ever opened and no large
    // file either; checked again after, in case the path changed between.
    const auto atPath = LinkStatusOf(path);
    if (!atPath || !S_ISREG(atPath->st_mode)) return std::nullopt;
    if (atPath->st_size > largest) {
      TellTooLarge(path, atPath->st_size, largest);
      return std::nullopt;
    }
    const Descriptor file = OpenNoFollow(path, O_RDONLY);
    const auto opened = file.IsOpen() ? StatusOf(file.Get()) : std::nullopt;
    if (!opened || !S_ISREG(opened->st_mode) || opened->st_size > largest) return std::nullopt;
    // A rewrite in place holds the lock while the file is half written; a
    // whole replacement holds it on the file that it then renames over.
    // Past the deadline the file is read as it stands.
    const bool locked = LockBy(file.Get(), LOCK_SH, deadline);
    if (locked && attempt < kMaxReopens) {
      const auto now = LinkStatusOf(path);
      if (!now || !IsSame(*now, *opened)) continue;
    }
    // The journal is looked for first, so that a file half written by a
    // save that ends meanwhile is never taken for the whole content.
    const auto journal = Journal::Find(path, *opened, largest);
    const auto status = StatusOf(file.Get());
    QByteArray content;
    if (!status || ReadAll(file.Get(), status->st_size, largest, content) != ReadResult::Read)
      return std::nullopt;
    if (!journal) return content;
    if (journal->Fits(*status, content)) return journal->Content();
    journal->TellChangedSince(path, "read as it is, not from the journal");
    return content;
  }
}

}  // namespace tallymint::files
