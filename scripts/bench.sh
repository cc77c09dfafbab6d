#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DTALLYMINT_TESTS=OFF -DTALLYMINT_WINDOW=ON -DTALLYMINT_BENCH=ON
build-bench/bench/bench_calc "$@"
build-bench/bench/bench_settings "$@"
QT_QPA_PLATFORM=offscreen build-bench/bench/window/bench_window "$@"
# Start-up is measured on a bare X server: no window manager between the
# program and the map of its window.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tallymint-xdg.XXXXXX)}"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build-bench/bench/startup/bench_startup "$@"
