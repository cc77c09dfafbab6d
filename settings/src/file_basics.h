// The system calls that every role of the settings file's access shares,
// each wrapped once: a descriptor that closes itself, opening without
// following a link, status, whole reads and writes, locks within a
// deadline, and the messages on standard error. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <utility>

#include "file_access.h"

namespace tallymint::files {

// Rewrites by other copies can replace the file under a waiting load or
// save, which then opens it again; past the deadline each attempt is quick,
// and this bounds them.
inline constexpr int kMaxReopens = 100;

// Tells why a save failed, or what it did out of the ordinary, with the
// path: the error box only says that the file could not be written.
void Tell(const QByteArray& path, const char* what);
// The same with errno's text.
void TellErrno(const QByteArray& path, const char* what, int error);

// Reports a step of a rewrite that changed a file to the test's observer.
void Step(const char* name);

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Hands the descriptor over, open, to whoever closes it then.
  int Release() { return std::exchange(fd_, -1); }
  // Reports what close() reports: some file systems report a failed write
  // only there.
  bool Close();

 private:
  int fd_;
};

// Never through a link, and never waiting: a FIFO opens at once, and is
// then refused by its type.
Descriptor OpenNoFollow(const QByteArray& path, int flags);

std::optional<struct stat> StatusOf(int fd);
std::optional<struct stat> LinkStatusOf(const QByteArray& path);
bool IsSame(const struct stat& a, const struct stat& b);

// A file with no write bit is write-protected for everyone; root included,
// whom the system itself would let write it.
bool IsWritableRegular(const struct stat& status);

enum class ReadResult { Read, Failed, TooLarge };

// Reads from fd's offset to its end into content, which never grows past
// one byte more than `largest`: the size the file tells is a hint, never a
// promise, and a file that grows while it is read is caught by that byte.
ReadResult ReadAll(int fd, qint64 sizeHint, qint64 largest, QByteArray& content);

// A write that stops short, a full disk's, is a failed write.
bool WriteAll(int fd, QByteArrayView bytes, off_t offset);

bool SetLength(int fd, qsizetype length);

// kind: LOCK_EX for a rewrite, LOCK_SH for a read. Past the deadline one
// try is made, without waiting.
bool LockBy(int fd, int kind, Deadline deadline);

// Hastens a rename in the folder to the disk. Best effort: a folder that the
// user may write and search but not read cannot be opened for it, and some
// file systems sync no folders, yet the rename is done all the same.
void SyncFolder(const QByteArray& folder);

// The folder's path for open(): "." for the current one.
QByteArray OpenableFolder(const QByteArray& folder);

// "<folder>/.<name>.tallymint-<role>": a hidden name beside the file at
// path that no other program gives a file.
QByteArray NameBeside(const QByteArray& path, QByteArrayView role);

// A new file in folder that has no name yet, so that no kill leaves it
// behind and nobody sees it half made; not open (errno telling why) where
// the file system has no such files or it could not be named later.
Descriptor CreateUnnamed(const QByteArray& folder, mode_t mode);

// Gives the unnamed file fd the free name `name`; errno tells a failure.
bool GiveName(int fd, const QByteArray& name);

// What stands at a name that only this program gives a file, once
// ClearLeftover has made way there.
enum class Clearing {
  Cleared,           // nothing is there now
  AnotherUsersFile,  // a regular file of someone else's, never removed
  NotARegularFile,   // a link, a folder or anything else, never followed
  Failed,            // it could not be looked at or removed; errno says why
};

// Makes way at `name` for a file that only this program names so: what a
// killed save left there goes where it is the running user's regular file.
// Anything else stays as it is.
Clearing ClearLeftover(const QByteArray& name);

// Says on standard error what stands in the way at name, a result of
// ClearLeftover other than Cleared, with errno's text for Failed.
void TellInTheWay(const QByteArray& name, Clearing clearing);

// Who is to own a file that the running user writes at path, which held
// `found` (nullptr where there was none): for root, the owner of a file that
// is not root's own, else the owner of the folder, so that root's save of a
// portable copy in a user's folder leaves that user what they can write;
// nullopt where root keeps it, and for everyone else, whom the system lets
// give away no file.
struct Owner {
  uid_t user;
  gid_t group;
};
std::optional<Owner> OwnerFor(const QByteArray& path, const struct stat* found);

// Gives fd, a file written for path, the owner that OwnerFor names; anyone
// but root keeps the found file's group where it is one of theirs.
bool SetOwner(int fd, const QByteArray& path, const struct stat* found);

}  // namespace tallymint::files
