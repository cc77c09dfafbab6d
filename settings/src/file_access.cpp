#include "file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>
#include <variant>

namespace tallymint::files {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinks = 40;
// Another copy's save holds the file's lock for a moment. Anyone who may
// read the file may lock it too, though, so a lock held longer is taken for
// a stuck or hostile one: a save that can replace the file whole then goes
// ahead without it, and one that must write in place fails after the
// longer wait.
constexpr auto kBriefLockPatience = std::chrono::seconds(2);
constexpr auto kLockPatience = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(10);
// Rewrites by other copies that can replace the file under a waiting save
// or load.
constexpr int kMaxReopens = 100;
// Leaves room in a file name for the temporary copy's suffix.
constexpr qsizetype kMaxTemporaryStem = 200;
// The temporary copy's suffix: a random 64-bit number in base 36.
constexpr int kTemporaryBase = 36;
// A read of a file that tells no size starts with this much room.
constexpr qsizetype kFirstReadRoom = 4096;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Reports what close() reports: some file systems report a failed write
  // only there.
  bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Never through a link, and never waiting: a FIFO opens at once, and is
// then refused by its type.
Descriptor OpenNoFollow(const QByteArray& path, int flags) {
  int fd;
  do {
    fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

std::optional<struct stat> StatusOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return status;
}

std::optional<struct stat> LinkStatusOf(const QByteArray& path) {
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0) return std::nullopt;
  return status;
}

bool IsSame(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file with no write bit is write-protected for everyone; root included,
// whom the system itself would let write it.
bool IsWritableRegular(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0;
}

enum class ReadResult { Read, Failed, TooLarge };

// Reads from fd to its end into content, which never grows past one byte
// more than `largest`: the size the file tells is a hint, never a promise,
// and a file that grows while it is read is caught by that one byte.
ReadResult ReadAll(int fd, qint64 sizeHint, qint64 largest, QByteArray& content) {
  const qint64 room = std::clamp<qint64>(sizeHint, 0, largest) + 1;
  content.resize(static_cast<qsizetype>(
      std::max<qint64>(room, std::min<qint64>(kFirstReadRoom, largest + 1))));
  qsizetype filled = 0;
  for (;;) {
    if (filled == content.size()) {
      if (filled > largest) return ReadResult::TooLarge;
      content.resize(
          static_cast<qsizetype>(std::min<qint64>(qint64{content.size()} * 2, largest + 1)));
    }
    const ssize_t count =
        ::read(fd, content.data() + filled, static_cast<size_t>(content.size() - filled));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return ReadResult::Failed;
    if (count == 0) break;
    filled += count;
  }
  if (filled > largest) return ReadResult::TooLarge;
  content.truncate(filled);
  return ReadResult::Read;
}

// A write that stops short, a full disk's, is a failed write.
bool WriteAll(int fd, QByteArrayView bytes, off_t offset) {
  while (!bytes.isEmpty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), static_cast<size_t>(bytes.size()), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes = bytes.sliced(count);
    offset += count;
  }
  return true;
}

bool SetLength(int fd, qsizetype length) {
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

// kind: LOCK_EX for a rewrite, LOCK_SH for a read.
bool LockWithin(int fd, int kind, std::chrono::steady_clock::duration patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(fd, kind | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
  return true;
}

// Hastens a rename in the folder to the disk. Best effort: a folder that the
// user may write and search but not read cannot be opened for it, and some
// file systems sync no folders, yet the rename is done all the same.
void SyncFolder(const QByteArray& folder) {
  const Descriptor handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.IsOpen()) ::fsync(handle.Get());
}

struct Temporary {
  Descriptor file;
  QByteArray path;
};

// The hidden name of a temporary copy of the file named `name`, without
// its suffix.
QByteArray TemporaryStem(QByteArrayView name) {
  return '.' + name.first(std::min(name.size(), kMaxTemporaryStem)).toByteArray() + '.';
}

// Whether text is a suffix that CreateBeside makes: a 64-bit number as
// QByteArray::number writes it in base 36, lower case, no leading zero.
bool IsTemporarySuffix(QByteArrayView text) {
  bool ok = false;
  const qulonglong number = text.toULongLong(&ok, kTemporaryBase);
  return ok && QByteArray::number(number, kTemporaryBase) == text;
}

// A new hidden file beside path, to be renamed over it once complete. It is
// locked for as long as it is in use, which tells a later save's clean-up
// that it is no leftover; a clean-up that takes the name in the moment
// before the lock is seen afterwards, and another name is tried.
// Why no temporary copy could be made: the folder forbids new files, or
// anything else.
enum class NoTemporary { FolderClosed, Failed };

std::variant<Temporary, NoTemporary> CreateBeside(const QByteArray& path, mode_t mode) {
  const qsizetype nameStart = path.lastIndexOf('/') + 1;
  const QByteArray stem =
      path.first(nameStart) + TemporaryStem(QByteArrayView(path).sliced(nameStart));
  for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
    const QByteArray candidate =
        stem + QByteArray::number(QRandomGenerator::global()->generate64(), kTemporaryBase);
    constexpr int kNewOnly = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    Descriptor file(::open(candidate.constData(), kNewOnly, mode));
    if (!file.IsOpen()) {
      // Told apart here, before any destructor may change errno.
      if (errno == EEXIST) continue;
      return errno == EACCES || errno == EPERM ? NoTemporary::FolderClosed : NoTemporary::Failed;
    }
    // Where the file system has no locks, no clean-up can take one either.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    const auto created = StatusOf(file.Get());
    const auto named = LinkStatusOf(candidate);
    if (created && named && IsSame(*created, *named)) return Temporary{std::move(file), candidate};
  }
  return NoTemporary::Failed;
}

// Removes the temporary copies of path that a save killed before its
// rename left behind. Each must be a regular file of the running user with
// a name of exactly the copies' form, and unlocked: a save in progress
// holds its copy's lock, and a killed one's lock went with it.
void RemoveStaleTemporaries(const QByteArray& path) {
  const QByteArray folder = FolderOf(path);
  const int folderFd =
      ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* const listing = ::fdopendir(folderFd);
  if (listing == nullptr) {
    ::close(folderFd);
    return;
  }
  const QByteArray stem = TemporaryStem(QByteArrayView(path).sliced(path.lastIndexOf('/') + 1));
  QList<QByteArray> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArrayView name(entry->d_name);
    if (name.startsWith(stem) && IsTemporarySuffix(name.sliced(stem.size())))
      leftovers << name.toByteArray();
  }
  for (const QByteArray& name : leftovers) {
    struct stat named {};
    if (::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
      continue;
    const Descriptor file(
        ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen() || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was locked, not a new one by the same name.
    const auto locked = StatusOf(file.Get());
    struct stat now {};
    if (locked && ::fstatat(folderFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        IsSame(*locked, now))
      ::unlinkat(folderFd, name.constData(), 0);
  }
  ::closedir(listing);
}

// The buffer for a list of names or a value of an extended attribute, from
// a call that tells the size it needs when given none; the kernel bounds
// both to 64 KiB. nullopt when the call fails.
template <typename Call>
std::optional<QByteArray> AttributeBytes(const Call& call) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t needed = call(nullptr, 0);
    if (needed < 0) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(needed), Qt::Uninitialized);
    const ssize_t got = call(bytes.data(), static_cast<size_t>(bytes.size()));
    if (got >= 0) return bytes.first(static_cast<qsizetype>(got));
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew in between
  }
  return std::nullopt;
}

// Gives `to` every extended attribute of `from`: the user's own (user.*),
// the ACL (system.posix_acl_access) that lets others in, and whatever
// else the user may read. False when one cannot be copied.
bool CopyExtendedAttributes(int from, int to) {
  const auto names =
      AttributeBytes([&](char* buffer, size_t size) { return ::flistxattr(from, buffer, size); });
  if (!names) return errno == ENOTSUP;  // a file system without them has none to lose
  for (const QByteArray& name : names->split('\0')) {
    if (name.isEmpty()) continue;
    const auto value = AttributeBytes([&](char* buffer, size_t size) {
      return ::fgetxattr(from, name.constData(), buffer, size);
    });
    if (!value) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    if (::fsetxattr(to, name.constData(), value->constData(), static_cast<size_t>(value->size()),
                    0) != 0)
      return false;
  }
  return true;
}

// Only root may give a file to another owner. Anyone else keeps the group
// where the group is one of theirs, so a file shared through its group
// stays shared.
bool KeepOwnerAndMode(int fd, const struct stat& present) {
  if (::geteuid() == 0) {
    if (::fchown(fd, present.st_uid, present.st_gid) != 0) return false;
  } else if (::fchown(fd, static_cast<uid_t>(-1), present.st_gid) != 0 && errno != EPERM) {
    return false;
  }
  return ::fchmod(fd, present.st_mode & 07777) == 0;
}

// The file that a copy is to replace: open, and its status.
struct Present {
  int fd;
  struct stat status;
};

enum class Outcome { Written, Failed, FolderClosed, AttributesLost };

// Writes a complete copy beside path and renames it over the file. Without
// a present file the copy is created with the usual mode for new files;
// with one it stays private until it has that file's mode.
Outcome ReplaceWhole(const QByteArray& path, const Present* present, QByteArrayView bytes) {
  auto created = CreateBeside(path, present ? 0600 : 0666);
  if (const auto* none = std::get_if<NoTemporary>(&created)) {
    return *none == NoTemporary::FolderClosed ? Outcome::FolderClosed : Outcome::Failed;
  }
  Temporary* temporary = &std::get<Temporary>(created);
  const int fd = temporary->file.Get();
  const auto discard = [&](Outcome outcome) {
    ::unlink(temporary->path.constData());
    return outcome;
  };
  if (!WriteAll(fd, bytes, 0) || (present && !KeepOwnerAndMode(fd, present->status)))
    return discard(Outcome::Failed);
  if (present && !CopyExtendedAttributes(present->fd, fd)) return discard(Outcome::AttributesLost);
  // Holds the copy's lock past the close below, which must be checked,
  // until the rename is done.
  const Descriptor lockKeeper(::dup(fd));
  const bool complete = ::fsync(fd) == 0 && temporary->file.Close() &&
                        ::rename(temporary->path.constData(), path.constData()) == 0;
  if (!complete) return discard(Outcome::Failed);
  SyncFolder(FolderOf(path));
  return Outcome::Written;
}

bool WriteInPlace(int fd, const QByteArray& present, QByteArrayView bytes) {
  // Claiming the room first lets a full disk fail the save before any byte
  // of the file changes.
  if (bytes.size() > present.size() &&
      ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size())) != 0) {
    SetLength(fd, present.size());
    return false;
  }
  if (!WriteAll(fd, bytes, 0)) {
    // Best effort: the old content back where the new did not fit.
    if (WriteAll(fd, present, 0)) SetLength(fd, present.size());
    return false;
  }
  return SetLength(fd, bytes.size()) && ::fsync(fd) == 0;
}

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

// The outcome of one attempt on the present file when another save replaced
// or removed it meanwhile: the path must be looked at again.
struct OpenAgain {};

// One attempt on the present file.
std::variant<Rewrite, OpenAgain> RewritePresent(const QByteArray& path, qint64 largest,
                                                const Update& update) {
  Descriptor file = OpenNoFollow(path, O_RDWR);
  if (!file.IsOpen()) {
    if (errno == ENOENT) return OpenAgain{};
    return Done(false);
  }
  const auto opened = StatusOf(file.Get());
  if (!opened) return Done(false);
  if (opened->st_size > largest) return TooLarge(opened->st_size, false);
  const bool locked = LockWithin(
      file.Get(), LOCK_EX, MustWriteInPlace(path, *opened) ? kLockPatience : kBriefLockPatience);
  const auto present = StatusOf(file.Get());
  const auto atPath = LinkStatusOf(path);
  if (!present || !atPath || !IsSame(*present, *atPath)) return OpenAgain{};
  const bool inPlace = MustWriteInPlace(path, *present);
  if (!locked && inPlace) return Done(false);
  if (!IsWritableRegular(*present)) return Done(false);
  QByteArray content;
  switch (ReadAll(file.Get(), present->st_size, largest, content)) {
    case ReadResult::Read: break;
    case ReadResult::Failed: return Done(false);
    case ReadResult::TooLarge:
      return TooLarge(std::max<qint64>(present->st_size, largest + 1), false);
  }
  const QByteArray bytes = update(content);
  if (bytes.size() > largest) return TooLarge(bytes.size(), true);
  if (inPlace) return Done(WriteInPlace(file.Get(), content, bytes));
  const Present source{file.Get(), *present};
  switch (ReplaceWhole(path, &source, bytes)) {
    case Outcome::Written: return Done(true);
    case Outcome::Failed: return Done(false);
    case Outcome::FolderClosed:
    case Outcome::AttributesLost: return Done(locked && WriteInPlace(file.Get(), content, bytes));
  }
  return Done(false);
}

QList<QByteArray> NamesOf(QByteArrayView path) {
  QList<QByteArray> names;
  for (const QByteArray& name : path.toByteArray().split('/'))
    if (!name.isEmpty() && name != ".") names << name;
  return names;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace

QByteArray FolderOf(QByteArrayView path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {};
  return path.first(slash == 0 ? 1 : slash).toByteArray();
}

QByteArray ReadLink(const QByteArray& path) {
  QByteArray target(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t length =
        ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0) return {};
    if (length < target.size()) return target.first(length);
    target.resize(target.size() * 2);
  }
}

bool IsSameFile(const QByteArray& a, const QByteArray& b) {
  struct stat first {
  }, second{};
  return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 &&
         IsSame(first, second);
}

bool IsOwnedByRoot(const QByteArray& path) {
  struct stat status {};
  return ::stat(path.constData(), &status) == 0 && status.st_uid == 0;
}

bool MayWriteFolder(const QByteArray& folder) {
  return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool MakeFolders(const QByteArray& folder) {
  const auto isFolder = [](const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
  };
  for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? folder : folder.first(slash);
    if (::mkdir(part.constData(), 0700) != 0 && !isFolder(part)) return false;
    if (slash < 0) return true;
  }
}

Resolved ResolveTrusted(const QByteArray& base, QByteArrayView below, bool makeFolders) {
  using Kind = Resolved::Kind;
  // The path taken so far holds no link of its own past the base: each
  // link met is replaced by its target's names, which are walked in turn.
  // A ".." is left to the kernel, which knows where it leads.
  QByteArray walked = base;
  QList<QByteArray> ahead = NamesOf(below);
  int links = 0;
  while (!ahead.isEmpty()) {
    const QByteArray candidate = Joined(walked, ahead.takeFirst());
    const bool last = ahead.isEmpty();
    const auto status = LinkStatusOf(candidate);
    if (!status) {
      if (errno != ENOENT) return {Kind::Refused, candidate};
      if (last) return {Kind::Absent, candidate};
      if (!makeFolders) return {Kind::Absent, Joined(candidate, ahead.join('/'))};
      if (::mkdir(candidate.constData(), 0700) != 0) return {Kind::Refused, candidate};
      walked = candidate;
      continue;
    }
    if (S_ISLNK(status->st_mode)) {
      if (++links > kMaxLinks) return {Kind::Refused, candidate};
      if (status->st_uid != ::geteuid() && status->st_uid != 0) return {Kind::Refused, candidate};
      const QByteArray target = ReadLink(candidate);
      if (target.isEmpty()) return {Kind::Refused, candidate};
      if (target.startsWith('/')) walked = "/";
      ahead = NamesOf(target) + ahead;
      continue;
    }
    if (last) return {Kind::Present, candidate};
    if (!S_ISDIR(status->st_mode)) return {Kind::Refused, candidate};
    walked = candidate;
  }
  // Everything below led back to a folder, which is no file.
  return {Kind::Present, walked};
}

std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 largest) {
  for (int attempt = 0;; ++attempt) {
    // Checked before opening, so no device is ever opened and no large
    // file either; checked again after, in case the path changed between.
    const auto atPath = LinkStatusOf(path);
    if (!atPath || !S_ISREG(atPath->st_mode) || atPath->st_size > largest) return std::nullopt;
    const Descriptor file = OpenNoFollow(path, O_RDONLY);
    const auto opened = file.IsOpen() ? StatusOf(file.Get()) : std::nullopt;
    if (!opened || !S_ISREG(opened->st_mode) || opened->st_size > largest) return std::nullopt;
    // A rewrite in place holds the lock while the file is half written; a
    // whole replacement holds it on the file that it then renames over.
    const bool locked = LockWithin(file.Get(), LOCK_SH, kBriefLockPatience);
    if (locked && attempt < kMaxReopens) {
      const auto now = LinkStatusOf(path);
      if (!now || !IsSame(*now, *opened)) continue;
    }
    const auto status = StatusOf(file.Get());
    QByteArray content;
    if (!status || ReadAll(file.Get(), status->st_size, largest, content) != ReadResult::Read)
      return std::nullopt;
    return content;
  }
}

Rewrite RewriteRegularFile(const QByteArray& path, qint64 largest, const Update& update) {
  if (MayWriteFolder(FolderOf(path))) RemoveStaleTemporaries(path);
  for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
    const auto atPath = LinkStatusOf(path);
    if (!atPath && errno == ENOENT) {
      const QByteArray bytes = update(std::nullopt);
      if (bytes.size() > largest) return TooLarge(bytes.size(), true);
      return Done(ReplaceWhole(path, nullptr, bytes) == Outcome::Written);
    }
    if (!atPath || !IsWritableRegular(*atPath)) return Done(false);
    if (atPath->st_size > largest) return TooLarge(atPath->st_size, false);
    const auto attempted = RewritePresent(path, largest, update);
    if (const auto* rewritten = std::get_if<Rewrite>(&attempted)) return *rewritten;
  }
  return Done(false);
}

}  // namespace tallymint::files
