// Loading and saving a settings file of the largest size that is read
// (kLargestSettingsFile, 16 MiB) of short lines ("k=1"), all inside section
// "Data" and none of them a field's key, so that every key is looked for to
// the end of the file. The save adds all the keys, so it is made over a
// file that far below the largest size, or it would be refused. And the
// same for a file of 200 GiB (a hole, which costs no disk), which is never
// read: its load gives the defaults and its save fails at once. For each:
// the time of one load or save, and peak_rss_MiB, the highest resident
// memory of the process while it ran (Qt and the benchmark themselves
// included; the file costs the rest).
//
// Besides, a file of an ordinary size that holds a position of 1,000
// purchases in section "Purchases": its load and its save. A hostile one
// of 300,000 purchases, about 12 MiB: its load, and its save both ways,
// replaced whole and written in place (the file has a second name, so the
// save goes through its journal and its lock). And a hand-made list of
// 400,000 purchases, 12.4 MiB, the longest that the largest file holds: its
// load, and its save over itself, which must not grow it (growth_bytes).
//
// The goal: start-up and close within a second whatever the file, so a
// load or save at the largest size well under that, and one of the huge
// file about as quick as of a small one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "tallymint/settings_file.h"

namespace {

constexpr qint64 kFileBytes = tallymint::kLargestSettingsFile;
// What a save adds to a file that holds none of the keys: a line each of
// the defaults' texts.
constexpr qint64 kRoomForTheKeys = 256;
constexpr qint64 kHugeFileBytes = qint64{200} << 30;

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
      if (line.startsWith("VmHWM:"))
        return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
  }
};

// The file is written a megabyte at a time, so making it costs the
// benchmark's memory nothing; past the largest size it is a hole.
class ShortLinesFile {
 public:
  explicit ShortLinesFile(qint64 size)
      : path_(QFile::encodeName(folder_.filePath(QStringLiteral("tallymint.ini")))) {
    QFile file(QFile::decodeName(path_));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("[Data]\n");
    const QByteArray block = QByteArray("k=1\n").repeated(qsizetype{1} << 18);
    const qint64 written = std::min(size, kFileBytes);
    while (file.size() + block.size() <= written) file.write(block);
    file.write(QByteArray("k=1\n").repeated((written - file.size()) / 4));
    file.write(QByteArray(written - file.size(), '\n'));
    file.resize(size);
  }
  const QByteArray& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QByteArray path_;
};

const ShortLinesFile& LargestFile() {
  static const auto file = std::make_unique<ShortLinesFile>(kFileBytes);
  return *file;
}

// Saved again and again: it must stay within the largest size.
const ShortLinesFile& SavedFile() {
  static const auto file = std::make_unique<ShortLinesFile>(kFileBytes - kRoomForTheKeys);
  return *file;
}

const ShortLinesFile& HugeFile() {
  static const auto file = std::make_unique<ShortLinesFile>(kHugeFileBytes);
  return *file;
}

void Report(benchmark::State& state, qint64 fileBytes) {
  state.counters["peak_rss_MiB"] = PeakMemory::MiB();
  state.counters["file_MiB"] = static_cast<double>(fileBytes) / (1 << 20);
}

void Load(benchmark::State& state, const ShortLinesFile& source, qint64 fileBytes) {
  const tallymint::SettingsFile file(source.Path());
  PeakMemory::Reset();
  for (auto _ : state) {
    int fields = 0;
    file.Load([&](tallymint::Field, const QString&) { ++fields; });
    benchmark::DoNotOptimize(fields);
  }
  Report(state, fileBytes);
}

void BM_LoadLargestFile(benchmark::State& state) { Load(state, LargestFile(), kFileBytes); }
BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SaveLargestFile(benchmark::State& state) {
  const tallymint::SettingsFile file(SavedFile().Path());
  PeakMemory::Reset();
  for (auto _ : state)
    file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); });
  Report(state, kFileBytes - kRoomForTheKeys);
}
BENCHMARK(BM_SaveLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LoadHugeFile(benchmark::State& state) { Load(state, HugeFile(), kHugeFileBytes); }
BENCHMARK(BM_LoadHugeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SaveHugeFile(benchmark::State& state) {
  const tallymint::SettingsFile file(HugeFile().Path());
  PeakMemory::Reset();
  for (auto _ : state) {
    try {
      file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); });
      state.SkipWithError("the save over a file past the largest size succeeded");
    } catch (const tallymint::ESettingsTooLarge&) {
    }
  }
  Report(state, kHugeFileBytes);
}
BENCHMARK(BM_SaveHugeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The purchases of a position of this many, as the dialog would keep them.
tallymint::PurchasesSection Position(int purchases) {
  tallymint::PurchasesSection section;
  for (int k = 0; k < purchases; ++k) {
    section.rows.append(
        {QString::number(100 + k % 7 * 100),
         QStringLiteral("%1.%2").arg(24 - k / 100).arg(k % 10 * 10, 2, 10, QChar(u'0')),
         k % 3 != 0});
  }
  section.nextPrice = QStringLiteral("14.00");
  section.targetAverage = QStringLiteral("18.00");
  return section;
}

// A settings file saved with the thirteen keys and a position: three lines
// a purchase. With a second name (a hard link), every save writes it in
// place.
class PositionFile {
 public:
  explicit PositionFile(int purchases = 1000, bool secondName = false)
      : path_(QFile::encodeName(folder_.filePath(QStringLiteral("tallymint.ini")))) {
    tallymint::SettingsFile(path_).Save(
        [](tallymint::Field field) { return tallymint::DefaultFieldText(field); },
        Position(purchases));
    const QByteArray other = QFile::encodeName(folder_.filePath(QStringLiteral("other.ini")));
    linked_ = secondName && ::link(path_.constData(), other.constData()) == 0;
  }
  bool IsLinked() const { return linked_; }
  const QByteArray& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QByteArray path_;
  bool linked_ = false;
};

void BM_LoadPosition(benchmark::State& state) {
  const PositionFile source;
  const tallymint::SettingsFile file(source.Path());
  tallymint::PurchasesSection loaded;
  for (auto _ : state) {
    file.Load([](tallymint::Field, const QString&) {}, loaded);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["purchases"] = static_cast<double>(loaded.rows.size());
  state.counters["file_KiB"] = static_cast<double>(QFileInfo(source.Path()).size()) / 1024;
  if (loaded != Position(1000)) state.SkipWithError("the position did not load as saved");
}
BENCHMARK(BM_LoadPosition)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each save writes the same texts over the file, as closing does.
void BM_SavePosition(benchmark::State& state) {
  const PositionFile source;
  const tallymint::SettingsFile file(source.Path());
  const tallymint::PurchasesSection position = Position(1000);
  for (auto _ : state) {
    file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); }, position);
  }
  tallymint::PurchasesSection loaded;
  file.Load([](tallymint::Field, const QString&) {}, loaded);
  if (loaded != position) state.SkipWithError("the position did not round-trip");
}
BENCHMARK(BM_SavePosition)->Unit(benchmark::kMillisecond)->UseRealTime();

// A hostile position, far beyond any that a person types: about 12 MiB.
constexpr int kHostilePurchases = 300'000;

void BM_LoadHostilePosition(benchmark::State& state) {
  const PositionFile source(kHostilePurchases);
  const tallymint::SettingsFile file(source.Path());
  tallymint::PurchasesSection loaded;
  PeakMemory::Reset();
  for (auto _ : state) {
    file.Load([](tallymint::Field, const QString&) {}, loaded);
    benchmark::DoNotOptimize(loaded);
  }
  Report(state, QFileInfo(source.Path()).size());
  if (loaded.rows.size() != kHostilePurchases) state.SkipWithError("the position did not load");
}
BENCHMARK(BM_LoadHostilePosition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Replaced whole (0) or, through a second name, written in place (1).
void BM_SaveHostilePosition(benchmark::State& state) {
  const bool inPlace = state.range(0) != 0;
  const PositionFile source(kHostilePurchases, inPlace);
  if (source.IsLinked() != inPlace) state.SkipWithError("cannot give the file a second name");
  const tallymint::SettingsFile file(source.Path());
  const tallymint::PurchasesSection position = Position(kHostilePurchases);
  PeakMemory::Reset();
  for (auto _ : state) {
    file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); }, position);
  }
  Report(state, QFileInfo(source.Path()).size());
}
BENCHMARK(BM_SaveHostilePosition)
    ->ArgName("in_place")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A hand-made file of 400,000 purchases that leaves out every SameDay<k>
// (each purchase on a day of its own), 12.4 MiB: the largest list that a
// file within the size limit holds. Its load is what a start costs; its
// save over itself, the same list again, what a close costs.
class HostileListFile {
 public:
  static constexpr int kPurchases = 400000;

  HostileListFile() : path_(QFile::encodeName(folder_.filePath(QStringLiteral("tallymint.ini")))) {
    QByteArray bytes = "[Data]\n";
    for (const tallymint::Field field : tallymint::kAllFields) {
      const std::string_view key = tallymint::FieldName(field);
      bytes += QByteArray(key.data(), static_cast<qsizetype>(key.size())) + '=' +
               tallymint::DefaultFieldText(field).toUtf8() + '\n';
    }
    bytes += "[Purchases]\n";
    for (int k = 1; k <= kPurchases; ++k) {
      const QByteArray number = QByteArray::number(k);
      bytes += "Unit" + number + '=' + QByteArray::number(100 + k % 7 * 100) + '\n';
      bytes += "Price" + number + '=' + QByteArray::number(24 - k % 13) + ".50\n";
    }
    QFile file(QFile::decodeName(path_));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  const QByteArray& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QByteArray path_;
};

void BM_LoadHostileList(benchmark::State& state) {
  const HostileListFile source;
  const tallymint::SettingsFile file(source.Path());
  tallymint::PurchasesSection loaded;
  PeakMemory::Reset();
  for (auto _ : state) {
    file.Load([](tallymint::Field, const QString&) {}, loaded);
    benchmark::DoNotOptimize(loaded);
  }
  Report(state, QFileInfo(source.Path()).size());
  state.counters["purchases"] = static_cast<double>(loaded.rows.size());
  if (loaded.rows.size() != HostileListFile::kPurchases)
    state.SkipWithError("the list did not load whole");
}
BENCHMARK(BM_LoadHostileList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The list as loaded, saved over the file it came from, as a close does.
void BM_SaveHostileList(benchmark::State& state) {
  const HostileListFile source;
  const tallymint::SettingsFile file(source.Path());
  tallymint::PurchasesSection loaded;
  file.Load([](tallymint::Field, const QString&) {}, loaded);
  const qint64 before = QFileInfo(source.Path()).size();
  PeakMemory::Reset();
  for (auto _ : state) {
    try {
      file.Save([](tallymint::Field field) { return tallymint::DefaultFieldText(field); }, loaded);
    } catch (const tallymint::ESettingsWriteError& failure) {
      state.SkipWithError(failure.Message().c_str());
      break;
    }
  }
  Report(state, before);
  state.counters["growth_bytes"] = static_cast<double>(QFileInfo(source.Path()).size() - before);
}
BENCHMARK(BM_SaveHostileList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
