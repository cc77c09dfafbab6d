// A journal is one line that records the file as the save found it (its
// device and inode, size, change time, the page size and the line end the
// save pads with, and the new content's length), then a digest of each page
// of the found bytes, then the new content.
#include "journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>

#include "file_basics.h"

namespace tallymint::files {
namespace {

constexpr QByteArrayView kMagic = "tallymint journal 2";
constexpr qsizetype kFields = 11;  // the three words of kMagic, then eight
constexpr qsizetype kLongestRecordLine = 512;
// SHA-1, the quickest digest that Qt has: it tells a page that anyone
// edited from the one that the save found. No forgery is guarded against:
// whoever may write the file needs none to put any content there.
constexpr auto kDigest = QCryptographicHash::Sha1;
constexpr qsizetype kDigestSize = 20;

QByteArray JournalName(const QByteArray& path) { return NameBeside(path, "journal"); }
QByteArray AsideName(const QByteArray& path) { return NameBeside(path, "journal-set-aside"); }

qsizetype PageCount(qsizetype length, qsizetype page) { return (length + page - 1) / page; }

QByteArray DigestOf(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, kDigest); }

QByteArray PageDigests(QByteArrayView bytes, qsizetype page) {
  QCryptographicHash hash(kDigest);
  QByteArray digests;
  digests.reserve(PageCount(bytes.size(), page) * kDigestSize);
  for (qsizetype offset = 0; offset < bytes.size(); offset += page) {
    hash.reset();
    hash.addData(bytes.sliced(offset, std::min(page, bytes.size() - offset)));
    digests += hash.resultView();
  }
  return digests;
}

QByteArray RecordLine(const struct stat& found, qsizetype foundSize, qsizetype page,
                      QByteArrayView lineEnd, qsizetype contentSize) {
  const auto number = [](auto value) { return QByteArray::number(static_cast<qint64>(value)); };
  return kMagic.toByteArray() + ' ' + number(found.st_dev) + ' ' + number(found.st_ino) + ' ' +
         number(foundSize) + ' ' + number(found.st_ctim.tv_sec) + ' ' +
         number(found.st_ctim.tv_nsec) + ' ' + number(page) + ' ' + lineEnd.toByteArray().toHex() +
         ' ' + number(contentSize) + '\n';
}

// The numbers of the record line from `from` on; nullopt for anything that
// is not a number that is not negative.
std::optional<QList<qint64>> NumbersOf(const QList<QByteArray>& fields, qsizetype from) {
  QList<qint64> numbers;
  for (qsizetype i = from; i < fields.size(); ++i) {
    bool ok = false;
    numbers << fields[i].toLongLong(&ok);
    if (!ok || numbers.back() < 0) return std::nullopt;
  }
  return numbers;
}

}  // namespace

bool Journal::Write(const QByteArray& path, const struct stat& found, QByteArrayView foundBytes,
                    const NewContent& next) {
  const QByteArray folder = FolderOf(path);
  const Descriptor journal = CreateUnnamed(folder, 0600);
  if (!journal.IsOpen()) {
    TellErrno(path,
              "larger than a page, so it is saved in place only through a journal beside it, "
              "which cannot be made",
              errno);
    return false;
  }
  const QByteArray name = JournalName(path);
  const qsizetype page = PageSize();
  const QByteArray record =
      RecordLine(found, foundBytes.size(), page, next.lineEnd, next.bytes.size());
  const QByteArray digests = PageDigests(foundBytes, page);
  const int fd = journal.Get();
  if (!WriteAll(fd, record, 0) || !WriteAll(fd, digests, record.size()) ||
      !WriteAll(fd, next.bytes, record.size() + digests.size())) {
    TellErrno(name, "cannot write the journal", errno);
    return false;
  }
  if (!SetOwner(fd, path, &found) || ::fchmod(fd, found.st_mode & 0666) != 0) {
    TellErrno(name, "cannot give the journal the file's owner and mode", errno);
    return false;
  }
  if (::fsync(fd) != 0) {
    TellErrno(name, "cannot write the journal", errno);
    return false;
  }
  if (const Clearing clearing = ClearLeftover(name); clearing != Clearing::Cleared) {
    TellInTheWay(name, clearing);
    return false;
  }
  if (!GiveName(fd, name)) {
    TellErrno(name, "cannot name the journal", errno);
    return false;
  }
  SyncFolder(folder);
  Step("journal");
  return true;
}

std::optional<Journal> Journal::Find(const QByteArray& path, const struct stat& file,
                                     qint64 largest) {
  QByteArray name = JournalName(path);
  const Descriptor journal = OpenNoFollow(name, O_RDONLY);
  const auto own = journal.IsOpen() ? StatusOf(journal.Get()) : std::nullopt;
  if (!own || !S_ISREG(own->st_mode) || (own->st_uid != ::geteuid() && own->st_uid != file.st_uid))
    return std::nullopt;
  const qint64 longest = largest + kLongestRecordLine + (largest / PageSize() + 1) * kDigestSize;
  QByteArray bytes;
  if (ReadAll(journal.Get(), own->st_size, longest, bytes) != ReadResult::Read)
    return Journal(std::move(name));
  return Parse(std::move(name), bytes);
}

std::optional<Journal> Journal::Parse(QByteArray name, QByteArrayView bytes) {
  const Journal unreadable(name);
  const qsizetype lineLength =
      bytes.first(std::min(bytes.size(), kLongestRecordLine)).indexOf('\n');
  if (lineLength < 0) return unreadable;
  const QList<QByteArray> fields = bytes.first(lineLength).toByteArray().split(' ');
  if (fields.size() != kFields || fields.first(3).join(' ') != kMagic) return unreadable;
  QList<QByteArray> numberFields = fields.sliced(3);
  const QByteArray lineEnd = QByteArray::fromHex(numberFields.takeAt(6));
  const auto numbers = NumbersOf(numberFields, 0);
  if (!numbers || lineEnd.isEmpty()) return unreadable;
  Found found;
  found.device = static_cast<dev_t>((*numbers)[0]);
  found.inode = static_cast<ino_t>((*numbers)[1]);
  found.size = static_cast<qsizetype>((*numbers)[2]);
  found.changed = {static_cast<time_t>((*numbers)[3]), static_cast<long>((*numbers)[4])};
  found.pageSize = static_cast<qsizetype>((*numbers)[5]);
  found.lineEnd = lineEnd;
  const qint64 contentSize = (*numbers)[6];
  if (found.pageSize <= 0) return unreadable;
  const qsizetype digestsFrom = lineLength + 1;
  const qsizetype contentFrom = digestsFrom + PageCount(found.size, found.pageSize) * kDigestSize;
  if (contentFrom > bytes.size() || bytes.size() - contentFrom != contentSize) return unreadable;
  for (qsizetype offset = digestsFrom; offset < contentFrom; offset += kDigestSize)
    found.pageDigests << bytes.sliced(offset, kDigestSize).toByteArray();
  return Journal(std::move(name), std::move(found), bytes.sliced(contentFrom).toByteArray());
}

void Journal::Remove(const QByteArray& path) {
  ::unlink(JournalName(path).constData());
  SyncFolder(FolderOf(path));
}

PaddedContent Journal::Padded() const {
  return PaddedContent(content_, found_.size, found_.lineEnd);
}

bool Journal::Fits(const struct stat& file, QByteArrayView bytes) const {
  if (!readable_ || file.st_dev != found_.device || file.st_ino != found_.inode) return false;
  // Every write changes the change time: nothing has written the file
  // since the save found it, but perhaps that save itself within one tick
  // of the clock.
  if (file.st_size == found_.size && file.st_ctim.tv_sec == found_.changed.tv_sec &&
      file.st_ctim.tv_nsec == found_.changed.tv_nsec)
    return true;
  return IsLeftByTheSave(bytes);
}

// The save claims room (by line ends past the old end where the file
// system reserves none), writes the padded content a whole page at a time
// from the start, and then cuts the file to the new length.
bool Journal::IsLeftByTheSave(QByteArrayView bytes) const {
  if (bytes == content_) return true;
  const PaddedContent padded = Padded();
  const qsizetype length = bytes.size();
  const qsizetype common = padded.CommonStart(bytes);
  // Every old byte overwritten: written but not yet cut, or growing past
  // the old end where the file system reserved the room.
  if (common == length && length >= found_.size) return true;
  const qsizetype withRoom = std::max(found_.size, content_.size());
  if (length != found_.size && length != withRoom) return false;
  const qsizetype newUpTo = common / found_.pageSize * found_.pageSize;
  const qsizetype roomFrom = std::max(newUpTo, found_.size);
  return MatchesFoundPages(bytes, newUpTo) &&
         AreLineEnds(bytes.sliced(roomFrom), found_.lineEnd, roomFrom - found_.size);
}

// Whether the pages of bytes from the page at `from` on, up to the found
// length, are those the save found.
bool Journal::MatchesFoundPages(QByteArrayView bytes, qsizetype from) const {
  const qsizetype page = found_.pageSize;
  for (qsizetype offset = from; offset < found_.size; offset += page) {
    const QByteArrayView found = bytes.sliced(offset, std::min(page, found_.size - offset));
    if (DigestOf(found) != found_.pageDigests[offset / page]) return false;
  }
  return true;
}

void Journal::TellChangedSince(const QByteArray& path, const char* instead) const {
  const QByteArray what = "changed since a killed save wrote its journal " + name_ + ": " + instead;
  Tell(path, what.constData());
}

void Journal::SetAside(const QByteArray& path) const {
  const QByteArray aside = AsideName(path);
  if (const Clearing clearing = ClearLeftover(aside); clearing != Clearing::Cleared) {
    TellChangedSince(path,
                     "saved from the file as it is; the journal stays, as its other name is taken");
    TellInTheWay(aside, clearing);
    return;
  }
  if (::rename(name_.constData(), aside.constData()) != 0) {
    TellChangedSince(path, "saved from the file as it is");
    TellErrno(name_, "cannot set the journal aside", errno);
    return;
  }
  SyncFolder(FolderOf(path));
  const QByteArray instead = "saved from the file as it is; the journal is kept as " + aside;
  TellChangedSince(path, instead.constData());
}

}  // namespace tallymint::files
