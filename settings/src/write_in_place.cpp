// A write of one page at the start of a file is all or nothing, even to a
// kill; a longer one is cut at a page boundary, new bytes before and old
// after. A content that spans pages therefore goes first, whole, into a
// journal beside the file; a load that finds the journal and a file as the
// save left it reads the journal, and the next save writes it into the file
// before anything else. The journal is removed once the file holds its
// content.
#include "write_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file_basics.h"
#include "journal.h"

namespace tallymint::files {
namespace {

// Claims the room for `length` bytes, of which the file has `foundLength`:
// reserved where the file system can, else by line ends past the end, which
// a reader passes over and which a failure cuts off again.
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

// One whole page at a time, as a kill would cut one long write, so that a
// test can stop it between any two pages.
bool WritePages(int fd, const PaddedContent& padded) {
  const qsizetype page = PageSize();
  QByteArray scratch;
  for (qsizetype offset = 0; offset < padded.Size(); offset += page) {
    if (!WriteAll(fd, padded.Bytes(offset, page, scratch), static_cast<off_t>(offset)))
      return false;
    Step("page");
  }
  return true;
}

}  // namespace

QByteArray LineEnds(QByteArrayView lineEnd, qsizetype length, qsizetype phase) {
  phase %= lineEnd.size();
  const QByteArray unit = lineEnd.sliced(phase).toByteArray() + lineEnd.first(phase).toByteArray();
  QByteArray bytes = unit.repeated((length + unit.size() - 1) / unit.size());
  bytes.truncate(length);
  return bytes;
}

bool AreLineEnds(QByteArrayView bytes, QByteArrayView lineEnd, qsizetype phase) {
  return bytes == LineEnds(lineEnd, bytes.size(), phase);
}

QByteArrayView PaddedContent::Bytes(qsizetype offset, qsizetype count, QByteArray& scratch) const {
  count = std::min(count, Size() - offset);
  if (offset + count <= content_.size()) return content_.sliced(offset, count);
  const qsizetype fromContent = std::max<qsizetype>(content_.size() - offset, 0);
  scratch =
      (fromContent > 0 ? content_.sliced(offset, fromContent) : QByteArrayView()).toByteArray() +
      LineEnds(lineEnd_, count - fromContent, offset + fromContent - content_.size());
  return scratch;
}

qsizetype PaddedContent::CommonStart(QByteArrayView bytes) const {
  const qsizetype inContent = std::min(bytes.size(), content_.size());
  const auto differs = std::mismatch(bytes.begin(), bytes.begin() + inContent, content_.begin());
  qsizetype common = differs.first - bytes.begin();
  if (common < inContent) return common;
  const qsizetype end = std::min(bytes.size(), Size());
  while (common < end && bytes[common] == lineEnd_[(common - content_.size()) % lineEnd_.size()])
    ++common;
  return common;
}

qsizetype PageSize() { return static_cast<qsizetype>(::sysconf(_SC_PAGESIZE)); }

bool WriteInPlace(int fd, const QByteArray& path, QByteArrayView found, const NewContent& next,
                  const std::function<void()>& roomClaimed) {
  const PaddedContent padded(next.bytes, found.size(), next.lineEnd);
  const bool journaled = padded.Size() > PageSize();
  // The status as the save leaves it before writing: the owner may have
  // been set just now.
  const auto status = StatusOf(fd);
  if (journaled && (!status || !Journal::Write(path, *status, found, next))) return false;
  if (!ClaimRoom(fd, path, found.size(), next.bytes.size(), next.lineEnd)) {
    if (journaled) Journal::Remove(path);
    return false;
  }
  roomClaimed();
  if (!WritePages(fd, padded)) {
    const int error = errno;
    // With a journal the file is left as a kill here would leave it, for
    // the journal to finish: the old bytes written back could stop halfway
    // too, and leave a file that no journal fits. Without one, the old
    // content goes back.
    if (!journaled && WriteAll(fd, found, 0)) SetLength(fd, found.size());
    TellErrno(path, "cannot write the new content", error);
    return false;
  }
  Step("written");
  if (!SetLength(fd, next.bytes.size()) || ::fsync(fd) != 0) {
    TellErrno(path, "cannot write the new content to disk", errno);
    return false;
  }
  Step("cut");
  if (journaled) {
    Journal::Remove(path);
    Step("journal removed");
  }
  return true;
}

std::optional<QByteArray> SettleJournal(int fd, const QByteArray& path, const Journal& journal,
                                        const struct stat& status, QByteArray bytes) {
  if (!journal.Fits(status, bytes)) {
    journal.SetAside(path);
    return bytes;
  }
  // Written as the killed save wrote, so that a kill here too leaves the
  // file as that save could have left it.
  if (!WritePages(fd, journal.Padded()) || !SetLength(fd, journal.Content().size()) ||
      ::fsync(fd) != 0) {
    TellErrno(path, "cannot finish the save that a journal holds", errno);
    return std::nullopt;
  }
  Step("finished");
  Journal::Remove(path);
  return journal.Content();
}

}  // namespace tallymint::files
