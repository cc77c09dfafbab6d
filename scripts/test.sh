#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the ordinary build
# (unit, window, end-to-end and packaging tests), the engine's tests again and
# the benchmarks compiled in a Release build with Debian's hardening flags,
# the unit and window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded libFuzzer run. Warnings are
# errors in every build here. Each step is a preset of CMakePresets.json, so
# one of them alone is
#   cmake --preset NAME && cmake --build --preset NAME && ctest --preset NAME
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
# Qt wants a private runtime folder; one of the run's own is removed after.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/tallymint-xdg.XXXXXX)
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

# Configures, builds and tests one preset; CMake's progress messages are
# shown only when configuring fails.
run_preset() {
  local preset="$1" log
  log=$(mktemp)
  if ! cmake --preset "$preset" >"$log"; then
    cat "$log" >&2
    rm -f "$log"
    echo "Configuring the preset $preset failed (output above)." >&2
    exit 1
  fi
  rm -f "$log"
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$jobs"
}

echo "== build and test"
run_preset default

# A packager builds with other optimisation on top of Debian's flags
# (fortified C library calls, stack protector); the engine must give the same
# results, which its tests check bit for bit.
echo "== Release build with Debian's flags: what a package ships and the benchmarks compile, the engine's tests pass"
run_preset release

echo "== sanitizers: unit and window tests"
run_preset sanitize

echo "== fuzzing"
run_preset fuzz
