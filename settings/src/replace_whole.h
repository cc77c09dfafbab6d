// Replacing the settings file whole: a complete copy, with the file's
// owner, attributes and mode, renamed over it. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace tallymint::files {

// The file that a copy is to replace: open, and its status as found.
struct OpenFile {
  int fd;
  struct stat status;
};

// What a whole replacement came to.
enum class Replacement {
  Written,
  Failed,
  FolderClosed,   // the folder takes no new file
  CannotReplace,  // a copy cannot stand for the file: write it in place
  Raced,          // a file appeared at the path meanwhile: look again
};

// Writes a complete copy beside path and renames it over the file found
// there, or gives it path as its name where there is none (replaced is
// nullptr). copyWritten runs once the copy holds every byte, so that the
// room it took is known.
Replacement ReplaceWhole(const QByteArray& path, const OpenFile* replaced, QByteArrayView bytes,
                         const std::function<void()>& copyWritten);

}  // namespace tallymint::files
