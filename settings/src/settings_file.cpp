#include "tallymint/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ini_document.h"

namespace tallymint {
namespace {

constexpr QByteArrayView kSection = "Data";
// The longest value a field receives from the file.
constexpr qsizetype kMaxValueLength = 2047;
const QString kSettingsSuffix = QStringLiteral(".ini");

QByteArrayView KeyOf(Field field) {
  const std::string_view name = FieldName(field);
  return QByteArrayView(name.data(), static_cast<qsizetype>(name.size()));
}

QString CutToMaxLength(QString text) {
  if (text.size() <= kMaxValueLength) return text;
  text.truncate(kMaxValueLength);
  // Never leave half of a character outside the Basic Multilingual Plane.
  if (text.back().isHighSurrogate()) text.chop(1);
  return text;
}

// A file with no write bit is write-protected for everyone; root included,
// whom the system itself would let write it.
bool IsWriteProtected(const QFileInfo& file) {
  constexpr auto kAnyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return file.exists() && !(file.permissions() & kAnyWrite);
}

// The present content, so other sections and keys survive the save; a file
// that exists but cannot be read cannot be saved without losing them.
QByteArray ReadForUpdate(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ESettingsWriteError(path);
  return file.readAll();
}

// Written beside the file and renamed over it, so a failed or interrupted
// save leaves the previous file whole. Where the folder forbids new files
// but the file itself may be written, it is written in place.
void WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw ESettingsWriteError(path);
}

}  // namespace

ESettingsWriteError::ESettingsWriteError(const QString& path)
    : Failure("ESettingsWriteError", QStringLiteral("Unable to write to %1").arg(path).toStdString()) {}

QString ExecutableExtension(const QString& exePath) {
  const qsizetype nameStart = exePath.lastIndexOf(u'/') + 1;
  const qsizetype dot = exePath.lastIndexOf(u'.');
  // A name that starts with its only dot is a hidden file, not an extension.
  return dot > nameStart ? exePath.sliced(dot) : QString();
}

QString SettingsPathFor(const QString& exePath, const QString& extension) {
  // An executable named *.ini keeps its name whole, or the settings would
  // overwrite the program.
  const bool keepWhole = extension.isEmpty() || extension.compare(kSettingsSuffix, Qt::CaseInsensitive) == 0;
  return (keepWhole ? exePath : exePath.chopped(extension.size())) + kSettingsSuffix;
}

QString DefaultFieldText(Field field) {
  switch (field) {
    case Field::BuyCom:
    case Field::SellCom:
      return QStringLiteral("0.2");
    case Field::BuyTax:
    case Field::SellTax:
      return QStringLiteral("7");
    default:
      return QStringLiteral("0");
  }
}

void LoadFields(const QString& path,
                const std::function<void(Field, const QString&)>& setField) {
  QFile file(path);
  const ini::Document document(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  for (const Field field : kAllFields) {
    const auto stored = document.value(kSection, KeyOf(field));
    setField(field, stored ? CutToMaxLength(*stored) : DefaultFieldText(field));
  }
}

void SaveFields(const QString& path, const std::function<QString(Field)>& fieldText) {
  if (IsWriteProtected(QFileInfo(path))) throw ESettingsWriteError(path);
  ini::Document document(ReadForUpdate(path));
  for (const Field field : kAllFields) document.setValue(kSection, KeyOf(field), fieldText(field));
  WriteWhole(path, document.bytes());
}

}  // namespace tallymint
