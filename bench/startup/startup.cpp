// Time from process start to the window being mapped on the X server, and
// the peak resident memory, for Tallymint and for a minimal Qt window with
// the same 38 controls, in alternating runs.
// Needs an X server without a window manager (the top-level window then maps
// straight onto the root): scripts/bench.sh runs it under xvfb-run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct XConnection {
  xcb_connection_t* connection = nullptr;
  ~XConnection() {
    if (connection) xcb_disconnect(connection);
  }
};

// Subscribes to the maps of the root window's children.
bool WatchRootMaps(xcb_connection_t* connection) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t cookie =
      xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(xcb_request_check(connection, cookie),
                                                              &free);
  return !error;
}

void WaitForMap(xcb_connection_t* connection) {
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
    free(event);
    if (mapped) return;
  }
}

// The process's peak resident memory so far (VmHWM), in kilobytes; 0 when
// unknown.
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// One program, copied into a scratch folder (Tallymint keeps its settings
// beside itself) so that every run starts alike, without a settings file.
class Program {
 public:
  Program(const std::filesystem::path& folder, const char* built)
      : path_((folder / std::filesystem::path(built).filename()).string()) {
    std::filesystem::copy_file(built, path_, std::filesystem::copy_options::overwrite_existing);
  }

  // Starts the program and waits for its window's map: the time it took and
  // the process's peak resident memory in kilobytes, or nothing when it
  // could not start.
  std::optional<std::pair<double, long>> Run(xcb_connection_t* connection) const {
    std::filesystem::remove(path_ + ".ini");
    char* argv[] = {const_cast<char*>(path_.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path_.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    WaitForMap(connection);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The peak of the start, up to the map: the end that follows is no part
    // of it (Tallymint saves its fields there, the floor just dies).
    const long peak = PeakKilobytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return std::pair{seconds, peak};
  }

 private:
  std::string path_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Tallymint and the minimal window, one after the other in every iteration,
// so that whatever else the machine does weighs on both alike. The time of
// an iteration is Tallymint's; the counters give each program's median time
// and largest peak memory, and Tallymint's share of the floor's.
void BM_StartUpBesideMinimalWindow(benchmark::State& state) {
  XConnection x{xcb_connect(nullptr, nullptr)};
  if (xcb_connection_has_error(x.connection) || !WatchRootMaps(x.connection)) {
    state.SkipWithError("needs an X server with no window manager (run under xvfb-run)");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / "tallymint-bench-startup";
  std::filesystem::create_directories(folder);
  // Another build of the program (a stripped copy, an older commit's) may
  // stand in for the one built beside the benchmark.
  const char* other = std::getenv("TALLYMINT_BENCH_PROGRAM");
  const Program tallymint(folder, other != nullptr ? other : TALLYMINT_PROGRAM);
  const Program minimal(folder, MINIMAL_WINDOW_PROGRAM);
  std::vector<double> tallymintTimes, minimalTimes;
  long tallymintPeak = 0, minimalPeak = 0;
  for (auto _ : state) {
    const auto floor = minimal.Run(x.connection);
    const auto ours = tallymint.Run(x.connection);
    if (!floor || !ours) {
      state.SkipWithError("cannot start a program");
      break;
    }
    minimalTimes.push_back(floor->first);
    minimalPeak = std::max(minimalPeak, floor->second);
    tallymintTimes.push_back(ours->first);
    tallymintPeak = std::max(tallymintPeak, ours->second);
    state.SetIterationTime(ours->first);
  }
  std::filesystem::remove_all(folder);
  if (tallymintTimes.empty()) return;
  const double ourMedian = Median(tallymintTimes), floorMedian = Median(minimalTimes);
  state.counters["tallymint_ms"] = ourMedian * 1000;
  state.counters["minimal_ms"] = floorMedian * 1000;
  state.counters["time_ratio"] = ourMedian / floorMedian;
  state.counters["tallymint_MiB"] = static_cast<double>(tallymintPeak) / 1024.0;
  state.counters["minimal_MiB"] = static_cast<double>(minimalPeak) / 1024.0;
  state.counters["memory_ratio"] =
      static_cast<double>(tallymintPeak) / static_cast<double>(minimalPeak);
}

BENCHMARK(BM_StartUpBesideMinimalWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
