#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the ordinary build,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# bounded libFuzzer run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tallymint-xdg.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

echo "== build and test"
scripts/build.sh build -DTALLYMINT_WINDOW=ON -DTALLYMINT_TESTS=ON -DTALLYMINT_BENCH=ON -DTALLYMINT_SANITIZE=OFF
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers"
scripts/build.sh build-sanitize -DTALLYMINT_SANITIZE=ON -DTALLYMINT_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE e2e

echo "== fuzzing"
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTALLYMINT_FUZZ=ON \
  -DTALLYMINT_WINDOW=OFF -DTALLYMINT_BENCH=OFF -DTALLYMINT_TESTS=OFF
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
