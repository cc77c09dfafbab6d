// Time from process start to the window being mapped on the X server, and
// the peak resident memory, for Tallymint and for a minimal Qt window.
// Needs an X server without a window manager (the top-level window then maps
// straight onto the root): scripts/bench.sh runs it under xvfb-run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

// Runs the program in a scratch folder (Tallymint keeps its settings beside
// itself), so every run starts alike.
void MeasureStartUp(benchmark::State& state, const char* program) {
  XConnection x{xcb_connect(nullptr, nullptr)};
  if (xcb_connection_has_error(x.connection) || !WatchRootMaps(x.connection)) {
    state.SkipWithError("needs an X server with no window manager (run under xvfb-run)");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / "tallymint-bench-startup";
  std::filesystem::create_directories(folder);
  const auto copy = folder / std::filesystem::path(program).filename();
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  const std::string path = copy.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  long peakKilobytes = 0;
  for (auto _ : state) {
    std::filesystem::remove(path + ".ini");
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    WaitForMap(x.connection);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peakKilobytes) / 1024.0;
  std::filesystem::remove_all(folder);
}

void BM_StartUpTallymint(benchmark::State& state) { MeasureStartUp(state, TALLYMINT_PROGRAM); }
void BM_StartUpMinimalQtWindow(benchmark::State& state) {
  MeasureStartUp(state, MINIMAL_WINDOW_PROGRAM);
}

BENCHMARK(BM_StartUpMinimalQtWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_StartUpTallymint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
