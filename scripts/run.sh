#!/usr/bin/env bash
# Installs what is missing, builds Tallymint and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DTALLYMINT_WINDOW=ON -DTALLYMINT_SANITIZE=OFF -DTALLYMINT_TESTS=OFF -DTALLYMINT_BENCH=OFF
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Tallymint is built (build/app/tallymint) but there is no display to open its window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  exit 1
fi
exec build/app/tallymint
