#!/usr/bin/env bash
# The README's install and uninstall: `cmake --install --strip` into a
# prefix, then scripts/uninstall.sh, leaves the prefix as it was: no file and
# no empty folder of the install's, and what was there before untouched.
#   uninstall.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source="$1"
build="$2"
work=$(mktemp -d /tmp/tallymint-uninstall.XXXXXX)
trap 'rm -rf "$work"' EXIT

prefix="$work/usr/local"
mkdir -p "$prefix/bin" "$prefix/share/doc/another"
touch "$prefix/bin/another-program" "$prefix/share/doc/another/README"
before=$(cd "$work" && find . | sort)

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
installed=$(wc -l <"$build/install_manifest.txt")
"$source/scripts/uninstall.sh" "$build"
after=$(cd "$work" && find . | sort)
if [[ "$after" == "$before" ]]; then
  echo "ok: $installed files installed and removed, no folder left behind, nothing else touched"
else
  diff <(echo "$before") <(echo "$after") || true
  echo "FAIL: the prefix differs from before the install"
  exit 1
fi
