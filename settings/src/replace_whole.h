// Replacing the settings file whole: a complete copy, with the file's
// owner, attributes and mode, renamed over it. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>

namespace tallymint::files {

// The file that a copy is to replace: open, and its status.
struct Present {
  int fd;
  struct stat status;
};

enum class Outcome {
  Written,
  Failed,
  FolderClosed,   // the folder takes no new file
  CannotReplace,  // a copy cannot stand for the file: write it in place
  Raced,          // a file appeared at the path meanwhile: look again
};

// Writes a complete copy beside path and renames it over the present file,
// or gives it path as its name where there is none (present is nullptr).
Outcome ReplaceWhole(const QByteArray& path, const Present* present, QByteArrayView bytes);

// Gives fd its owner: for root, the owner of a file that is not root's own,
// else the owner of the folder; anyone else keeps the present file's group
// where it is one of theirs.
bool SetOwner(int fd, const QByteArray& path, const struct stat* present);

}  // namespace tallymint::files
