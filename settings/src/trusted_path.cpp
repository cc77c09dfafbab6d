// The path to the settings file, walked one name at a time so that no
// other user's link decides where it leads; and the small path helpers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QList>
#include <cerrno>
#include <cstring>

#include "file_access.h"
#include "file_basics.h"

namespace tallymint::files {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinks = 40;

QList<QByteArray> NamesOf(QByteArrayView path) {
  QList<QByteArray> names;
  for (const QByteArray& name : path.toByteArray().split('/'))
    if (!name.isEmpty() && name != ".") names << name;
  return names;
}

Resolved Refused(const QByteArray& path, QByteArray cause) {
  return {Resolved::Kind::Refused, path, std::move(cause)};
}

Resolved RefusedErrno(const QByteArray& path, const char* what) {
  return Refused(path, QByteArray(what) + ": " + std::strerror(errno));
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
      if (errno != ENOENT) return RefusedErrno(candidate, "cannot look at it");
      if (last) return {Kind::Absent, candidate, {}};
      if (!makeFolders) return {Kind::Absent, Joined(candidate, ahead.join('/')), {}};
      if (::mkdir(candidate.constData(), 0700) != 0)
        return RefusedErrno(candidate, "cannot make the folder");
      walked = candidate;
      continue;
    }
    if (S_ISLNK(status->st_mode)) {
      if (++links > kMaxLinks) return Refused(candidate, "a chain of links that does not end");
      if (status->st_uid != ::geteuid() && status->st_uid != 0)
        return Refused(candidate, "another user's link, not followed");
      const QByteArray target = ReadLink(candidate);
      if (target.isEmpty()) return RefusedErrno(candidate, "cannot read the link");
      if (target.startsWith('/')) walked = "/";
      ahead = NamesOf(target) + ahead;
      continue;
    }
    if (last) return {Kind::Present, candidate, {}};
    if (!S_ISDIR(status->st_mode)) return Refused(candidate, "not a folder");
    walked = candidate;
  }
  // Everything below led back to a folder, which is no file.
  return {Kind::Present, walked, {}};
}

}  // namespace tallymint::files
