#!/usr/bin/env bash
# The same source built in another folder gives the same installed files,
# byte for byte: the source is copied to a folder of another name and length,
# built with this build tree's settings in a build folder beside the copy
# (not inside it, as the test command's is), and both are installed with
# --strip, as a package is, and compared.
#   reproducible.sh SOURCE_DIR BUILD_DIR BUILD_TYPE DEBIAN_FLAGS CONTACT HOMEPAGE SCREENSHOT_URL [-DVAR=VALUE...]
# Options after these, such as the unity build's, configure the copy as the
# build tree was.
set -euo pipefail
source="$1"
build="$2"
build_type="$3"
debian_flags="$4"
contact="$5"
homepage="$6"
screenshot="$7"
same_as_tree=("${@:8}")
work=$(mktemp -d /tmp/tallymint-reproducible-elsewhere.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The tracked files only, as a clean clone has them.
mkdir "$work/a-source-folder-of-another-name"
copy="$work/a-source-folder-of-another-name"
other_build="$work/a-build-folder-beside-it"
git -C "$source" ls-files -z | (cd "$source" && xargs -0 cp --parents -t "$copy")
if ! cmake -S "$copy" -B "$other_build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DTALLYMINT_DEBIAN_FLAGS="$debian_flags" -DTALLYMINT_CONTACT="$contact" \
  -DTALLYMINT_HOMEPAGE="$homepage" -DTALLYMINT_SCREENSHOT_URL="$screenshot" \
  -DTALLYMINT_TESTS=OFF -DTALLYMINT_BENCH=OFF "${same_as_tree[@]}" >"$work/configure.log" 2>&1 ||
  ! cmake --build "$other_build" >"$work/build.log" 2>&1; then
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | tail -40
  echo "FAIL: building the copy"
  exit 1
fi
for tree in "$build" "$other_build"; do
  root="$work/installed-$( [[ "$tree" == "$build" ]] && echo here || echo there )"
  DESTDIR="$root" cmake --install "$tree" --prefix /usr --strip >/dev/null
done
if diff -r "$work/installed-here" "$work/installed-there"; then
  echo "ok: $(find "$work/installed-here" -type f | wc -l) installed files identical, the program included"
else
  echo "FAIL: the installed files differ between the two folders"
  exit 1
fi
