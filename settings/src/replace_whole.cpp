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

// What a step of a replacement leaves the save to do.
enum class StepResult {
  GoOn,
  Failed,
  FolderClosed,   // the folder takes no new file
  CannotReplace,  // a copy cannot stand for the file: write it in place
  Raced,          // a file appeared at the path meanwhile: look again
};

// How a replacement ends at a step that stopped it.
Replacement EndedAt(StepResult result) {
  switch (result) {
    case StepResult::GoOn: break;
    case StepResult::Failed: return Replacement::Failed;
    case StepResult::FolderClosed: return Replacement::FolderClosed;
    case StepResult::CannotReplace: return Replacement::CannotReplace;
    case StepResult::Raced: return Replacement::Raced;
  }
  return Replacement::Failed;
}

// Gives `to` exactly the extended attributes of `from`: the user's own
// (user.*), the ACL (system.posix_acl_access) and whatever else the user
// may read; and none besides, such as the ACL that a folder's default ACL
// gave the new file. False when that cannot be done.
bool CopyExtendedAttributes(int from, int to) {
  const auto wanted = AttributeNames(from);
  const auto onCopy = AttributeNames(to);
  if (!wanted || !onCopy) return false;
  for (const QByteArray& name : *onCopy) {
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

// The attributes of the new copy: owner, then exactly the replaced file's
// extended attributes, then its mode, which must come after the ACL as
// the ACL's mask sets the group's bits.
StepResult CopyPermissions(int fd, const QByteArray& path, const OpenFile* replaced) {
  if (!SetOwner(fd, path, replaced ? &replaced->status : nullptr)) {
    TellErrno(path, "cannot give the new copy its owner", errno);
    return StepResult::Failed;
  }
  Step("owned");
  if (!replaced) return StepResult::GoOn;
  if (!CopyExtendedAttributes(replaced->fd, fd)) return StepResult::CannotReplace;
  Step("attributes");
  if (::fchmod(fd, replaced->status.st_mode & 07777) != 0) {
    TellErrno(path, "cannot give the new copy the file's mode", errno);
    return StepResult::Failed;
  }
  Step("mode");
  return StepResult::GoOn;
}

bool IsFolderClosed(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The copy, and the name it has, if any yet.
struct Copy {
  Descriptor file;
  QByteArray name;  // empty while it has none
};

// An unnamed copy, or one by the staging name where the file system has no
// unnamed files.
std::variant<Copy, StepResult> CreateCopy(const QByteArray& path, const QByteArray& staging,
                                          mode_t mode) {
  Descriptor unnamed = CreateUnnamed(FolderOf(path), mode);
  if (unnamed.IsOpen()) return Copy{std::move(unnamed), {}};
  if (IsFolderClosed(errno)) return StepResult::FolderClosed;
  if (ClearLeftover(staging) != Clearing::Cleared) return StepResult::CannotReplace;
  constexpr int kNewOnly = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  Descriptor named(::open(staging.constData(), kNewOnly, mode));
  if (named.IsOpen()) return Copy{std::move(named), staging};
  const int error = errno;
  if (IsFolderClosed(error)) return StepResult::FolderClosed;
  TellErrno(staging, "cannot create the new copy", error);
  return StepResult::Failed;
}

// Names the complete copy: path itself for a new file, which fails rather
// than replace one made meanwhile, else the staging name.
StepResult NameCopy(const QByteArray& path, const OpenFile* replaced, Copy& copy, int fd,
                    const QByteArray& staging) {
  const QByteArray name = replaced ? staging : path;
  if (replaced && ClearLeftover(staging) != Clearing::Cleared) return StepResult::CannotReplace;
  if (!GiveName(fd, name)) {
    if (!replaced && errno == EEXIST) return StepResult::Raced;
    TellErrno(name, "cannot name the new copy", errno);
    return StepResult::Failed;
  }
  copy.name = name;
  Step("named");
  return StepResult::GoOn;
}

}  // namespace

// Without a file to replace the copy is created with the usual mode for new
// files; with one it stays private until it has that file's mode.
Replacement ReplaceWhole(const QByteArray& path, const OpenFile* replaced, QByteArrayView bytes,
                         const std::function<void()>& copyWritten) {
  const QByteArray staging = NameBeside(path, "new");
  auto created = CreateCopy(path, staging, replaced ? 0600 : 0666);
  if (const auto* stopped = std::get_if<StepResult>(&created)) return EndedAt(*stopped);
  Copy& copy = std::get<Copy>(created);
  const auto discard = [&](Replacement replacement) {
    if (!copy.name.isEmpty() && copy.name != path) ::unlink(copy.name.constData());
    return replacement;
  };
  const int fd = copy.file.Get();
  if (!WriteAll(fd, bytes, 0)) {
    TellErrno(path, "cannot write the new copy", errno);
    return discard(Replacement::Failed);
  }
  Step("written");
  copyWritten();
  if (const StepResult permissions = CopyPermissions(fd, path, replaced);
      permissions != StepResult::GoOn)
    return discard(EndedAt(permissions));
  // Names the copy after the close below, which must be checked.
  const Descriptor keeper(::dup(fd));
  if (::fsync(fd) != 0 || !copy.file.Close()) {
    TellErrno(path, "cannot write the new copy to disk", errno);
    return discard(Replacement::Failed);
  }
  Step("synced");
  if (copy.name.isEmpty()) {
    if (const StepResult named = NameCopy(path, replaced, copy, keeper.Get(), staging);
        named != StepResult::GoOn)
      return EndedAt(named);
  }
  if (copy.name != path) {
    if (::rename(copy.name.constData(), path.constData()) != 0) {
      TellErrno(path, "cannot put the new copy in place", errno);
      return discard(Replacement::Failed);
    }
    Step("renamed");
  }
  SyncFolder(FolderOf(path));
  return Replacement::Written;
}

}  // namespace tallymint::files
