// The journal of a save in place: the new content whole, beside the file,
// with a record of the file as the save found it, so that a save killed
// midway is finished only on the file exactly as it left it. Internal to
// settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

#include "file_access.h"
#include "write_in_place.h"

namespace tallymint::files {

class Journal {
 public:
  // Writes the journal of a save in place over the file at path, found with
  // status `found` and content `foundBytes`, that is to hold next. It is
  // named .<name>.tallymint-journal only once complete and synced, and
  // belongs to the file's owner with the file's mode, as the file does, so
  // that whoever the next load is for can finish it. Says why on standard
  // error when it cannot be made.
  static bool Write(const QByteArray& path, const struct stat& found, QByteArrayView foundBytes,
                    const NewContent& next);

  // The journal beside the file at path (status `file`), when the running
  // user or the file's owner wrote it: no other user chooses what the file
  // becomes. nullopt when there is none such.
  static std::optional<Journal> Find(const QByteArray& path, const struct stat& file,
                                     qint64 largest);

  static void Remove(const QByteArray& path);

  // Whether the file, with status `file` and content `bytes`, is exactly as
  // a save killed with this journal left it: untouched since the save found
  // it, or changed by that save's own writes alone, whole pages of the new
  // content before the old bytes it had not yet overwritten.
  bool Fits(const struct stat& file, QByteArrayView bytes) const;

  // The content that the killed save was writing, and that content as it
  // writes it before the cut.
  const QByteArray& Content() const { return content_; }
  PaddedContent Padded() const;

  // For a journal that does not fit the file: says so on standard error,
  // naming both, after `instead`, what is done instead.
  void TellChangedSince(const QByteArray& path, const char* instead) const;

  // For a journal that does not fit the file: keeps it under another name,
  // .<name>.tallymint-journal-set-aside, where no load or save takes it up,
  // and says so. Where that cannot be done, says why and leaves it.
  void SetAside(const QByteArray& path) const;

 private:
  struct Found {
    dev_t device = 0;
    ino_t inode = 0;
    qsizetype size = 0;
    struct timespec changed {};
    qsizetype pageSize = 0;
    QByteArray lineEnd = "\n";
    QList<QByteArray> pageDigests;  // one for each page of the found bytes
  };

  // A journal that cannot be read as one: it fits no file.
  explicit Journal(QByteArray name) : name_(std::move(name)) {}
  Journal(QByteArray name, Found found, QByteArray content)
      : name_(std::move(name)),
        readable_(true),
        found_(std::move(found)),
        content_(std::move(content)) {}

  static std::optional<Journal> Parse(QByteArray name, QByteArrayView bytes);
  bool IsLeftByTheSave(QByteArrayView bytes) const;
  bool MatchesFoundPages(QByteArrayView bytes, qsizetype from) const;

  QByteArray name_;
  bool readable_ = false;
  Found found_;
  QByteArray content_;
};

}  // namespace tallymint::files
