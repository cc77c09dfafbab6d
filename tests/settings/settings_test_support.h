// What the settings tests share: the field texts as one value, loading and
// saving them through SettingsFile, the file's bytes, and a fixture that runs
// the settings probe as another process, as an unprivileged user where the
// test runs as root.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "native_folder.h"
#include "print_qstring.h"
#include "tallymint/settings_file.h"

namespace tallymint {

// A list of purchases without the inputs of how many to buy.
PurchasesSection ListOf(const QList<HoldingRowTexts>& purchases);
// Test failures show the purchases as their texts.
void PrintTo(const PurchasesSection& section, std::ostream* out);

// The unprivileged user whom the tests run as when they run as root.
inline constexpr uid_t kNobody = 65534;

using FieldTexts = std::array<QString, kAllFields.size()>;

constexpr std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

QString KeyOf(Field field);
FieldTexts Filled(const QString& text);

extern const FieldTexts kDefaults;
// A fresh start's texts, without any settings file: the defaults, and the
// exchange's fees that every trade pays, 0.007 %.
extern const FieldTexts kFirstRun;
extern const FieldTexts kOrdinary;

// The texts in field order, as the window would hold them after loading.
FieldTexts Load(const SettingsFile& file);
FieldTexts Load(const QString& path);
void Save(const QString& path, const FieldTexts& texts);
std::optional<ESettingsWriteError> SaveFailure(const SettingsFile& file, const FieldTexts& texts);
std::optional<ESettingsWriteError> SaveFailure(const QString& path, const FieldTexts& texts);
void ExpectWriteFailure(const std::optional<ESettingsWriteError>& failure, const QByteArray& path);
void ExpectWriteFailure(const std::optional<ESettingsWriteError>& failure, const QString& path);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// What is at the path itself, a link not followed.
std::optional<struct stat> LinkStatusOf(const QByteArray& path);
mode_t ModeOf(const QString& path);
// Every name in the folder, hidden ones included.
QStringList Entries(const QString& folder);

// Sets or unsets environment variables for as long as it lives, by their
// bytes, which need not be UTF-8.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();
  // nullopt unsets the variable.
  void Set(const char* name, const std::optional<QByteArray>& value);

 private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QTemporaryDir dir_;
  const QString path_ = dir_.filePath("tallymint.ini");
};

// Runs the settings probe as a user whom folder and file permissions stop:
// the test itself when it is not root, else "nobody" by setpriv. Its
// configuration folder (XDG_CONFIG_HOME) lies in the test's folder.
class ProbeTest : public SettingsFileTest {
 protected:
  struct Outcome {
    int exitCode;
    QByteArray output;
    QByteArray errors;  // standard error
  };

  void SetUp() override;
  void TearDown() override;

  QString NewFolder(const QString& name) const;
  // Removes the folder's write permission for its owner too.
  void Lock(const QString& folder);
  // A folder that the probe's user owns.
  QString FolderOfProbeUser(const QString& name) const;
  // Lets the probe's user read and write the file.
  void OpenToEveryone(const QString& path) const;
  // Makes the probe's user the file's owner, as for a file that user made.
  void GiveToProbeUser(const QString& path) const;

  // The file's extended attribute, nullopt when it has none by that name.
  static std::optional<QByteArray> Attribute(const QString& path, const char* name);

  std::unique_ptr<QProcess> StartProbe(const QStringList& arguments, const QString& configHome,
                                       const QString& program = {}) const;
  // The probe as the test's own user: root where the tests run as root.
  std::unique_ptr<QProcess> StartProbeAsTester(const QStringList& arguments) const;
  std::optional<Outcome> RunProbe(const QStringList& arguments, const QString& configHome = {},
                                  const QString& program = {}) const;
  static std::optional<Outcome> Finish(QProcess& process);
  // The loaded texts that `load` printed.
  static FieldTexts TextsOf(const Outcome& outcome);

  // The probe's process, not started yet, with its configuration folder.
  std::unique_ptr<QProcess> NewProbeProcess(const QString& configHome) const;

  bool asRoot_ = false;
  // A group that the probe's user is a member of besides its own, as a
  // number; none when empty.
  QString probeGroup_;
  QString probe_;
  QString configHome_;
  QStringList locked_;
};

// Changes the current folder for as long as it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath()) {
    QDir::setCurrent(folder);
  }
  ~CurrentFolder() { QDir::setCurrent(previous_); }

 private:
  QString previous_;
};

}  // namespace tallymint
