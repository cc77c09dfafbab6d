// A folder named by the system's bytes, which need not be UTF-8: Qt names
// files by text and QTemporaryDir could not remove such a folder, so it is
// made and removed, with all it holds, here.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>
#include <system_error>

// A copy of a program at a path of the system's bytes, which anyone may run.
inline void CopyExecutable(const QByteArray& from, const QByteArray& to) {
  namespace fs = std::filesystem;
  const fs::path copy(to.toStdString());
  fs::copy_file(from.toStdString(), copy);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

class NativeFolder {
 public:
  NativeFolder(const QString& parent, const QByteArray& name)
      : path_(QFile::encodeName(parent) + '/' + name),
        made_(::mkdir(path_.constData(), 0755) == 0) {}
  ~NativeFolder() {
    std::error_code ignored;
    if (made_) std::filesystem::remove_all(path_.toStdString(), ignored);
  }
  NativeFolder(const NativeFolder&) = delete;
  NativeFolder& operator=(const NativeFolder&) = delete;

  bool IsMade() const { return made_; }
  const QByteArray& Path() const { return path_; }

 private:
  QByteArray path_;
  bool made_;
};
