/*
 * Wraps the system calls that the settings file's roles share, reporting failures as text on
 * standard error and tracing steps to one process-wide test observer. Opens refuse links at the
 * last name and never block. Reads and lock waits are bounded by a byte limit and a deadline. New
 * files can be made unnamed through O_TMPFILE and later given a name through their /proc
 * descriptor link with linkat. ClearLeftover removes only the running user's own regular file at a
 * name, and SetOwner decides whose a written file becomes when root saves it.
 */
#include "file_basics.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tallymint::files {
namespace {

// flock is tried without blocking and retried at this interval, so the one-second patience allows
// about a hundred tries.
constexpr auto kLockRetry = std::chrono::milliseconds(10);
// A read of a file that tells no size starts with this much room.
constexpr qsizetype kFirstReadRoom = 4096;
// Leaves room in a file name for the role after it.
constexpr qsizetype kMaxStem = 200;

// Replaced by each ObserveSteps call; while null, Step does nothing.
StepObserver stepObserver = nullptr;

}  // namespace

void Tell(const QByteArray& path, const char* what) {
  std::fprintf(stderr, "tallymint: %s: %s\n", path.constData(), what);
}

void TellErrno(const QByteArray& path, const char* what, int error) {
  std::fprintf(stderr, "tallymint: %s: %s: %s\n", path.constData(), what, std::strerror(error));
}

void Step(const char* name) {
  if (stepObserver != nullptr) stepObserver(name);
}

void ObserveSteps(StepObserver observer) { stepObserver = observer; }

// fd_ is set to -1 before close runs, so a second Close or the destructor never closes again; a
// descriptor that is already closed counts as a success.
bool Descriptor::Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

Descriptor OpenNoFollow(const QByteArray& path, int flags) {
  int fd;
  do {
    // O_NONBLOCK lets a FIFO open without waiting for a writer, and O_NOFOLLOW makes a link at the
    // last name fail instead of being followed; an open interrupted by a signal is retried.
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

bool IsWritableRegular(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0;
}

ReadResult ReadAll(int fd, qint64 sizeHint, qint64 largest, QByteArray& content) {
  // With sizeHint 10000 and largest 1000000, the buffer starts at 10001 bytes, so a 10000-byte
  // file ends with room to spare and is never regrown. With sizeHint 100 and largest 1000, it
  // starts at 1001 bytes, and filling all 1001 means TooLarge.
  const qint64 room = std::clamp<qint64>(sizeHint, 0, largest) + 1;
  content.resize(static_cast<qsizetype>(
      std::max<qint64>(room, std::min<qint64>(kFirstReadRoom, largest + 1))));
  qsizetype filled = 0;
  for (;;) {
    // The buffer never exceeds largest + 1 bytes, so it is full past the limit exactly when filled
    // reaches largest + 1.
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

bool WriteAll(int fd, QByteArrayView bytes, off_t offset) {
  while (!bytes.isEmpty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), static_cast<size_t>(bytes.size()), offset);
    if (count < 0 && errno == EINTR) continue;
    // A zero-byte write is given ENOSPC so that TellErrno reports a full disk rather than a stale
    // errno.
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

bool LockBy(int fd, int kind, Deadline deadline) {
  // The deadline is checked only after a failed try, so even a past deadline gets one attempt.
  while (::flock(fd, kind | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
  return true;
}

void SyncFolder(const QByteArray& folder) {
  const Descriptor handle(
      ::open(OpenableFolder(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.IsOpen()) ::fsync(handle.Get());
}

QByteArray OpenableFolder(const QByteArray& folder) {
  return folder.isEmpty() ? QByteArray(".") : folder;
}

QByteArray NameBeside(const QByteArray& path, QByteArrayView role) {
  const QByteArray name = NameOf(path);
  // For "/home/u/settings.ini" and role "new" this gives "/home/u/.settings.ini.tallymint-new";
  // the name is cut to kMaxStem bytes.
  const QByteArray hidden =
      '.' + name.first(std::min(name.size(), kMaxStem)) + ".tallymint-" + role.toByteArray();
  const QByteArray folder = FolderOf(path);
  return folder.isEmpty() ? hidden : Joined(folder, hidden);
}

Descriptor CreateUnnamed(const QByteArray& folder, mode_t mode) {
  // Naming it later goes through /proc, where the file is reachable by its
  // descriptor: without /proc a file made unnamed could never be named.
  if (::access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return Descriptor(-1);
  }
  return Descriptor(
      ::open(OpenableFolder(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

bool GiveName(int fd, const QByteArray& name) {
  // AT_SYMLINK_FOLLOW makes linkat link the open file that the /proc entry stands for, not the
  // entry itself; an existing name makes it fail.
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

Clearing ClearLeftover(const QByteArray& name) {
  const auto status = LinkStatusOf(name);
  // Nothing at the name is the same as a cleared name.
  if (!status) return errno == ENOENT ? Clearing::Cleared : Clearing::Failed;
  if (!S_ISREG(status->st_mode)) return Clearing::NotARegularFile;
  // lstat means a link at the name is judged as a link and never followed; unlink's ENOENT means
  // someone else removed it meanwhile.
  if (status->st_uid != ::geteuid()) return Clearing::AnotherUsersFile;
  return ::unlink(name.constData()) == 0 || errno == ENOENT ? Clearing::Cleared : Clearing::Failed;
}

void TellInTheWay(const QByteArray& name, Clearing clearing) {
  switch (clearing) {
    case Clearing::Cleared: return;
    case Clearing::AnotherUsersFile: Tell(name, "another user's file is in the way"); return;
    case Clearing::NotARegularFile:
      Tell(name, "something other than a regular file is in the way");
      return;
    case Clearing::Failed: TellErrno(name, "cannot clear what a killed save left", errno); return;
  }
}

std::optional<Owner> OwnerFor(const QByteArray& path, const struct stat* found) {
  if (::geteuid() != 0) return std::nullopt;
  // When root saves into a folder that uid 1000 owns, a root-owned or new file gets uid 1000 and
  // the folder's group. A file owned by another user keeps its owner. If the folder is root's or
  // cannot be read, a found file keeps its owner and a new file stays root's.
  if (found && found->st_uid != 0) return Owner{found->st_uid, found->st_gid};
  struct stat folder {};
  if (::stat(OpenableFolder(FolderOf(path)).constData(), &folder) != 0 || folder.st_uid == 0)
    return found ? std::optional(Owner{found->st_uid, found->st_gid}) : std::nullopt;
  return Owner{folder.st_uid, folder.st_gid};
}

bool SetOwner(int fd, const QByteArray& path, const struct stat* found) {
  if (const auto owner = OwnerFor(path, found)) return ::fchown(fd, owner->user, owner->group) == 0;
  // Anyone but root tries to keep the found file's group; EPERM, where the user is not in that
  // group, leaves the default group and is not a failure.
  if (found && ::geteuid() != 0 && ::fchown(fd, static_cast<uid_t>(-1), found->st_gid) != 0 &&
      errno != EPERM)
    return false;
  return true;
}

}  // namespace tallymint::files
