// The settings file: where it lies, and loading and saving the eleven field
// texts in its section "Data". Qt Core only.
#pragma once

#include <QString>
#include <functional>

#include "tallymint/fields.h"
#include "tallymint/number.h"

namespace tallymint {

// A save that could not be written: "Unable to write to <path>".
class ESettingsWriteError : public Failure {
 public:
  explicit ESettingsWriteError(const QString& path);
};

// The executable's extension with its dot ("" when the final path component
// has none); a dot in a folder name never counts.
QString ExecutableExtension(const QString& exePath);

// The settings file beside the executable: the extension exchanged for
// ".ini", or ".ini" appended when there is none.
QString SettingsPathFor(const QString& exePath, const QString& extension);

// The text a field gets when the file holds nothing for it.
QString DefaultFieldText(Field field);

// Reads the eleven keys in field order and hands each to setField before the
// next is read. A missing file or key gives the default. Never fails, never
// creates the file.
void LoadFields(const QString& path,
                const std::function<void(Field, const QString&)>& setField);

// Writes all eleven keys, each the field's text exactly. Other sections and
// keys stay. Raises ESettingsWriteError when the file cannot be written.
void SaveFields(const QString& path, const std::function<QString(Field)>& fieldText);

}  // namespace tallymint
