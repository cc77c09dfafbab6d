// The settings file as another process, or another user, sees it.
//   settings_probe --check               exit 0: the probe can run at all
//   settings_probe save PATH TEXT [PREFIX...]
//                                        saves every field as TEXT: exit 0, or
//                                        2 with the failure's message on
//                                        standard output
//   settings_probe load PATH [PREFIX...] prints the loaded texts, one
//                                        a line, then "purchases: N"
//   settings_probe load-in-little-memory PATH
//                                        the same with only a few MiB of
//                                        address space to spare; exit 3 where
//                                        a sanitizer rules that out
//   settings_probe save-killed-after N PATH TEXT
//                                        the same save, killed by SIGKILL
//                                        after its Nth step that changes a
//                                        file, each step's name printed on
//                                        standard output as it is reached
//   settings_probe save-killed-at STEP PATH TEXT
//                                        the same, killed after the first
//                                        step named STEP
//   settings_probe save-paused-at STEP PATH TEXT
//                                        the same save, paused after the
//                                        first step named STEP until a line
//                                        comes on standard input
//   settings_probe exe [--delete-self]   prints RunningExecutablePath(), after
//                                        removing its own file when asked
// PREFIX... stands in for the install prefixes /usr/ and /opt/.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "file_access.h"
#include "tallymint/settings_file.h"

namespace {

using tallymint::Field;
using tallymint::SettingsFile;

// Reading a device to its end would take all the memory there is; a bound
// turns that into a quick failure. Sanitizers reserve far more address
// space than any bound would allow.
void BoundMemory() {
#ifndef __SANITIZE_ADDRESS__
  constexpr rlim_t kBytes = rlim_t{2} << 30;
  const rlimit limit{kBytes, kBytes};
  setrlimit(RLIMIT_AS, &limit);
#endif
}

// Leaves the process a few MiB more address space than it holds now, so
// that reading a file of more than that fails for want of memory.
bool LeaveLittleMemory() {
#ifdef __SANITIZE_ADDRESS__
  return false;
#else
  constexpr rlim_t kSpareBytes = rlim_t{4} << 20;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  const bool read = statm != nullptr && std::fscanf(statm, "%lu", &pages) == 1;
  if (statm != nullptr) std::fclose(statm);
  if (!read) return false;
  const rlim_t bytes = rlim_t{pages} * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + kSpareBytes;
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

void Print(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

SettingsFile FileOf(const std::vector<QByteArray>& arguments, std::size_t prefixesFrom) {
  if (arguments.size() <= prefixesFrom) return SettingsFile(arguments[1]);
  const auto prefixes = arguments.begin() + static_cast<std::ptrdiff_t>(prefixesFrom);
  return SettingsFile(arguments[1], QList<QByteArray>(prefixes, arguments.end()));
}

int Save(const SettingsFile& file, const QString& text) {
  try {
    file.Save([&](Field) { return text; });
  } catch (const tallymint::ESettingsWriteError& failure) {
    Print(QByteArray::fromStdString(failure.Message()));
    return 2;
  }
  return 0;
}

int stepsLeft = 0;

void KillAtTheLastStep(const char* step) {
  std::printf("%s\n", step);
  std::fflush(stdout);
  if (--stepsLeft == 0) std::raise(SIGKILL);
}

int SaveKilledAfter(const std::vector<QByteArray>& arguments) {
  stepsLeft = arguments[1].toInt();
  tallymint::files::ObserveSteps(&KillAtTheLastStep);
  return Save(SettingsFile(arguments[2]), QString::fromUtf8(arguments[3]));
}

// The step that save-killed-at and save-paused-at stop at, once.
QByteArray stopStep;

void KillAtTheStep(const char* step) {
  std::printf("%s\n", step);
  std::fflush(stdout);
  if (stopStep == step) std::raise(SIGKILL);
}

void PauseAtTheStep(const char* step) {
  std::printf("%s\n", step);
  if (stopStep == step) {
    stopStep.clear();
    std::printf("paused\n");
    std::fflush(stdout);
    char line[16];
    // Any line, or the end of the input, lets the save go on.
    if (std::fgets(line, sizeof line, stdin) == nullptr) std::clearerr(stdin);
  }
  std::fflush(stdout);
}

int SaveStoppedAt(const std::vector<QByteArray>& arguments, tallymint::files::StepObserver stop) {
  stopStep = arguments[1];
  tallymint::files::ObserveSteps(stop);
  return Save(SettingsFile(arguments[2]), QString::fromUtf8(arguments[3]));
}

void PrintLoaded(const SettingsFile& file) {
  tallymint::PurchasesSection purchases;
  file.Load([](Field, const QString& text) { Print(text.toUtf8() + '\n'); }, purchases);
  Print("purchases: " + QByteArray::number(purchases.rows.size()) + '\n');
}

int Load(const SettingsFile& file) {
  BoundMemory();
  PrintLoaded(file);
  return 0;
}

int LoadInLittleMemory(const SettingsFile& file) {
  if (!LeaveLittleMemory()) return 3;
  PrintLoaded(file);
  return 0;
}

int PrintExecutablePath(bool deleteSelf) {
  if (deleteSelf && ::unlink(tallymint::RunningExecutablePath().constData()) != 0) return 1;
  Print(tallymint::RunningExecutablePath());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<QByteArray> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return 1;
  const QByteArray& command = arguments[0];
  if (command == "--check") return 0;
  if (command == "exe")
    return PrintExecutablePath(arguments.size() > 1 && arguments[1] == "--delete-self");
  if (command == "save" && arguments.size() >= 3)
    return Save(FileOf(arguments, 3), QString::fromUtf8(arguments[2]));
  if (command == "save-killed-after" && arguments.size() == 4) return SaveKilledAfter(arguments);
  if (command == "save-killed-at" && arguments.size() == 4)
    return SaveStoppedAt(arguments, &KillAtTheStep);
  if (command == "save-paused-at" && arguments.size() == 4)
    return SaveStoppedAt(arguments, &PauseAtTheStep);
  if (command == "load" && arguments.size() >= 2) return Load(FileOf(arguments, 2));
  if (command == "load-in-little-memory" && arguments.size() == 2)
    return LoadInLittleMemory(FileOf(arguments, 2));
  return 1;
}
