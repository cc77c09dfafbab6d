// A write of one page at the start of a file is all or nothing, even to a
// kill; a longer one is cut at a page boundary, new bytes before and old
// after. A content that spans pages therefore goes first, whole, into a
// journal beside the file, named only once it is complete and synced; a
// load that finds the journal reads it, and the next save writes it into
// the file before anything else. The journal is removed once the file
// holds its content.
#include "write_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file_access.h"
#include "file_basics.h"

namespace tallymint::files {
namespace {

qsizetype PageSize() { return static_cast<qsizetype>(::sysconf(_SC_PAGESIZE)); }

// Ties a journal to the one file it is for, should that be replaced.
QByteArray JournalHeader(const struct stat& status) {
  return "tallymint journal " + QByteArray::number(static_cast<quint64>(status.st_dev)) + ' ' +
         QByteArray::number(static_cast<quint64>(status.st_ino)) + '\n';
}

QByteArray JournalPath(const QByteArray& path) { return NameBeside(path, "journal"); }

void RemoveJournal(const QByteArray& path) {
  ::unlink(JournalPath(path).constData());
  SyncFolder(FolderOf(path));
}

// The whole new content in the journal, named only when complete. Fails
// where no file can be made beside path: then no write spanning pages is
// safe, and none is made.
bool WriteJournal(const QByteArray& path, const struct stat& status, QByteArrayView bytes) {
  Descriptor journal = CreateUnnamed(FolderOf(path), 0600);
  if (!journal.IsOpen()) {
    TellErrno(path,
              "larger than a page, so it is saved in place only through a journal beside it, "
              "which cannot be made",
              errno);
    return false;
  }
  const QByteArray name = JournalPath(path);
  if (!WriteAll(journal.Get(), JournalHeader(status) + bytes.toByteArray(), 0)) {
    TellErrno(name, "cannot write the journal", errno);
    return false;
  }
  // The file's owner and mode, as the file has them, so that whoever the
  // next load is for may read it and remove it: root's killed save must
  // not leave its owner a journal of root's.
  if (!SetOwner(journal.Get(), path, &status) ||
      ::fchmod(journal.Get(), status.st_mode & 0666) != 0) {
    TellErrno(name, "cannot give the journal the file's owner and mode", errno);
    return false;
  }
  if (::fsync(journal.Get()) != 0) {
    TellErrno(name, "cannot write the journal", errno);
    return false;
  }
  if (const Clearing clearing = ClearLeftover(name); clearing != Clearing::Cleared) {
    TellInTheWay(name, clearing);
    return false;
  }
  if (!GiveName(journal.Get(), name)) {
    TellErrno(name, "cannot name the journal", errno);
    return false;
  }
  SyncFolder(FolderOf(path));
  Step("journal");
  return true;
}

// `length` bytes of line ends in the encoding whose line end is lineEnd.
QByteArray LineEnds(QByteArrayView lineEnd, qsizetype length) {
  QByteArray bytes = lineEnd.toByteArray().repeated((length + lineEnd.size() - 1) / lineEnd.size());
  bytes.truncate(length);
  return bytes;
}

// Claims the room for `length` bytes, of which the file has `foundLength`:
// reserved where the file system can, else by line ends past the end,
// which a reader passes over and which a failure cuts off again.
bool ClaimRoom(int fd, const QByteArray& path, qsizetype foundLength, qsizetype length,
               QByteArrayView lineEnd) {
  if (length <= foundLength) return true;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
    const int error = errno;
    if (error != EOPNOTSUPP ||
        !WriteAll(fd, LineEnds(lineEnd, length - foundLength), static_cast<off_t>(foundLength))) {
      if (error == EOPNOTSUPP) SetLength(fd, foundLength);
      TellErrno(path, "no room for the new content", error == EOPNOTSUPP ? errno : error);
      return false;
    }
  }
  Step("reserved");
  return true;
}

// One page at a time, as a kill would cut one long write, so that a test
// can stop it between any two pages.
bool WritePages(int fd, QByteArrayView bytes) {
  const qsizetype page = PageSize();
  for (qsizetype offset = 0; offset < bytes.size(); offset += page) {
    if (!WriteAll(fd, bytes.sliced(offset, std::min(page, bytes.size() - offset)),
                  static_cast<off_t>(offset)))
      return false;
    Step("page");
  }
  return true;
}

// The new content lengthened to the found file's length with line ends,
// which a reader passes over, so that one write turns the whole old content
// into the whole new.
QByteArray PaddedTo(const NewContent& next, qsizetype length) {
  QByteArray padded = next.bytes;
  if (padded.size() < length) padded += LineEnds(next.lineEnd, length - padded.size());
  return padded;
}

}  // namespace

bool WriteInPlace(int fd, const QByteArray& path, const struct stat& status,
                  const QByteArray& found, const NewContent& next) {
  const QByteArray& bytes = next.bytes;
  const QByteArray padded = PaddedTo(next, found.size());
  const bool journaled = padded.size() > PageSize();
  if (journaled && !WriteJournal(path, status, bytes)) return false;
  if (!ClaimRoom(fd, path, found.size(), bytes.size(), next.lineEnd)) {
    if (journaled) RemoveJournal(path);
    return false;
  }
  if (!WritePages(fd, padded)) {
    const int error = errno;
    // The old content back where the new did not fit; the journal, if
    // that fails too, still holds the new.
    if (WriteAll(fd, found, 0) && SetLength(fd, found.size()) && journaled) RemoveJournal(path);
    TellErrno(path, "cannot write the new content", error);
    return false;
  }
  Step("written");
  if (!SetLength(fd, bytes.size()) || ::fsync(fd) != 0) {
    TellErrno(path, "cannot write the new content to disk", errno);
    return false;
  }
  Step("cut");
  if (journaled) {
    RemoveJournal(path);
    Step("journal removed");
  }
  return true;
}

std::optional<QByteArray> ReadJournal(const QByteArray& path, const struct stat& status,
                                      qint64 largest) {
  const Descriptor journal = OpenNoFollow(JournalPath(path), O_RDONLY);
  const auto own = journal.IsOpen() ? StatusOf(journal.Get()) : std::nullopt;
  // Only a journal that the reader or the file's owner wrote: no other
  // user chooses what the file becomes.
  if (!own || !S_ISREG(own->st_mode) ||
      (own->st_uid != ::geteuid() && own->st_uid != status.st_uid))
    return std::nullopt;
  const QByteArray header = JournalHeader(status);
  QByteArray content;
  if (ReadAll(journal.Get(), own->st_size, largest + header.size(), content) != ReadResult::Read ||
      !content.startsWith(header))
    return std::nullopt;
  return content.sliced(header.size());
}

bool FinishJournal(int fd, const QByteArray& path, const struct stat& status, qint64 largest) {
  const auto content = ReadJournal(path, status, largest);
  if (!content) return true;
  if (!WriteAll(fd, *content, 0) || !SetLength(fd, content->size()) || ::fsync(fd) != 0) {
    TellErrno(path, "cannot finish the save that a journal holds", errno);
    return false;
  }
  RemoveJournal(path);
  return true;
}

}  // namespace tallymint::files
