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
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <variant>

namespace tallymint::files {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinks = 40;
// Another copy's save holds the file's lock for a moment. Anyone who may
// read the file may lock it too, so a lock held longer is taken for a stuck
// or hostile one and passed by: the window must not freeze, nor a close
// lose its texts, over it.
constexpr auto kLockPatience = std::chrono::seconds(1);
constexpr auto kLockRetry = std::chrono::milliseconds(10);
// Rewrites by other copies that can replace the file under a waiting save
// or load.
constexpr int kMaxReopens = 100;
// Names tried for a temporary copy before giving up; each is random, so a
// second is needed only when a copy of that name is being written.
constexpr int kMaxTemporaryNames = 16;
// Leaves room in a file name for the temporary copy's suffix.
constexpr qsizetype kMaxTemporaryStem = 200;
// The temporary copy's suffix after its stem: a random 64-bit number in
// hexadecimal, always this many digits.
constexpr qsizetype kTemporaryDigits = 16;
// Marks a temporary copy from its creation until it is renamed over the
// file: what a leftover of this program carries and no other file does.
constexpr char kUnfinishedMark[] = "user.tallymint.unfinished-save";
// A read of a file that tells no size starts with this much room.
constexpr qsizetype kFirstReadRoom = 4096;

StepObserver stepObserver = nullptr;

void Step(const char* name) {
  if (stepObserver != nullptr) stepObserver(name);
}

// Tells why a save failed, or what it did out of the ordinary, with the
// path: the error box only says that the file could not be written.
void Tell(const QByteArray& path, const char* what) {
  std::fprintf(stderr, "tallymint: %s: %s\n", path.constData(), what);
}

// The same with errno's text.
void TellErrno(const QByteArray& path, const char* what, int error) {
  std::fprintf(stderr, "tallymint: %s: %s: %s\n", path.constData(), what, std::strerror(error));
}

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
    if (count == 0) errno = ENOSPC;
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
// its suffix: a form that names no other program's file.
QByteArray TemporaryStem(QByteArrayView name) {
  return '.' + name.first(std::min(name.size(), kMaxTemporaryStem)).toByteArray() +
         ".tallymint-save-";
}

// Whether text is a suffix that CreateBeside makes.
bool IsTemporarySuffix(QByteArrayView text) {
  return text.size() == kTemporaryDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

QByteArray TemporarySuffix() {
  return QByteArray::number(QRandomGenerator::global()->generate64(), 16)
      .rightJustified(kTemporaryDigits, '0');
}

bool HasUnfinishedMark(int fd) { return ::fgetxattr(fd, kUnfinishedMark, nullptr, 0) >= 0; }

// Why no temporary copy could be made: the folder forbids new files, or
// anything else.
enum class NoTemporary { FolderClosed, Failed };

bool IsFolderClosed(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A file without a name yet in folder, marked unfinished and locked before
// it gets one, so that no kill leaves a copy that a later save cannot tell
// for its own; not open where the file system has no such files.
Descriptor CreateUnnamed(const QByteArray& folder, mode_t mode) {
  Descriptor file(
      ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (file.IsOpen()) {
    ::fsetxattr(file.Get(), kUnfinishedMark, "", 0, 0);
    ::flock(file.Get(), LOCK_EX);
  }
  return file;
}

// Opens a new file by the name candidate: the unnamed one given that name,
// else a file created by it. Named first and marked after, such a file is
// left unmarked, and so never removed, by a kill in between.
Descriptor CreateNamed(Descriptor& unnamed, const QByteArray& candidate, mode_t mode) {
  if (unnamed.IsOpen()) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed.Get());
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) ==
        0)
      return std::move(unnamed);
    if (errno != ENOENT) return Descriptor(-1);
    // No /proc to name it through: a file made by name instead.
    unnamed.Close();
  }
  constexpr int kNewOnly = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  Descriptor file(::open(candidate.constData(), kNewOnly, mode));
  if (file.IsOpen()) ::fsetxattr(file.Get(), kUnfinishedMark, "", 0, 0);
  return file;
}

// A new hidden file beside path, marked unfinished, to be renamed over it
// once complete. It is locked for as long as it is in use, which tells a
// later save's clean-up that it is no leftover; a clean-up that takes the
// lock of a file made by name in the moment before this one does is seen
// afterwards, and another name is tried. A file system without user
// attributes takes no mark, and its leftovers are never removed.
std::variant<Temporary, NoTemporary> CreateBeside(const QByteArray& path, mode_t mode) {
  const QByteArray folder = FolderOf(path);
  const QByteArray stem =
      folder.isEmpty() ? TemporaryStem(path) : Joined(folder, TemporaryStem(NameOf(path)));
  Descriptor unnamed = CreateUnnamed(folder, mode);
  if (!unnamed.IsOpen() && IsFolderClosed(errno)) return NoTemporary::FolderClosed;
  for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
    const QByteArray candidate = stem + TemporarySuffix();
    Descriptor file = CreateNamed(unnamed, candidate, mode);
    if (!file.IsOpen()) {
      // Told apart here, before any destructor may change errno.
      const int error = errno;
      if (error == EEXIST) continue;
      if (IsFolderClosed(error)) return NoTemporary::FolderClosed;
      TellErrno(candidate, "cannot create the new copy", error);
      return NoTemporary::Failed;
    }
    Step("created");
    // Where the file system has no locks, no clean-up can take one either.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    const auto created = StatusOf(file.Get());
    const auto named = LinkStatusOf(candidate);
    if (created && named && IsSame(*created, *named)) return Temporary{std::move(file), candidate};
  }
  Tell(path, "no name for a new copy is free");
  return NoTemporary::Failed;
}

// Whether the entry `name` in the folder is a leftover that may go: the
// running user's regular file, still marked unfinished, and unlocked: a save
// in progress holds its copy's lock, and a killed one's lock went with it.
bool IsLeftover(int folderFd, const QByteArray& name) {
  struct stat named {};
  if (::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
    return false;
  const Descriptor file(
      ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.IsOpen() || !HasUnfinishedMark(file.Get()) ||
      ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
    return false;
  // Still the file that was locked, not a new one by the same name.
  const auto locked = StatusOf(file.Get());
  struct stat now {};
  return locked && ::fstatat(folderFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         IsSame(*locked, now);
}

// Removes the temporary copies of path that a save killed before its
// rename left behind.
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
  const QByteArray stem = TemporaryStem(NameOf(path));
  QList<QByteArray> candidates;
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArrayView name(entry->d_name);
    if (name.startsWith(stem) && IsTemporarySuffix(name.sliced(stem.size())))
      candidates << name.toByteArray();
  }
  for (const QByteArray& name : candidates)
    if (IsLeftover(folderFd, name)) ::unlinkat(folderFd, name.constData(), 0);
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

// The names of fd's extended attributes but the unfinished mark; empty for
// a file system without them.
std::optional<QList<QByteArray>> AttributeNames(int fd) {
  const auto names =
      AttributeBytes([&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); });
  if (!names) {
    if (errno == ENOTSUP) return QList<QByteArray>();
    return std::nullopt;
  }
  QList<QByteArray> list;
  for (const QByteArray& name : names->split('\0'))
    if (!name.isEmpty() && name != kUnfinishedMark) list << name;
  return list;
}

// Gives `to` exactly the extended attributes of `from`, the unfinished mark
// aside: the user's own (user.*), the ACL (system.posix_acl_access) and
// whatever else the user may read; and none besides, such as the ACL that a
// folder's default ACL gave the new file. False when that cannot be done.
bool CopyExtendedAttributes(int from, int to) {
  const auto wanted = AttributeNames(from);
  const auto present = AttributeNames(to);
  if (!wanted || !present) return false;
  for (const QByteArray& name : *present) {
    if (!wanted->contains(name) && ::fremovexattr(to, name.constData()) != 0) return false;
  }
  for (const QByteArray& name : *wanted) {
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

// Who is to own the file at path, which `present` describes (nullptr for a
// new file): for root, the owner of a file that is not root's own, else the
// owner of the folder, so that root's save of a portable copy in a user's
// folder leaves that user a file they can write; nullopt where root keeps
// it, and for everyone else, whom the system lets give away no file.
std::optional<std::pair<uid_t, gid_t>> OwnerFor(const QByteArray& path,
                                                const struct stat* present) {
  if (::geteuid() != 0) return std::nullopt;
  if (present && present->st_uid != 0) return std::pair{present->st_uid, present->st_gid};
  struct stat folder {};
  const QByteArray folderPath = FolderOf(path);
  if (::stat(folderPath.isEmpty() ? "." : folderPath.constData(), &folder) != 0 ||
      folder.st_uid == 0)
    return present ? std::optional(std::pair{present->st_uid, present->st_gid}) : std::nullopt;
  return std::pair{folder.st_uid, folder.st_gid};
}

// Gives fd the owner that OwnerFor names; anyone but root keeps the group
// where the group is one of theirs, so a file shared through its group
// stays shared.
bool SetOwner(int fd, const QByteArray& path, const struct stat* present) {
  if (const auto owner = OwnerFor(path, present))
    return ::fchown(fd, owner->first, owner->second) == 0;
  if (present && ::geteuid() != 0 && ::fchown(fd, static_cast<uid_t>(-1), present->st_gid) != 0 &&
      errno != EPERM)
    return false;
  return true;
}

// The file that a copy is to replace: open, and its status.
struct Present {
  int fd;
  struct stat status;
};

enum class Outcome { Written, Failed, FolderClosed, AttributesLost };

// The attributes of the new copy: owner, then exactly the present file's
// extended attributes, then its mode, which must come after the ACL as
// the ACL's mask sets the group's bits.
Outcome CopyPermissions(int fd, const QByteArray& path, const Present* present) {
  if (!SetOwner(fd, path, present ? &present->status : nullptr)) {
    TellErrno(path, "cannot give the new copy its owner", errno);
    return Outcome::Failed;
  }
  Step("owned");
  if (!present) return Outcome::Written;
  if (!CopyExtendedAttributes(present->fd, fd)) return Outcome::AttributesLost;
  Step("attributes");
  if (::fchmod(fd, present->status.st_mode & 07777) != 0) {
    TellErrno(path, "cannot give the new copy the file's mode", errno);
    return Outcome::Failed;
  }
  Step("mode");
  return Outcome::Written;
}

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
  if (!WriteAll(fd, bytes, 0)) {
    TellErrno(path, "cannot write the new copy", errno);
    return discard(Outcome::Failed);
  }
  Step("written");
  if (const Outcome permissions = CopyPermissions(fd, path, present);
      permissions != Outcome::Written)
    return discard(permissions);
  // Holds the copy's lock past the close below, which must be checked,
  // until the rename is done, and keeps a handle to take the mark off.
  const Descriptor keeper(::dup(fd));
  if (::fsync(fd) != 0 || !temporary->file.Close()) {
    TellErrno(path, "cannot write the new copy to disk", errno);
    return discard(Outcome::Failed);
  }
  Step("synced");
  if (::rename(temporary->path.constData(), path.constData()) != 0) {
    TellErrno(path, "cannot put the new copy in place", errno);
    return discard(Outcome::Failed);
  }
  Step("renamed");
  ::fremovexattr(keeper.Get(), kUnfinishedMark);
  SyncFolder(FolderOf(path));
  return Outcome::Written;
}

// The new content lengthened to the present file's length with line ends,
// which a reader passes over, so that one write turns the whole old content
// into the whole new.
QByteArray PaddedTo(QByteArrayView bytes, qsizetype length) {
  QByteArray padded = bytes.toByteArray();
  if (padded.size() < length) padded.append(length - padded.size(), '\n');
  return padded;
}

// Rewrites the open file at path, whose content is `present`, in place:
// whatever step this is stopped at, the file holds all of the one content
// or all of the other. Room for a longer content is claimed first, keeping
// the length, so that a full disk fails the save before any byte changes.
bool WriteInPlace(int fd, const QByteArray& path, const QByteArray& present, QByteArrayView bytes) {
  if (bytes.size() > present.size()) {
    const int reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && errno != EOPNOTSUPP) {
      TellErrno(path, "no room for the new content", errno);
      return false;
    }
    Step("reserved");
  }
  const QByteArray padded = PaddedTo(bytes, present.size());
  if (!WriteAll(fd, padded, 0)) {
    const int error = errno;
    // Best effort: the old content back where the new did not fit.
    if (WriteAll(fd, present, 0)) SetLength(fd, present.size());
    TellErrno(path, "cannot write the new content", error);
    return false;
  }
  Step("written");
  if (!SetLength(fd, bytes.size()) || ::fsync(fd) != 0) {
    TellErrno(path, "cannot write the new content to disk", errno);
    return false;
  }
  Step("cut");
  return true;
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

// The present file, opened, locked where the lock comes within a moment,
// and still the one at path; OpenAgain when another save replaced or
// removed it meanwhile, a Rewrite when it cannot be written.
std::variant<Descriptor, Rewrite, OpenAgain> OpenPresent(const QByteArray& path) {
  Descriptor file = OpenNoFollow(path, O_RDWR);
  if (!file.IsOpen()) {
    if (errno == ENOENT) return OpenAgain{};
    TellErrno(path, "cannot open", errno);
    return Done(false);
  }
  const bool locked = LockWithin(file.Get(), LOCK_EX, kLockPatience);
  const auto present = StatusOf(file.Get());
  const auto atPath = LinkStatusOf(path);
  if (!present || !atPath || !IsSame(*present, *atPath)) return OpenAgain{};
  if (!IsWritableRegular(*present)) {
    Tell(path, "not a regular file with a write permission");
    return Done(false);
  }
  if (!locked) Tell(path, "another process has held its lock too long; saved without the lock");
  return file;
}

// Writes bytes over the present file, whose content is `content`.
Rewrite WritePresent(const QByteArray& path, const Present& present, const QByteArray& content,
                     QByteArrayView bytes) {
  Outcome outcome = Outcome::AttributesLost;
  if (!MustWriteInPlace(path, present.status)) outcome = ReplaceWhole(path, &present, bytes);
  if (outcome == Outcome::Written) return Done(true);
  if (outcome == Outcome::Failed) return Done(false);
  return Done(SetOwner(present.fd, path, &present.status) &&
              WriteInPlace(present.fd, path, content, bytes));
}

// One attempt on the present file.
std::variant<Rewrite, OpenAgain> RewritePresent(const QByteArray& path, qint64 largest,
                                                const Update& update) {
  auto opened = OpenPresent(path);
  if (auto* again = std::get_if<OpenAgain>(&opened)) return *again;
  if (auto* failed = std::get_if<Rewrite>(&opened)) return *failed;
  const Descriptor& file = std::get<Descriptor>(opened);
  const auto status = StatusOf(file.Get());
  QByteArray content;
  const ReadResult read =
      status ? ReadAll(file.Get(), status->st_size, largest, content) : ReadResult::Failed;
  if (read == ReadResult::TooLarge)
    return TooLarge(std::max<qint64>(status->st_size, largest + 1), false);
  if (read == ReadResult::Failed) {
    TellErrno(path, "cannot read", errno);
    return Done(false);
  }
  const QByteArray bytes = update(content);
  if (bytes.size() > largest) return TooLarge(bytes.size(), true);
  return WritePresent(path, Present{file.Get(), *status}, content, bytes);
}

QList<QByteArray> NamesOf(QByteArrayView path) {
  QList<QByteArray> names;
  for (const QByteArray& name : path.toByteArray().split('/'))
    if (!name.isEmpty() && name != ".") names << name;
  return names;
}

}  // namespace

QByteArray FolderOf(QByteArrayView path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {};
  return path.first(slash == 0 ? 1 : slash).toByteArray();
}

QByteArray NameOf(QByteArrayView path) {
  return path.sliced(path.lastIndexOf('/') + 1).toByteArray();
}

QByteArray Joined(QByteArrayView folder, QByteArrayView name) {
  while (folder.endsWith('/')) folder.chop(1);
  return folder.toByteArray() + '/' + name.toByteArray();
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
    const bool locked = LockWithin(file.Get(), LOCK_SH, kLockPatience);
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
      const Outcome created = ReplaceWhole(path, nullptr, bytes);
      if (created == Outcome::FolderClosed) Tell(path, "the folder takes no new file");
      return Done(created == Outcome::Written);
    }
    if (!atPath || !IsWritableRegular(*atPath)) {
      Tell(path, "not a regular file with a write permission");
      return Done(false);
    }
    if (atPath->st_size > largest) return TooLarge(atPath->st_size, false);
    const auto attempted = RewritePresent(path, largest, update);
    if (const auto* rewritten = std::get_if<Rewrite>(&attempted)) return *rewritten;
  }
  Tell(path, "replaced by other saves too often");
  return Done(false);
}

void ObserveSteps(StepObserver observer) { stepObserver = observer; }

}  // namespace tallymint::files
