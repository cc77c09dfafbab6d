#!/usr/bin/env bash
# The engine for other programs: a plain install leaves it out; the
# "development" component installs its library, headers and CMake package,
# with which another project builds and gets the engine's results.
#   engine_package.sh BUILD_DIR CONSUMER_SOURCE_DIR CXX_COMPILER
set -euo pipefail
build="$1"
consumer="$2"
cxx="$3"
work=$(mktemp -d /tmp/tallymint-engine.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Runs a step quietly, showing its output only when it fails.
quietly() {
  local log="$work/step.log"
  "$@" >"$log" 2>&1 || { cat "$log"; echo "FAIL: $*"; exit 1; }
}

quietly cmake --install "$build" --prefix "$work/plain"
leaked=$(cd "$work/plain" && find . -path './include/*' -o -name '*.a' -o -name '*.cmake')
if [[ -n "$leaked" ]]; then
  echo "FAIL: a plain install holds development files:"
  echo "$leaked"
  exit 1
fi

quietly cmake --install "$build" --component development --prefix "$work/dev"
quietly cmake -S "$consumer" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/dev"
quietly cmake --build "$work/build"

got=$("$work/build/break_even" 1000 10.00 0.2 7)
want=$'10.0428917884272\n10,021.40\n10,021.40\n0.00'
if [[ "$got" != "$want" ]]; then
  echo "FAIL: break-even through the installed engine gave:"
  echo "$got"
  exit 1
fi
echo "ok: another project builds with the installed engine and gets its results"
