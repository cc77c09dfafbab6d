// Loading and saving a settings file of 100 MB of short lines ("k=1"), all
// inside section "Data" and none of them a field's key, so that every key
// is looked for to the end of the file and every key added after its last
// line. For each: the time of one load or save, and peak_rss_MiB, the
// highest resident memory of the process while it ran (Qt and the benchmark
// themselves included; the file costs the rest).
//
// The goal: 100 MB of short lines loaded or saved in under 5 s and 500 MB.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "tallymint/settings_file.h"

namespace {

constexpr qsizetype kFileBytes = qsizetype{100} << 20;

// The high-water mark of resident memory, which the kernel lets a process
// reset, so that each benchmark sees its own peak.
class PeakMemory {
 public:
  static void Reset() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
  }
  static double MiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
  }
};

// The file is written a megabyte at a time, so making it costs the
// benchmark's memory nothing.
class ShortLinesFile {
 public:
  ShortLinesFile() : path_(QFile::encodeName(folder_.filePath(QStringLiteral("tallymint.ini")))) {
    QFile file(QFile::decodeName(path_));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("[Data]\n");
    const QByteArray block = QByteArray("k=1\n").repeated(qsizetype{1} << 18);
    for (qsizetype written = 0; written < kFileBytes; written += block.size()) file.write(block);
  }
  const QByteArray& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QByteArray path_;
};

const ShortLinesFile& File() {
  static const auto file = std::make_unique<ShortLinesFile>();
  return *file;
}

void Report(benchmark::State& state) {
  state.counters["peak_rss_MiB"] = PeakMemory::MiB();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}

void BM_LoadShortLines(benchmark::State& state) {
  const tallymint::SettingsFile file(File().Path());
  PeakMemory::Reset();
  for (auto _ : state) {
    int fields = 0;
    file.Load([&](tallymint::Field, const QString&) { ++fields; });
    benchmark::DoNotOptimize(fields);
  }
  Report(state);
}
BENCHMARK(BM_LoadShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SaveShortLines(benchmark::State& state) {
  const tallymint::SettingsFile file(File().Path());
  PeakMemory::Reset();
  for (auto _ : state) file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); });
  Report(state);
}
BENCHMARK(BM_SaveShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
