#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the ordinary build
# (unit, window, end-to-end and packaging tests), the engine's tests again in
# a Release build with Debian's hardening flags, the unit and window tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# libFuzzer run. Warnings are errors in every build here.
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

echo "== build and test"
scripts/build.sh build -DTALLYMINT_WERROR=ON -DTALLYMINT_WINDOW=ON -DTALLYMINT_TESTS=ON \
  -DTALLYMINT_BENCH=ON -DTALLYMINT_SANITIZE=OFF
ctest --test-dir build --output-on-failure -j "$jobs"

# A packager builds with other optimisation on top of Debian's flags
# (fortified C library calls, stack protector); the engine must give the same
# results, which its tests check bit for bit.
echo "== Release build with Debian's flags: everything compiles, the engine's tests pass"
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DTALLYMINT_WERROR=ON \
  -DTALLYMINT_WINDOW=ON -DTALLYMINT_TESTS=ON -DTALLYMINT_BENCH=OFF -DTALLYMINT_DEBIAN_FLAGS=ON
ctest --test-dir build-release --output-on-failure -j "$jobs" -L calc

echo "== sanitizers: unit and window tests"
scripts/build.sh build-sanitize -DTALLYMINT_WERROR=ON -DTALLYMINT_SANITIZE=ON -DTALLYMINT_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE 'e2e|install'

echo "== fuzzing"
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTALLYMINT_WERROR=ON -DTALLYMINT_FUZZ=ON \
  -DTALLYMINT_WINDOW=OFF -DTALLYMINT_BENCH=OFF -DTALLYMINT_TESTS=OFF
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
