// Writing the settings file in place, where a copy cannot stand for it,
// and the journal that makes a write longer than a page whole old or whole
// new. Internal to settings/.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "file_access.h"

namespace tallymint::files {

// Rewrites the open, locked file at path, whose status is `status` and
// content `found`, in place to next: whatever step this is stopped at, a
// load reads all of the one content or all of the other. Room for a longer
// content is claimed first, so that a full disk fails the save before any
// byte of the file changes.
bool WriteInPlace(int fd, const QByteArray& path, const struct stat& status,
                  const QByteArray& found, const NewContent& next);

// The content that a save in place killed midway meant the file at path
// (status `status`) to have, from its journal; nullopt when it left none.
std::optional<QByteArray> ReadJournal(const QByteArray& path, const struct stat& status,
                                      qint64 largest);

// Finishes what a save in place killed midway began: writes the journal's
// content into the open, locked file and removes the journal. True when
// there was none or it is done.
bool FinishJournal(int fd, const QByteArray& path, const struct stat& status, qint64 largest);

}  // namespace tallymint::files
