// Writing the settings file in place, where a copy cannot stand for it: the
// new content padded with line ends to the found length, whole pages at a
// time, through a journal where it spans pages. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <functional>
#include <optional>

#include "file_access.h"

namespace tallymint::files {

class Journal;

// `length` bytes of line ends in the encoding whose line end is lineEnd,
// starting `phase` bytes into one.
QByteArray LineEnds(QByteArrayView lineEnd, qsizetype length, qsizetype phase = 0);

// Whether bytes are line ends alone, starting `phase` bytes into one.
bool AreLineEnds(QByteArrayView bytes, QByteArrayView lineEnd, qsizetype phase = 0);

// The new content as a save in place writes it before cutting the file to
// its length: lengthened with line ends to the found length, which a reader
// passes over, so that one write turns the whole old content into the whole
// new. A view: what it is made from must outlive it.
class PaddedContent {
 public:
  PaddedContent(QByteArrayView content, qsizetype foundLength, QByteArrayView lineEnd)
      : content_(content), foundLength_(foundLength), lineEnd_(lineEnd) {}

  qsizetype Size() const { return std::max(content_.size(), foundLength_); }
  // At most count bytes from offset: a view into the content where they lie
  // within it, else made in scratch.
  QByteArrayView Bytes(qsizetype offset, qsizetype count, QByteArray& scratch) const;
  // How many bytes at the start of bytes are the same as this.
  qsizetype CommonStart(QByteArrayView bytes) const;

 private:
  QByteArrayView content_;
  qsizetype foundLength_;
  QByteArrayView lineEnd_;
};

// The unit in which a write in place goes to the file, and in which a kill
// cuts it: a page.
qsizetype PageSize();

// Rewrites the open, locked file at path, whose content is `found`, in
// place to next: whatever step this is stopped at, a load reads all of the
// one content or all of the other. Room for a longer content is claimed
// first, so that a full disk fails the save before any byte of the file
// changes; roomClaimed runs once it is.
bool WriteInPlace(int fd, const QByteArray& path, QByteArrayView found, const NewContent& next,
                  const std::function<void()>& roomClaimed);

// Settles the journal that a save in place killed midway left beside the
// open, locked file at path, whose status is `status` and content `bytes`:
// finishes that save where the file is as it left it, else sets the journal
// aside. The file's content afterwards; nullopt when it could not be
// finished.
std::optional<QByteArray> SettleJournal(int fd, const QByteArray& path, const Journal& journal,
                                        const struct stat& status, QByteArray bytes);

}  // namespace tallymint::files
