#include "tallymint/settings_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "file_access.h"
#include "file_basics.h"
#include "ini_document.h"
#include "purchases_section.h"

namespace tallymint {
namespace {

constexpr QByteArrayView kDataSection = "Data";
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

// The program's folder in a configuration folder: the per-user copies lie
// there, and the administrator's defaults in a system one.
constexpr char kPerUserFolder[] = "tallymint";

// The configuration folder by the XDG base-directory rules, from the
// environment's own bytes: Qt's lookup decodes them as text, which turns a
// name that is not UTF-8 into another folder's, and an unset HOME into
// "/". Empty when there is none.
QByteArray ConfigHome() {
  const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
  if (IsAbsolute(configHome)) return configHome;
  const QByteArray home = qgetenv("HOME");
  if (IsAbsolute(home)) return files::Joined(home, ".config");
  return {};
}

// The folders where an administrator puts defaults for every user, most
// important first: the absolute entries of $XDG_CONFIG_DIRS, else /etc/xdg,
// as the XDG base-directory rules say.
QList<QByteArray> SystemConfigFolders() {
  QList<QByteArray> folders;
  for (const QByteArray& folder : qgetenv("XDG_CONFIG_DIRS").split(':')) {
    if (IsAbsolute(folder)) folders << folder;
  }
  if (folders.isEmpty()) folders << QByteArray("/etc/xdg");
  return folders;
}

// The file at path where it is the settings path itself: only the link at
// its end (and those that link leads through) are in question.
files::Resolved ResolveOwn(const QByteArray& path) {
  return files::ResolveTrusted(files::FolderOf(path), files::NameOf(path), false);
}

// What a load finds where it looks for the settings.
struct Found {
  enum class What {
    NoFile,  // nothing there: a fresh start
    Unread,  // a file, or something else, that could not be read
    Read,
  };
  What what = What::NoFile;
  QByteArray bytes;  // Read: the file's content
};

// The content of a settings file found by ResolveTrusted: only a regular
// file that may be read and is not too large.
Found ReadResolved(const files::Resolved& resolved, files::Deadline deadline) {
  switch (resolved.kind) {
    case files::Resolved::Kind::Absent: return {Found::What::NoFile, {}};
    case files::Resolved::Kind::Refused: return {Found::What::Unread, {}};
    case files::Resolved::Kind::Present: break;
  }
  std::optional<QByteArray> bytes =
      files::ReadRegularFile(resolved.path, kLargestSettingsFile, deadline);
  if (!bytes) return {Found::What::Unread, {}};
  return {Found::What::Read, std::move(*bytes)};
}

Found ReadStored(const QByteArray& path, files::Deadline deadline) {
  return ReadResolved(ResolveOwn(path), deadline);
}

// What every user of an installed copy starts from: tallymint/tallymint.ini
// in the first system configuration folder that has one, else a file beside
// the executable, where earlier releases looked for it.
Found ReadAdministratorDefaults(const QByteArray& besideExecutable, files::Deadline deadline) {
  for (const QByteArray& folder : SystemConfigFolders()) {
    const files::Resolved resolved =
        files::ResolveTrusted(folder, QByteArray(kPerUserFolder) + "/tallymint.ini", false);
    if (resolved.kind != files::Resolved::Kind::Absent) return ReadResolved(resolved, deadline);
  }
  return ReadStored(besideExecutable, deadline);
}

// A Windows editor may save the file as UTF-16 with a byte-order mark. Its
// text is read, and a save writes it back in that encoding, so the file
// never holds two encodings.
std::optional<QStringConverter::Encoding> Utf16EncodingOf(QByteArrayView bytes) {
  if (bytes.startsWith("\xFF\xFE")) return QStringConverter::Utf16LE;
  if (bytes.startsWith("\xFE\xFF")) return QStringConverter::Utf16BE;
  return std::nullopt;
}

// The UTF-8 text in the encoding of `like`, the file as it was.
QByteArray InEncodingOf(const QByteArray& like, const QByteArray& utf8) {
  const auto encoding = Utf16EncodingOf(like);
  if (!encoding) return utf8;
  QStringEncoder encoder(*encoding, QStringConverter::Flag::WriteBom);
  return encoder.encode(QString::fromUtf8(utf8));
}

// The text as UTF-8; nullopt for UTF-16 that does not encode back to the
// same bytes (a lone surrogate), which a save could not write back exactly.
std::optional<QByteArray> AsUtf8(const QByteArray& bytes) {
  const auto encoding = Utf16EncodingOf(bytes);
  if (!encoding) return bytes;
  QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
  const QByteArray utf8 = QString(decoder.decode(bytes)).toUtf8();
  if (decoder.hasError() || InEncodingOf(bytes, utf8) != bytes) return std::nullopt;
  return utf8;
}

// The deadline for the lock's waits of one load or save.
files::Deadline LockDeadline() { return std::chrono::steady_clock::now() + files::kLockPatience; }

// A line end in the encoding of `like`, the file as it was: what a save
// in place pads the new content with.
QByteArray LineEndIn(const QByteArray& like) {
  const auto encoding = Utf16EncodingOf(like);
  if (!encoding) return "\n";
  QStringEncoder encoder(*encoding);
  return encoder.encode(u"\n");
}

// Where a save writes: the path that a failure's message names, and the
// file it leads to; no file where it leads to none that may be written,
// the cause told on standard error.
struct SaveTarget {
  QByteArray named;
  std::optional<QByteArray> path;
};

SaveTarget TargetOf(const QByteArray& named, const files::Resolved& resolved) {
  if (resolved.kind != files::Resolved::Kind::Refused) return {named, resolved.path};
  files::Tell(resolved.path, resolved.cause.constData());
  return {named, std::nullopt};
}

// The per-user copy of an installed copy, under tallymint/ in the
// configuration folder (made where missing), or else the settings file
// itself; resolved, a link followed only where ResolveTrusted allows.
SaveTarget ChooseSaveTarget(const QByteArray& settingsPath, bool installed) {
  if (!IsAbsolute(settingsPath)) {
    files::Tell(settingsPath, "not an absolute path");
    return {settingsPath, std::nullopt};
  }
  if (!installed) return TargetOf(settingsPath, ResolveOwn(settingsPath));
  const QByteArray config = ConfigHome();
  const QByteArray below = QByteArray(kPerUserFolder) + settingsPath;
  // Without a configuration folder the message still says where the file
  // belongs, and that HOME decides it.
  const QByteArray named =
      files::Joined(config.isEmpty() ? QByteArray("$HOME/.config") : config, below);
  if (config.isEmpty()) {
    files::Tell(named, "neither XDG_CONFIG_HOME nor HOME is an absolute path");
    return {named, std::nullopt};
  }
  if (!files::MakeFolders(config)) {
    files::TellErrno(config, "cannot make the folder", errno);
    return {named, std::nullopt};
  }
  return TargetOf(named, files::ResolveTrusted(config, below, true));
}

// Writes every field's text and the purchases into the file at path. A
// user's first file holds the keys alone, of both sections: the
// administrator's file, where the texts were loaded from, may be large and
// stays theirs.
files::Rewrite WriteSettings(const QByteArray& path, const std::function<QString(Field)>& fieldText,
                             const PurchasesSection& purchases, files::Deadline deadline) {
  const auto update =
      [&](const std::optional<QByteArray>& found) -> std::optional<files::NewContent> {
    const QByteArray stored = found.value_or(QByteArray());
    const std::optional<QByteArray> text = AsUtf8(stored);
    if (!text) {
      files::Tell(path, "UTF-16 that does not convert back exactly; left as it was");
      return std::nullopt;
    }
    ini::Document document(*text, kDataSection, AllKeys());
    for (const Field field : kAllFields) document.SetValue(KeyOf(field), fieldText(field));
    return files::NewContent{InEncodingOf(stored, WithPurchases(document.Bytes(), purchases)),
                             LineEndIn(stored)};
  };
  return files::RewriteRegularFile(path, kLargestSettingsFile, deadline, update);
}

// Raises the failure that a rewrite came to, naming the file as the user
// knows it; nothing when it was written.
void RaiseUnlessWritten(const QByteArray& named, const files::Rewrite& rewrite) {
  switch (rewrite.result) {
    case files::Rewrite::Result::Written: return;
    case files::Rewrite::Result::TooLarge:
      throw ESettingsTooLarge(named, rewrite.size, rewrite.grown);
    case files::Rewrite::Result::Failed: break;
  }
  throw ESettingsWriteError(named);
}

// The per-user copy is named after the whole settings path, so two
// installed copies keep apart. Another user's link on its way, or a copy
// that cannot be read, gives the defaults rather than the administrator's
// file: the user has a copy, just not a usable one.
Found ReadForLoad(const QByteArray& path, bool installedCopy) {
  const files::Deadline deadline = LockDeadline();
  if (installedCopy) {
    if (const QByteArray config = ConfigHome(); !config.isEmpty()) {
      const files::Resolved perUser =
          files::ResolveTrusted(config, QByteArray(kPerUserFolder) + path, false);
      if (perUser.kind != files::Resolved::Kind::Absent) return ReadResolved(perUser, deadline);
    }
    return ReadAdministratorDefaults(path, deadline);
  }
  return ReadStored(path, deadline);
}

// A fresh start gives the fields their first-run texts: where there is no
// settings file at all, and where a file holds no section "Data", so holds
// no field's text from any release. Every file that a save wrote has that
// section; one without a key of it, written before the key existed, keeps
// its results with the default, and so does a file that cannot be read,
// whose texts are the user's all the same.
bool IsFreshStart(const Found& found, const ini::Document& document) {
  switch (found.what) {
    case Found::What::NoFile: return true;
    case Found::What::Unread: return false;
    case Found::What::Read: break;
  }
  return !document.HasSection();
}

QString FirstRunFieldText(Field field) { return QString::fromStdString(FirstRunText(field)); }

}  // namespace

ESettingsWriteError::ESettingsWriteError(const QByteArray& path)
    : Failure("ESettingsWriteError",
              QStringLiteral("Unable to write to %1").arg(QFile::decodeName(path)).toStdString()) {}

ESettingsWriteError::ESettingsWriteError(std::string kind, std::string message)
    : Failure(std::move(kind), std::move(message)) {}

ESettingsTooLarge::ESettingsTooLarge(const QByteArray& path, qint64 size, bool grown)
    : ESettingsWriteError(
          "ESettingsTooLarge",
          QStringLiteral(
              "%1 %2 %3 bytes, larger than the %4 MiB a settings file may have: move it away")
              .arg(QFile::decodeName(path),
                   grown ? QStringLiteral("would grow to") : QStringLiteral("is"),
                   QString::number(size), QString::number(kLargestSettingsFile >> 20))
              .toStdString()) {}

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
  const QByteArray name = files::NameOf(exePath);
  const qsizetype dot = name.lastIndexOf('.');
  // A name that starts with its only dot is a hidden file, not an extension.
  return dot > 0 ? name.sliced(dot) : QByteArray();
}

QByteArray SettingsPathFor(QByteArrayView exePath, QByteArrayView extension) {
  // An executable named *.ini keeps its name whole, or the settings would
  // overwrite the program.
  const bool keepWhole = extension.isEmpty() || extension.compare(QByteArrayView(kSettingsSuffix),
                                                                  Qt::CaseInsensitive) == 0;
  return (keepWhole ? exePath : exePath.chopped(extension.size())).toByteArray() + kSettingsSuffix;
}

QString DefaultFieldText(Field field) { return QString::fromStdString(DefaultText(field)); }

SettingsFile::SettingsFile(QByteArray path) : SettingsFile(std::move(path), {"/usr/", "/opt/"}) {}

SettingsFile::SettingsFile(QByteArray path, QList<QByteArray> installPrefixes)
    : path_(std::move(path)), installPrefixes_(std::move(installPrefixes)) {}

// Where only the administrator may write, as in a system-wide install, each
// user's settings go to a copy of that user's own, so that no user changes
// another's and no user is refused a save. Root
// may write everywhere, so a folder that root owns counts as the
// administrator's whoever runs the program: otherwise root's run would make
// root's texts every user's starting point.
bool SettingsFile::IsInstalledCopy() const {
  const QByteArray folder = files::FolderOf(path_);
  const QByteArray within = folder + '/';
  const bool underPrefix =
      std::any_of(installPrefixes_.begin(), installPrefixes_.end(),
                  [&](const QByteArray& prefix) { return within.startsWith(prefix); });
  return underPrefix && (files::IsOwnedByRoot(folder) || !files::MayWriteFolder(folder));
}

void SettingsFile::Load(const std::function<void(Field, const QString&)>& setField) const {
  PurchasesSection ignored;
  Load(setField, ignored);
}

void SettingsFile::Load(const std::function<void(Field, const QString&)>& setField,
                        PurchasesSection& purchases) const {
  std::array<QString, kAllFields.size()> texts;
  PurchasesSection loaded;
  try {
    const Found found =
        IsAbsolute(path_) ? ReadForLoad(path_, IsInstalledCopy()) : Found{Found::What::Unread, {}};
    // UTF-16 that does not convert back exactly is a file that cannot be read.
    const std::optional<QByteArray> text = AsUtf8(found.bytes);
    const QByteArray utf8 = text.value_or(QByteArray());
    const ini::Document document(utf8, kDataSection, AllKeys());
    const bool fresh = text && IsFreshStart(found, document);
    const auto missing = fresh ? FirstRunFieldText : DefaultFieldText;
    for (std::size_t i = 0; i < kAllFields.size(); ++i) {
      const auto stored = document.StoredValue(KeyOf(kAllFields[i]));
      texts[i] = stored ? ini::DecodeValue(*stored, kLongestFieldText) : missing(kAllFields[i]);
    }
    loaded = ReadPurchases(utf8);
  } catch (const std::bad_alloc&) {
    // The program starts all the same, with what it needs no file for.
    for (std::size_t i = 0; i < kAllFields.size(); ++i) texts[i] = DefaultFieldText(kAllFields[i]);
    loaded = {};
  }
  purchases = std::move(loaded);
  for (std::size_t i = 0; i < kAllFields.size(); ++i) setField(kAllFields[i], texts[i]);
}

void SettingsFile::Save(const std::function<QString(Field)>& fieldText) const {
  Save(fieldText, PurchasesSection{});
}

void SettingsFile::Save(const std::function<QString(Field)>& fieldText,
                        const PurchasesSection& purchases) const {
  const files::Deadline deadline = LockDeadline();
  const SaveTarget target = ChooseSaveTarget(path_, IsInstalledCopy());
  const files::Rewrite rewrite = target.path
                                     ? WriteSettings(*target.path, fieldText, purchases, deadline)
                                     : files::Rewrite{files::Rewrite::Result::Failed};
  RaiseUnlessWritten(target.named, rewrite);
}

}  // namespace tallymint
