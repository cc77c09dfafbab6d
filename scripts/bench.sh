#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DTALLYMINT_TESTS=OFF
for bench in build-bench/bench/bench_*; do
  [[ -x "$bench" ]] && "$bench" "$@"
done
