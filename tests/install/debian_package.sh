#!/usr/bin/env bash
# The Debian package that CPack builds from this build tree: exactly the
# program, its desktop entry, icons, metainfo, manual page, changelog, README,
# user's guide and licence, owned by root with the usual modes; dependencies
# found from the program's libraries plus the Thai font; the maintainer from
# the build's contact address; the licence's terms those of LICENSE.
#   debian_package.sh PACKAGE_DIR APP_ID VERSION CONTACT LICENSE HOMEPAGE
set -euo pipefail
packages="$1"
app_id="$2"
version="$3"
contact="$4"
licence="$5"
homepage="$6"
work=$(mktemp -d /tmp/tallymint-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

arch=$(dpkg --print-architecture)
deb="$packages/tallymint_${version}_${arch}.deb"
[[ -f "$deb" ]] || { ls "$packages"; echo "FAIL: no $(basename "$deb")"; exit 1; }

echo "== files"
want_files="/usr/bin/tallymint
/usr/share/applications/$app_id.desktop
/usr/share/doc/tallymint/README.md.gz
/usr/share/doc/tallymint/changelog.gz
/usr/share/doc/tallymint/copyright
/usr/share/doc/tallymint/user-guide.md.gz
/usr/share/icons/hicolor/48x48/apps/$app_id.png
/usr/share/icons/hicolor/scalable/apps/$app_id.svg
/usr/share/man/man1/tallymint.1.gz
/usr/share/metainfo/$app_id.metainfo.xml"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' <<<"$listing" | sort)
if [[ "$files" == "$want_files" ]]; then
  pass "exactly the program, desktop entry, icons, metainfo, manual page, changelog, README, user's guide and licence"
else
  fail "files differ from what is expected:"
  diff <(echo "$want_files") <(echo "$files") || true
fi

# Folders and the program rwxr-xr-x, other files rw-r--r--, all root's.
wrong_modes=$(awk '{
  want = ($1 ~ /^d/ || $6 == "./usr/bin/tallymint") ? "rwxr-xr-x" : "rw-r--r--"
  if (substr($1, 2) != want || $2 != "root/root") print
}' <<<"$listing")
[[ -z "$wrong_modes" ]] && pass "owners and modes" || fail "owners or modes: $wrong_modes"

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local name="$1" want="$2" got
  got=$(field "$name")
  [[ "$got" == "$want" ]] && pass "$name: $got" || fail "$name is '$got', expected '$want'"
}
expect_field Package tallymint
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Homepage "$homepage"
[[ "$(field Maintainer)" == *"<$contact>" ]] && pass "Maintainer: $(field Maintainer)" ||
  fail "Maintainer '$(field Maintainer)' does not name $contact"
[[ -n "$(field Section)" ]] && pass "Section: $(field Section)" || fail "no Section"
# A summary line and a long part, wrapped as Debian's tools show it.
description=$(field Description)
if (($(wc -l <<<"$description") < 2)); then
  fail "Description without a long part: $description"
elif awk 'length > 80 { long = 1 } END { exit !long }' <<<"$description"; then
  fail "Description has lines longer than 80 characters"
else
  pass "Description: a summary and a wrapped long part"
fi

# Packages, not versions: shlibdeps found the libraries, and the font that
# nothing links is named too.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-thai-tlwg; do
  grep -qx "$package" <<<"$depends" && pass "depends on $package" || fail "no dependency on $package"
done
# The window icon is drawn at build time: the program links no SVG renderer.
grep -qx libqt6svg6 <<<"$depends" && fail "depends on libqt6svg6" || pass "no SVG renderer needed"

echo "== contents"
dpkg-deb -x "$deb" "$work/root"
kind=$(file "$work/root/usr/bin/tallymint")
[[ "$kind" == *ELF*", stripped"* ]] && pass "program stripped" || fail "program not stripped: $kind"
if appstreamcli validate-tree --no-net "$work/root/usr" >"$work/tree.log" 2>&1; then
  pass "the metainfo's launchable is the installed desktop entry"
else
  cat "$work/tree.log"
  fail "appstreamcli validate-tree"
fi
entry="$work/root/usr/share/applications/$app_id.desktop"
icon=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null) || true
[[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] &&
  pass "the desktop entry's icon $icon is installed" || fail "no installed icon named $icon"
png="$work/root/usr/share/icons/hicolor/48x48/apps/$icon.png"
[[ "$(file -b "$png" 2>/dev/null)" == "PNG image data, 48 x 48, 8-bit/color RGBA"* ]] &&
  pass "a 48 x 48 PNG of the icon" || fail "no 48 x 48 PNG icon: $(file -b "$png" 2>&1)"
program=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null) || true
[[ -x "$work/root/usr/bin/$program" ]] && pass "the desktop entry runs /usr/bin/$program" ||
  fail "the desktop entry runs '$program', which is not in /usr/bin"

# The machine-readable copyright file quotes LICENSE: its holder, and its
# terms with each line indented and each empty line a lone full stop.
copyright="$work/root/usr/share/doc/tallymint/copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$licence")
terms=$(sed '1,/^Copyright (c) /d' "$licence" | sed '/./,$!d')
# The standalone licence paragraph: the one that opens with its License line.
quoted=$(awk '
  previous == "" && /^License: / { inside = 1; previous = $0; next }
  inside && /^ / { line = substr($0, 2); print (line == "." ? "" : line); previous = $0; next }
  { inside = 0; previous = $0 }' "$copyright" 2>/dev/null) || true
[[ "$(sed -n 's/^Copyright: //p' "$copyright" 2>/dev/null)" == "$holder" ]] &&
  pass "copyright holder: $holder" || fail "the copyright file does not name '$holder'"
[[ "$quoted" == "$terms" ]] && pass "the copyright file holds the terms of LICENSE" ||
  fail "the licence text in the copyright file differs from LICENSE"

echo "debian_package: $passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
