// A small file system of its own (tmpfs) that a test can fill to the last
// byte, to see what a save does on a full disk. Mounting needs root (as the
// tests have in CI); where it is not allowed, IsMounted() is false and the
// test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <cerrno>

class SmallDisk {
 public:
  SmallDisk(const QString& folder, int kibibytes) : folder_(QFile::encodeName(folder)) {
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool IsMounted() const { return mounted_; }

  // Writes a filler file until not one more byte fits; true when the disk
  // ended full.
  bool Fill() const {
    const int fd = ::open(FillerPath().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::array<char, 4096> block{};
    for (std::size_t chunk = block.size(); chunk > 0; chunk /= 2) {
      while (::write(fd, block.data(), chunk) > 0) {
      }
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

  // Gives the room back.
  void Free() const { ::unlink(FillerPath().constData()); }

 private:
  QByteArray FillerPath() const { return folder_ + "/filler"; }

  QByteArray folder_;
  bool mounted_ = false;
};
