/*
 * Helpers for the settings tests. They hold every field's text as one array indexed by Field, load
 * and save those texts through SettingsFile, and give raw access to a file's bytes, status and
 * extended attributes. ScopedEnvironment restores the variables it changed when it is destroyed.
 * ProbeTest::SetUp copies the probe into the temporary folder and opens both to other users. It
 * then runs the probe with --check and skips the test when that run fails. StartProbe goes through
 * setpriv as kNobody when the test is root, Finish collects the exit code and both output streams,
 * and TextsOf turns the printed lines back into field texts.
 */
#include "settings_test_support.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace tallymint {
namespace {

// Every user may read and search; only the owner may write. Lock later clears the owner's write
// bits, and TearDown puts this mode back so the temporary folder can be removed.
constexpr auto kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                       QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup |
                       QFile::ReadOther | QFile::ExeOther;

}  // namespace

PurchasesSection ListOf(const QList<HoldingRowTexts>& purchases) {
  PurchasesSection section;
  section.rows = purchases;
  return section;
}

void PrintTo(const PurchasesSection& section, std::ostream* out) {
  // The kind's integer value indexes this array, so the names follow the kind's numbering and only
  // five kinds can be printed.
  static constexpr const char* kKindNames[] = {"buy", "sell", "dividend", "rights", "free"};
  *out << "{";
  for (const HoldingRowTexts& row : section.rows)
    *out << "[" << kKindNames[static_cast<int>(row.kind)] << " " << row.quantity.toStdString()
         << " | " << row.price.toStdString() << " | " << (row.sameDay ? "same day" : "other day")
         << "] ";
  *out << "next " << section.nextPrice.toStdString() << ", target "
       << section.targetAverage.toStdString() << ", dividend tax "
       << section.dividendTax.toStdString() << "}";
}

QString KeyOf(Field field) {
  // The name's size is passed explicitly because a string_view need not end in a null byte.
  const std::string_view name = FieldName(field);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

FieldTexts Filled(const QString& text) {
  FieldTexts texts;
  texts.fill(text);
  return texts;
}

// The field table's defaults, whose texts the engine's tests hold to.
const FieldTexts kDefaults = [] {
  // Each field's text comes from its DefaultText; kFirstRun copies these and changes only
  // MarketFee.
  FieldTexts texts;
  for (const Field field : kAllFields)
    texts[Index(field)] = QString::fromStdString(DefaultText(field));
  return texts;
}();
const FieldTexts kFirstRun = [] {
  FieldTexts texts = kDefaults;
  texts[Index(Field::MarketFee)] = "0.007";
  return texts;
}();
// The texts are in field order; a field past the last text given would be left as an empty string.
const FieldTexts kOrdinary = {"1000",  "12.5", "0.2",       "7",      "12,526.75", "1000", "13.25",
                              "0.157", "7",    "13,227.24", "700.49", "50",        "0.007"};

FieldTexts Load(const SettingsFile& file) {
  FieldTexts texts;
  // A field that Load never reports to the callback keeps an empty QString.
  file.Load([&](Field field, const QString& text) { texts[Index(field)] = text; });
  return texts;
}

FieldTexts Load(const QString& path) { return Load(SettingsFile(QFile::encodeName(path))); }

void Save(const QString& path, const FieldTexts& texts) {
  SettingsFile(QFile::encodeName(path)).Save([&](Field field) { return texts[Index(field)]; });
}

// Only ESettingsWriteError is caught and returned; nullopt means the save succeeded, and any other
// exception reaches the test.
std::optional<ESettingsWriteError> SaveFailure(const SettingsFile& file, const FieldTexts& texts) {
  try {
    file.Save([&](Field field) { return texts[Index(field)]; });
  } catch (const ESettingsWriteError& failure) {
    return failure;
  }
  return std::nullopt;
}

std::optional<ESettingsWriteError> SaveFailure(const QString& path, const FieldTexts& texts) {
  return SaveFailure(SettingsFile(QFile::encodeName(path)), texts);
}

void ExpectWriteFailure(const std::optional<ESettingsWriteError>& failure, const QByteArray& path) {
  // ASSERT_TRUE returns from this helper alone, so the message checks are skipped but the calling
  // test goes on.
  ASSERT_TRUE(failure.has_value()) << "the save succeeded";
  EXPECT_EQ(failure->Kind(), "ESettingsWriteError");
  EXPECT_EQ(failure->Message(), "Unable to write to " + QFile::decodeName(path).toStdString());
}

void ExpectWriteFailure(const std::optional<ESettingsWriteError>& failure, const QString& path) {
  ExpectWriteFailure(failure, QFile::encodeName(path));
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // EXPECT rather than ASSERT, since ASSERT cannot return a value; a file that fails to open gives
  // empty bytes.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

std::optional<struct stat> LinkStatusOf(const QByteArray& path) {
  // lstat describes a symbolic link itself rather than its target.
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0) return std::nullopt;
  return status;
}

mode_t ModeOf(const QString& path) {
  const auto status = LinkStatusOf(QFile::encodeName(path));
  EXPECT_TRUE(status.has_value()) << path.toStdString();
  // 07777 keeps the permission bits together with setuid, setgid and sticky, so a folder made with
  // chmod 01777 reads back as 01777. A missing path gives 0.
  return status ? status->st_mode & 07777 : 0;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

ScopedEnvironment::~ScopedEnvironment() {
  // The variables are restored in reverse so that a name set twice ends as it was before the first
  // Set. For example, X unset, then Set X to a, then to b: the entries saved are (X, none) and (X,
  // a), and undoing them from the back leaves X unset.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first, it->second->constData(), 1);
    } else {
      ::unsetenv(it->first);
    }
  }
}

void ScopedEnvironment::Set(const char* name, const std::optional<QByteArray>& value) {
  const char* present = std::getenv(name);
  // The current value is copied now, because the setenv below may make the pointer from getenv
  // invalid. Only the name pointer is stored, so it must outlive this object.
  saved_.emplace_back(name, present ? std::optional<QByteArray>(present) : std::nullopt);
  if (value) {
    ::setenv(name, value->constData(), 1);
  } else {
    ::unsetenv(name);
  }
}

void ProbeTest::SetUp() {
  SettingsFileTest::SetUp();
  asRoot_ = ::geteuid() == 0;
  // The probe must lie where the other user can run it.
  probe_ = dir_.filePath("settings_probe");
  ASSERT_TRUE(QFile::copy(TALLYMINT_SETTINGS_PROBE, probe_));
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), kOpen));
  ASSERT_TRUE(QFile::setPermissions(probe_, kOpen));
  configHome_ = FolderOfProbeUser("config");
  // RunProbe fills an empty configuration folder from configHome_, so configHome_ must be set
  // before this check runs.
  const auto check = RunProbe({"--check"});
  if (!check || check->exitCode != 0)
    GTEST_SKIP() << "cannot run a process as an unprivileged user here";
}

void ProbeTest::TearDown() {
  // Let the temporary folder be removed again.
  for (const QString& folder : locked_) QFile::setPermissions(folder, kOpen);
}

QString ProbeTest::NewFolder(const QString& name) const {
  EXPECT_TRUE(QDir(dir_.path()).mkpath(name));
  return dir_.filePath(name);
}

void ProbeTest::Lock(const QString& folder) {
  EXPECT_TRUE(QFile::setPermissions(folder, kOpen & ~(QFile::WriteOwner | QFile::WriteUser)));
  locked_ << folder;
}

QString ProbeTest::FolderOfProbeUser(const QString& name) const {
  const QString folder = NewFolder(name);
  if (asRoot_) {
    // Only root may change the owner. Otherwise the probe runs as the test's own user, who already
    // owns the folder.
    EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
  }
  return folder;
}

void ProbeTest::OpenToEveryone(const QString& path) const {
  EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ReadOther |
                                              QFile::WriteOther));
}

void ProbeTest::GiveToProbeUser(const QString& path) const {
  if (asRoot_) {
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
  }
}

std::optional<QByteArray> ProbeTest::Attribute(const QString& path, const char* name) {
  const QByteArray native = QFile::encodeName(path);
  // The call with a null buffer returns only the size. If the value's size changes before the
  // second read, the mismatch gives nullopt.
  const ssize_t size = ::lgetxattr(native.constData(), name, nullptr, 0);
  if (size < 0) return std::nullopt;
  QByteArray value(size, '\0');
  if (::lgetxattr(native.constData(), name, value.data(), static_cast<size_t>(value.size())) !=
      size)
    return std::nullopt;
  return value;
}

std::unique_ptr<QProcess> ProbeTest::NewProbeProcess(const QString& configHome) const {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // An empty argument falls back to the fixture's configuration folder.
  environment.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? configHome_ : configHome);
  process->setProcessEnvironment(environment);
  process->setWorkingDirectory(dir_.path());
  return process;
}

std::unique_ptr<QProcess> ProbeTest::StartProbeAsTester(const QStringList& arguments) const {
  // The probe is started directly, never through setpriv, so it keeps the test's user.
  auto process = NewProbeProcess({});
  process->start(probe_, arguments);
  return process;
}

std::unique_ptr<QProcess> ProbeTest::StartProbe(const QStringList& arguments,
                                                const QString& configHome,
                                                const QString& program) const {
  auto process = NewProbeProcess(configHome);
  const QString probe = program.isEmpty() ? probe_ : program;
  if (asRoot_) {
    // Without an explicit groups option, the probe would keep root's supplementary groups after
    // the uid change; --clear-groups drops them.
    const QString groups =
        probeGroup_.isEmpty() ? QStringLiteral("--clear-groups") : "--groups=" + probeGroup_;
    process->start("setpriv", QStringList{"--reuid=" + QString::number(kNobody),
                                          "--regid=" + QString::number(kNobody), groups, probe} +
                                  arguments);
  } else {
    process->start(probe, arguments);
  }
  return process;
}

std::optional<ProbeTest::Outcome> ProbeTest::RunProbe(const QStringList& arguments,
                                                      const QString& configHome,
                                                      const QString& program) const {
  // The process lives in a temporary that is destroyed only after Finish has returned.
  return Finish(*StartProbe(arguments, configHome, program));
}

std::optional<ProbeTest::Outcome> ProbeTest::Finish(QProcess& process) {
  // A test may have waited for it to end already.
  const bool ended = process.state() == QProcess::NotRunning
                         ? process.error() != QProcess::FailedToStart
                         : process.waitForFinished(30000);
  // A timeout or a crash kills the process and waits for it, so no running QProcess is destroyed;
  // the caller sees nullopt.
  if (!ended || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return std::nullopt;
  }
  return Outcome{process.exitCode(), process.readAllStandardOutput(),
                 process.readAllStandardError()};
}

FieldTexts ProbeTest::TextsOf(const Outcome& outcome) {
  FieldTexts texts;
  // Line i is field i's text. Missing lines leave empty texts, and lines past the field count,
  // such as the empty element after a final newline, are ignored.
  const QList<QByteArray> lines = outcome.output.split('\n');
  for (std::size_t i = 0; i < texts.size() && i < static_cast<std::size_t>(lines.size()); ++i)
    texts[i] = QString::fromUtf8(lines[static_cast<qsizetype>(i)]);
  return texts;
}

}  // namespace tallymint
