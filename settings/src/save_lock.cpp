#include "save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QList>
#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "file_basics.h"

namespace tallymint::files {
namespace {

constexpr auto kRetry = std::chrono::milliseconds(10);
// Room for a holder's name: a process id, the program and a host name.
constexpr qsizetype kLongestHolder = 512;

// Those whom the settings file's mode lets write it, and no one else, may
// open its lock.
mode_t LockModeFor(mode_t fileMode) {
  mode_t mode = 0;
  if (fileMode & S_IWUSR) mode |= S_IRUSR | S_IWUSR;
  if (fileMode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
  if (fileMode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
  return mode;
}

// The holder that a lock names, for a message: ", process <id> on <host>,"
// or nothing where it names none.
QByteArray HolderOf(int fd) {
  QByteArray bytes(kLongestHolder, Qt::Uninitialized);
  const ssize_t count = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
  const QList<QByteArray> lines = bytes.first(std::max<ssize_t>(count, 0)).split('\n');
  if (lines.size() < 3 || lines[0].isEmpty()) return {};
  return ", process " + lines[0] + " on " + lines[2] + ',';
}

enum class LockState { Gone, Held, InTheWay };

struct Judgment {
  LockState state;
  QByteArray holder;  // Held: its name, if it gave one
};

// Says what stands at name in place of a lock that can be judged.
Judgment InTheWay(const QByteArray& name, Clearing clearing) {
  TellInTheWay(name, clearing);
  return {LockState::InTheWay, {}};
}

// The lock of another save at name: held by a holder that runs, or gone,
// removed here when it was left by a killed save of the running user's or
// of the settings file's owner (ownerOfFile); anything else is in the way
// and stays.
Judgment Judge(const QByteArray& name, uid_t ownerOfFile) {
  const Descriptor lock = OpenNoFollow(name, O_RDONLY);
  const auto status = lock.IsOpen() ? StatusOf(lock.Get()) : LinkStatusOf(name);
  if (!status) {
    if (errno == ENOENT) return {LockState::Gone, {}};  // let go meanwhile
    return InTheWay(name, Clearing::Failed);
  }
  if (!S_ISREG(status->st_mode)) return InTheWay(name, Clearing::NotARegularFile);
  const bool ours = status->st_uid == ::geteuid() || status->st_uid == ownerOfFile;
  if (!lock.IsOpen()) return InTheWay(name, ours ? Clearing::Failed : Clearing::AnotherUsersFile);
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {LockState::Held, HolderOf(lock.Get())};
    return InTheWay(name, Clearing::Failed);
  }
  // Nobody holds it, so its holder is gone. Holding it here keeps any other
  // save that judges it so from removing a lock taken anew meanwhile.
  const auto atName = LinkStatusOf(name);
  if (!atName || !IsSame(*atName, *status)) return {LockState::Gone, {}};
  if (!ours) return InTheWay(name, Clearing::AnotherUsersFile);
  if (::unlink(name.constData()) != 0 && errno != ENOENT) return InTheWay(name, Clearing::Failed);
  return {LockState::Gone, {}};
}

}  // namespace

SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

SaveLock::~SaveLock() { Release(); }

std::optional<SaveLock> SaveLock::Take(const QByteArray& path, const struct stat& found) {
  Descriptor mine = CreateUnnamed(FolderOf(path), 0600);
  // Locked, owned and given its mode before it has a name, which nobody can
  // reach it by yet.
  if (!mine.IsOpen() || ::flock(mine.Get(), LOCK_EX) != 0 || !SetOwner(mine.Get(), path, &found) ||
      ::fchmod(mine.Get(), LockModeFor(found.st_mode)) != 0)
    return SaveLock();
  const QByteArray name = NameBeside(path, "lock");
  const auto deadline = std::chrono::steady_clock::now() + kSaveLockPatience;
  for (;;) {
    if (GiveName(mine.Get(), name)) {
      Step("locked");
      return SaveLock(mine.Release(), name);
    }
    if (errno != EEXIST) return SaveLock();
    const Judgment judged = Judge(name, found.st_uid);
    if (judged.state == LockState::InTheWay) return std::nullopt;
    if (judged.state == LockState::Held) {
      if (std::chrono::steady_clock::now() >= deadline) {
        const QByteArray what = "another copy of the program" + judged.holder +
                                " has been saving it for " +
                                QByteArray::number(kSaveLockPatience.count()) + " s; not saved";
        Tell(path, what.constData());
        return std::nullopt;
      }
      std::this_thread::sleep_for(kRetry);
    }
  }
}

void SaveLock::NameHolder() const {
  if (fd_ < 0) return;
  QByteArray host(256, '\0');
  if (::gethostname(host.data(), static_cast<size_t>(host.size() - 1)) != 0) host.clear();
  const QByteArray holder = QByteArray::number(::getpid()) + "\ntallymint\n" +
                            host.first(qstrlen(host.constData())) + '\n';
  WriteAll(fd_, holder, 0);
}

// Removed before it is let go, so that a save that waits for it never finds
// it unlocked by the name that it had.
void SaveLock::Release() {
  if (fd_ < 0) return;
  const auto mine = StatusOf(fd_);
  const auto atName = LinkStatusOf(name_);
  if (mine && atName && IsSame(*mine, *atName)) ::unlink(name_.constData());
  ::close(std::exchange(fd_, -1));
}

}  // namespace tallymint::files
