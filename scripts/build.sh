#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]
# CMake's progress messages are shown only when configuring fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$dir" -G Ninja "$@" >"$log"; then
  cat "$log" >&2
  echo "Configuring $dir failed (output above)." >&2
  exit 1
fi
cmake --build "$dir"
