#!/usr/bin/env bash
# Builds the Debian package of this build tree once, for the tests that
# examine it: CPack's output folder, emptied first.
#   build_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
if ! (cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
echo "ok: $(cd "$out" && ls ./*.deb)"
