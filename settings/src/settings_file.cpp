#include "tallymint/settings_file.h"

#include <QFile>
#include <algorithm>
#include <optional>

#include "file_access.h"
#include "ini_document.h"
#include "tallymint/text.h"

namespace tallymint {
namespace {

constexpr QByteArrayView kSection = "Data";
constexpr char kSettingsSuffix[] = ".ini";

QByteArray KeyOf(Field field) {
  const std::string_view name = FieldName(field);
  return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
}

QList<QByteArray> AllKeys() {
  QList<QByteArray> keys;
  for (const Field field : kAllFields) keys << KeyOf(field);
  return keys;
}

bool IsAbsolute(QByteArrayView path) { return path.startsWith('/'); }

// The folder in each configuration folder that holds the per-user copies.
constexpr char kPerUserFolder[] = "tallymint";

QByteArray Joined(QByteArray folder, QByteArrayView below) {
  while (folder.endsWith('/')) folder.chop(1);
  return folder + '/' + below.toByteArray();
}

// The configuration folder by the XDG base-directory rules, from the
// environment's own bytes: Qt's lookup decodes them as text, which turns a
// name that is not UTF-8 into another folder's, and an unset HOME into
// "/". Empty when there is none.
QByteArray ConfigHome() {
  const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
  if (IsAbsolute(configHome)) return configHome;
  const QByteArray home = qgetenv("HOME");
  if (IsAbsolute(home)) return Joined(home, ".config");
  return {};
}

// The content of the settings file at path; empty for anything that is not
// a regular file that may be read, or that only another user's link leads to.
QByteArray ReadStored(const QByteArray& path) {
  if (!IsAbsolute(path)) return {};
  const auto resolved = files::FollowTrustedLinks(path);
  if (!resolved) return {};
  return files::ReadRegularFile(*resolved).value_or(QByteArray());
}

}  // namespace

ESettingsWriteError::ESettingsWriteError(const QByteArray& path)
    : Failure("ESettingsWriteError",
              QStringLiteral("Unable to write to %1").arg(QFile::decodeName(path)).toStdString()) {}

QByteArray RunningExecutablePath() {
  const QByteArray self = "/proc/self/exe";
  QByteArray path = files::ReadLink(self);
  // A program file replaced or removed while it runs (an upgrade) shows as
  // "<path> (deleted)"; its settings still lie beside <path>. A file that
  // really has such a name is the running file itself.
  constexpr QByteArrayView kDeleted = " (deleted)";
  if (path.endsWith(kDeleted) && !files::IsSameFile(path, self)) path.chop(kDeleted.size());
  return path;
}

QByteArray ExecutableExtension(QByteArrayView exePath) {
  const qsizetype nameStart = exePath.lastIndexOf('/') + 1;
  const qsizetype dot = exePath.lastIndexOf('.');
  // A name that starts with its only dot is a hidden file, not an extension.
  return dot > nameStart ? exePath.sliced(dot).toByteArray() : QByteArray();
}

QByteArray SettingsPathFor(QByteArrayView exePath, QByteArrayView extension) {
  // An executable named *.ini keeps its name whole, or the settings would
  // overwrite the program.
  const bool keepWhole =
      extension.isEmpty() || extension.compare(QByteArrayView(kSettingsSuffix), Qt::CaseInsensitive) == 0;
  return (keepWhole ? exePath : exePath.chopped(extension.size())).toByteArray() + kSettingsSuffix;
}

QString DefaultFieldText(Field field) {
  switch (field) {
    case Field::BuyCom:
    case Field::SellCom:
      // Written as the commands write numbers, so that they read it back
      // whatever the decimal separator.
      return QString::fromStdString(FormatPrice(Extended{2} / 10));
    case Field::BuyTax:
    case Field::SellTax:
      return QStringLiteral("7");
    default:
      return QStringLiteral("0");
  }
}

SettingsFile::SettingsFile(QByteArray path) : SettingsFile(std::move(path), {"/usr/", "/opt/"}) {}

SettingsFile::SettingsFile(QByteArray path, QList<QByteArray> installPrefixes)
    : path_(std::move(path)), installPrefixes_(std::move(installPrefixes)) {}

// Where only the administrator may write, as in a system-wide install, the
// desktops this program was first written for redirect a program's writes to
// a copy per user; this does the same, for the settings file alone. Root
// may write everywhere, so a folder that root owns counts as the
// administrator's whoever runs the program: otherwise root's run would make
// root's texts every user's starting point.
bool SettingsFile::IsInstalledCopy() const {
  const QByteArray folder = files::FolderOf(path_);
  const QByteArray within = folder + '/';
  const bool underPrefix = std::any_of(installPrefixes_.begin(), installPrefixes_.end(),
                                       [&](const QByteArray& prefix) { return within.startsWith(prefix); });
  return underPrefix && (files::IsOwnedByRoot(folder) || !files::MayWriteFolder(folder));
}

// Named after the whole settings path, so two installed copies keep apart.
// Without a configuration folder, the path where it would lie by the
// environment, which says that HOME decides it: a relative path, which no
// file is read from or written to.
QByteArray SettingsFile::PerUserCopyPath() const {
  const QByteArray config = ConfigHome();
  return Joined(config.isEmpty() ? QByteArray("$HOME/.config") : config, QByteArray(kPerUserFolder) + path_);
}

void SettingsFile::Load(const std::function<void(Field, const QString&)>& setField) const {
  QByteArray source = path_;
  if (IsInstalledCopy()) {
    const QByteArray perUser = PerUserCopyPath();
    if (IsAbsolute(perUser) && files::Exists(perUser)) source = perUser;
  }
  const ini::Document document(ReadStored(source), kSection, AllKeys());
  for (const Field field : kAllFields) {
    const auto stored = document.StoredValue(KeyOf(field));
    setField(field, stored ? ini::DecodeValue(*stored, kLongestFieldText) : DefaultFieldText(field));
  }
}

void SettingsFile::Save(const std::function<QString(Field)>& fieldText) const {
  const bool installed = IsInstalledCopy();
  const QByteArray target = installed ? PerUserCopyPath() : path_;
  if (!IsAbsolute(target)) throw ESettingsWriteError(target);
  if (installed && !files::MakeFolders(files::FolderOf(target))) throw ESettingsWriteError(target);

  const auto update = [&](const std::optional<QByteArray>& present) {
    // An installed copy's first save starts from the administrator's file.
    ini::Document document(present ? *present : installed ? ReadStored(path_) : QByteArray(), kSection,
                           AllKeys());
    for (const Field field : kAllFields) document.SetValue(KeyOf(field), fieldText(field));
    return document.Bytes();
  };
  const auto resolved = files::FollowTrustedLinks(target);
  if (!resolved || !files::RewriteRegularFile(*resolved, update)) throw ESettingsWriteError(target);
}

}  // namespace tallymint
