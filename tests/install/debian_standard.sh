#!/usr/bin/env bash
# The Debian package that CPack builds from this build tree, held to the
# distribution's own standard: lintian finds no error and no warning, the
# manual page renders without a troff warning, and the program is built with
# the distribution's hardening and stripped as Debian strips.
#   debian_standard.sh BUILD_DIR PACKAGE_DIR VERSION
set -euo pipefail
build="$1"
packages="$2"
version="$3"
work=$(mktemp -d /tmp/tallymint-deb-standard.XXXXXX)
trap 'rm -rf "$work"' EXIT

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

deb="$packages/tallymint_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { ls "$packages"; echo "FAIL: no $(basename "$deb")"; exit 1; }
dpkg-deb -x "$deb" "$work/root"

echo "== lintian"
# Information tags are shown too, but only errors and warnings fail. As root
# (in CI) lintian only notes that it would rather not be.
if lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian: no error, no warning"
else
  fail "lintian:"
fi
cat "$work/lintian.log"

echo "== manual page"
page="$work/root/usr/share/man/man1/tallymint.1.gz"
if [[ ! -f "$page" ]]; then
  fail "no manual page at /usr/share/man/man1/tallymint.1.gz"
else
  # Both the plain ASCII and the UTF-8 rendering, as a terminal shows it.
  for locale in C C.UTF-8; do
    if LC_ALL="$locale" MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.log" &&
      [[ ! -s "$work/man.log" && -s "$work/page.txt" ]]; then
      pass "man renders the page in $locale without warnings"
    else
      cat "$work/man.log"
      fail "man rendering the page in $locale: warnings, or no page"
    fi
  done
fi

echo "== hardening"
exe="$work/root/usr/bin/tallymint"
headers=$(readelf -hlW "$exe")
dynamic=$(readelf -dW "$exe")
symbols=$(readelf --dyn-syms -W "$exe")
grep -q 'Type: *DYN' <<<"$headers" && grep -q 'Flags: .*PIE' <<<"$dynamic" &&
  pass "position-independent executable" || fail "not a position-independent executable"
grep -q GNU_RELRO <<<"$headers" && pass "relro" || fail "no GNU_RELRO segment"
grep -Eq 'BIND_NOW|Flags: .*NOW' <<<"$dynamic" && pass "bindnow" || fail "relocations not bound at start-up"
grep -q ' __stack_chk_fail' <<<"$symbols" &&
  pass "stack protector" || fail "no stack protector calls"
# Fortified calls appear in the program only where a buffer's size is known
# and not already proven enough at compile time; this program has none, so
# the flags are checked where they take effect, in every compile command,
# with optimisation on, without which fortification does nothing.
unfortified=$(grep '"command":' "$build/compile_commands.json" | awk '
  {
    fortified = 0; optimised = 0
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^-D_FORTIFY_SOURCE=[1-9]/) fortified = 1
      if ($i ~ /^-U_FORTIFY_SOURCE/) fortified = 0
      if ($i ~ /^-O/) optimised = ($i != "-O0")
    }
    if (!fortified || !optimised) { source = $NF; gsub(/[",]/, "", source); print source }
  }')
[[ -z "$unfortified" ]] && pass "every source compiled with _FORTIFY_SOURCE and optimisation" ||
  fail "compiled without _FORTIFY_SOURCE or without optimisation: $unfortified"
# Debian's own checker finds everything but two lines that the developer's
# guide (docs/development.md) explains: fortification (nothing to fortify)
# and control-flow integrity, whose marker the linker rightly leaves out
# because Debian 12's C start-up files are built without it. So the flags
# are checked in every compile command, and the program's own code carries
# the branch-target marks.
if hardening-check --nofortify --nocfprotection "$exe" >"$work/hardening.log" 2>&1; then
  pass "hardening-check: nothing missing but fortification and the control-flow marker"
else
  fail "hardening-check:"
fi
cat "$work/hardening.log"
unprotected=$(grep '"command":' "$build/compile_commands.json" |
  awk '!/-fstack-clash-protection/ || !/-fcf-protection/ { print $NF }')
[[ -z "$unprotected" ]] && pass "every source compiled with stack clash and control-flow protection" ||
  fail "compiled without -fstack-clash-protection or -fcf-protection: $unprotected"
(($(objdump -d --no-show-raw-insn "$exe" | grep -c endbr64) > 0)) &&
  pass "the program's code has branch-target marks" || fail "no endbr64 in the program"
sections=$(readelf -SW "$exe")
if grep -q ' \.symtab ' <<<"$sections" || grep -q ' \.comment ' <<<"$sections"; then
  fail "program not fully stripped (.symtab or .comment left)"
else
  pass "program fully stripped"
fi

echo "debian_standard: $passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
