// The settings file: where it lies, and loading and saving the eleven field
// texts in its section "Data". Qt Core only.
#pragma once

#include <QString>
#include <functional>

#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// A save that could not be written: "Unable to write to <path>", the path
// as given to SaveFields. The error box adds the final full stop.
class ESettingsWriteError : public Failure {
 public:
  explicit ESettingsWriteError(const QString& path);
};

// The executable's extension with its dot ("" when the final path component
// has none); a dot in a folder name never counts, nor the leading dot of a
// hidden file's name. Only '/' ends a path component.
QString ExecutableExtension(const QString& exePath);

// The settings file beside the executable: the extension exchanged for
// ".ini", or ".ini" appended when there is none (or when it is ".ini"
// already), so it is never the executable itself.
QString SettingsPathFor(const QString& exePath, const QString& extension);

// The text a field gets when the file holds nothing for it.
QString DefaultFieldText(Field field);

// Reads the eleven keys of section "Data" in field order and hands each to
// setField before the next is read. A missing file or key gives the default;
// a stored value comes exactly as stored, cut to its first 2047 characters.
// Never fails, never creates the file.
void LoadFields(const QString& path,
                const std::function<void(Field, const QString&)>& setField);

// Writes all eleven keys, each the field's text exactly. Other sections,
// keys and comments stay as they were. The file is replaced whole and
// atomically where its folder allows, else written in place, so a failed
// save leaves the previous file intact. Raises ESettingsWriteError when the
// file cannot be written, including a file with no write bit (for root too).
void SaveFields(const QString& path, const std::function<QString(Field)>& fieldText);

}  // namespace tallymint
