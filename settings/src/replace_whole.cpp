// A copy made unnamed, complete before it gets a name: written, given the
// file's owner, extended attributes (the ACL among them) and mode, and
// synced. Only then is it named, beside the file, and renamed over it at
// once, so a kill leaves a copy behind only between those two calls; the
// next save clears it. Where the file system has no unnamed files the copy
// is made by that same name from the start.
#include "replace_whole.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QList>
#include <cerrno>
#include <optional>
#include <utility>
#include <variant>

#include "file_access.h"
#include "file_basics.h"

namespace tallymint::files {
namespace {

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

// The names of fd's extended attributes; empty for a file system without
// them.
std::optional<QList<QByteArray>> AttributeNames(int fd) {
  const auto names =
      AttributeBytes([&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); });
  if (!names) {
    if (errno == ENOTSUP) return QList<QByteArray>();
    return std::nullopt;
  }
  QList<QByteArray> list;
  for (const QByteArray& name : names->split('\0'))
    if (!name.isEmpty()) list << name;
  return list;
}

// Gives `to` exactly the extended attributes of `from`: the user's own
// (user.*), the ACL (system.posix_acl_access) and whatever else the user
// may read; and none besides, such as the ACL that a folder's default ACL
// gave the new file. False when that cannot be done.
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
  if (::stat(OpenableFolder(FolderOf(path)).constData(), &folder) != 0 || folder.st_uid == 0)
    return present ? std::optional(std::pair{present->st_uid, present->st_gid}) : std::nullopt;
  return std::pair{folder.st_uid, folder.st_gid};
}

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
  if (!CopyExtendedAttributes(present->fd, fd)) return Outcome::CannotReplace;
  Step("attributes");
  if (::fchmod(fd, present->status.st_mode & 07777) != 0) {
    TellErrno(path, "cannot give the new copy the file's mode", errno);
    return Outcome::Failed;
  }
  Step("mode");
  return Outcome::Written;
}

bool IsFolderClosed(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The copy, and the name it has, if any yet.
struct Copy {
  Descriptor file;
  QByteArray name;  // empty while it has none
};

// An unnamed copy, or one by the staging name where the file system has no
// unnamed files.
std::variant<Copy, Outcome> CreateCopy(const QByteArray& path, const QByteArray& staging,
                                       mode_t mode) {
  Descriptor unnamed = CreateUnnamed(FolderOf(path), mode);
  if (unnamed.IsOpen()) return Copy{std::move(unnamed), {}};
  if (IsFolderClosed(errno)) return Outcome::FolderClosed;
  if (!ClearLeftover(staging)) return Outcome::CannotReplace;
  constexpr int kNewOnly = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  Descriptor named(::open(staging.constData(), kNewOnly, mode));
  if (named.IsOpen()) return Copy{std::move(named), staging};
  const int error = errno;
  if (IsFolderClosed(error)) return Outcome::FolderClosed;
  TellErrno(staging, "cannot create the new copy", error);
  return Outcome::Failed;
}

// Names the complete copy: path itself for a new file, which fails rather
// than replace one made meanwhile, else the staging name.
Outcome NameCopy(const QByteArray& path, const Present* present, Copy& copy, int fd,
                 const QByteArray& staging) {
  const QByteArray name = present ? staging : path;
  if (present && !ClearLeftover(staging)) return Outcome::CannotReplace;
  if (!GiveName(fd, name)) {
    if (!present && errno == EEXIST) return Outcome::Raced;
    TellErrno(name, "cannot name the new copy", errno);
    return Outcome::Failed;
  }
  copy.name = name;
  Step("named");
  return Outcome::Written;
}

}  // namespace

bool SetOwner(int fd, const QByteArray& path, const struct stat* present) {
  if (const auto owner = OwnerFor(path, present))
    return ::fchown(fd, owner->first, owner->second) == 0;
  if (present && ::geteuid() != 0 && ::fchown(fd, static_cast<uid_t>(-1), present->st_gid) != 0 &&
      errno != EPERM)
    return false;
  return true;
}

// Without a present file the copy is created with the usual mode for new
// files; with one it stays private until it has that file's mode.
Outcome ReplaceWhole(const QByteArray& path, const Present* present, QByteArrayView bytes) {
  const QByteArray staging = NameBeside(path, "new");
  auto created = CreateCopy(path, staging, present ? 0600 : 0666);
  if (const auto* failed = std::get_if<Outcome>(&created)) return *failed;
  Copy& copy = std::get<Copy>(created);
  const auto discard = [&](Outcome outcome) {
    if (!copy.name.isEmpty() && copy.name != path) ::unlink(copy.name.constData());
    return outcome;
  };
  const int fd = copy.file.Get();
  if (!WriteAll(fd, bytes, 0)) {
    TellErrno(path, "cannot write the new copy", errno);
    return discard(Outcome::Failed);
  }
  Step("written");
  if (const Outcome permissions = CopyPermissions(fd, path, present);
      permissions != Outcome::Written)
    return discard(permissions);
  // Names the copy after the close below, which must be checked.
  const Descriptor keeper(::dup(fd));
  if (::fsync(fd) != 0 || !copy.file.Close()) {
    TellErrno(path, "cannot write the new copy to disk", errno);
    return discard(Outcome::Failed);
  }
  Step("synced");
  if (copy.name.isEmpty()) {
    if (const Outcome named = NameCopy(path, present, copy, keeper.Get(), staging);
        named != Outcome::Written)
      return named;
  }
  if (copy.name != path) {
    if (::rename(copy.name.constData(), path.constData()) != 0) {
      TellErrno(path, "cannot put the new copy in place", errno);
      return discard(Outcome::Failed);
    }
    Step("renamed");
  }
  SyncFolder(FolderOf(path));
  return Outcome::Written;
}

}  // namespace tallymint::files
