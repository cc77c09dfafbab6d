#!/usr/bin/env bash
# The command line, with no display at all: --help and --version print and
# end with 0 before the toolkit looks for a display; any other argument, and
# a toolkit option without its value, is refused by name with exit code 1
# before the toolkit looks for one; the toolkit's own options reach it
# (-platform, -style, -reverse); with no display to open, the program says so
# and ends with exit code 1.
#   command_line.sh PROGRAM TEST_SHIM VERSION
set -euo pipefail
program="$1"
shim="$2"
version="$3"
work=$(mktemp -d /tmp/tallymint-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/xdg"
exe="$work/tallymint"
cp "$program" "$exe"

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

# No display of any kind, and no platform chosen by the environment.
bare_environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER
  XDG_RUNTIME_DIR="$work/xdg")
bare=("${bare_environment[@]}" "$exe")

# Runs the program; sets out, err and code.
run() {
  code=0
  "${bare[@]}" "$@" >"$work/out" 2>"$work/err" || code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

echo "== help and version, without a display"
for option in --help -h; do
  run "$option"
  [[ "$code" == 0 ]] && pass "$option: exit code 0" || fail "$option: exit code $code: $err"
  [[ "$(head -n 1 <<<"$out")" == "Usage: $exe [options]" ]] && pass "$option: usage line" ||
    fail "$option: printed '$out'"
  for named in --help --version -style -platform -reverse "tallymint(1)"; do
    grep -q -e "$named" <<<"$out" && pass "$option names $named" || fail "$option does not name $named"
  done
  [[ -z "$err" ]] && pass "$option: nothing on standard error" || fail "$option: standard error '$err'"
done
for arguments in --version -v "-style Windows --version"; do
  # shellcheck disable=SC2086  # the words are the arguments
  run $arguments
  [[ "$code" == 0 && "$out" == "tallymint $version" ]] && pass "$arguments: '$out'" ||
    fail "$arguments: exit code $code, printed '$out', standard error '$err'"
done
code=0
"${bare[@]}" --help >/dev/full 2>/dev/null || code=$?
[[ "$code" == 1 ]] && pass "help to a full disk: exit code 1" || fail "help to a full disk: exit code $code"

echo "== other arguments are refused by name before any display is looked for"
# Each case: the arguments, then what standard error's first line says.
refusals=(
  "--bogus|Unknown option 'bogus'."
  "trade.ini|Unexpected argument 'trade.ini'."
  "-platform offscreen --bogus|Unknown option 'bogus'."
  "-platform offscreen trade.ini|Unexpected argument 'trade.ini'."
  "-reverse=1|Unexpected value after '-reverse'."
  "-platform=offscreen|Option '-platform' takes its value as the next argument, not after '='."
  "-platform offscreen -display :1|Option '-display' does not apply on the platform 'offscreen'."
  "-style|Missing value after '-style'."
  "-platform offscreen -style|Missing value after '-style'."
  "--style|Missing value after '--style'."
  "-reverse -stylesheet|Missing value after '-stylesheet'."
  "-platform|Missing value after '-platform'."
  "-display|Missing value after '-display'."
  "-session|Missing value after '-session'."
)
for refusal in "${refusals[@]}"; do
  arguments="${refusal%%|*}"
  said="tallymint: ${refusal#*|}"
  # shellcheck disable=SC2086  # the words are the arguments
  run $arguments
  [[ "$code" == 1 ]] && pass "$arguments: exit code 1" || fail "$arguments: exit code $code"
  [[ "$(head -n 1 <<<"$err")" == "$said" ]] && grep -q -e "--help" <<<"$err" &&
    pass "$arguments: $said" || fail "$arguments: standard error '$err', expected '$said'"
done
[[ ! -e "$exe.ini" ]] && pass "no settings file written" || fail "a settings file was written"

echo "== no display to open: said plainly, exit code 1"
# Each case: the environment, what standard error's last line says, and what
# the toolkit's words before it name.
no_display="tallymint: no display could be opened"
displays=(
  "|$no_display: neither DISPLAY nor WAYLAND_DISPLAY is set.|"
  "DISPLAY=unix:$work/no-server|$no_display.|$work/no-server"
  "WAYLAND_DISPLAY=$work/no-compositor QT_QPA_PLATFORM=wayland|$no_display.|wl_display"
)
for display in "${displays[@]}"; do
  IFS='|' read -r environment said named <<<"$display"
  code=0
  # shellcheck disable=SC2086  # the words are the assignments
  "${bare_environment[@]}" $environment "$exe" >"$work/out" 2>"$work/err" || code=$?
  err=$(cat "$work/err")
  [[ "$code" == 1 ]] && pass "${environment:-no display}: exit code 1" ||
    fail "${environment:-no display}: exit code $code: $err"
  [[ "$(tail -n 1 <<<"$err")" == "$said" ]] && ! grep -q -i reinstall <<<"$err" &&
    pass "${environment:-no display}: $said" ||
    fail "${environment:-no display}: standard error '$err', expected '$said'"
  [[ -z "$named" ]] && continue
  grep -q -F -e "$named" <<<"$err" && pass "$environment: names '$named'" ||
    fail "$environment: standard error '$err' does not name '$named'"
done
[[ ! -e "$exe.ini" ]] && pass "no settings file written" || fail "a settings file was written"

echo "== the toolkit's options reach the toolkit"
# Started with the test shim, which reports the style and the layout
# direction as the event loop starts; ended by SIGTERM, which saves: prints
# the report and the exit code.
started_with() {
  local pid line=
  "${bare[@]}" "$@" >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do
    line=$(grep -m 1 '^style' "$work/err" || true)
    [[ -n "$line" ]] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
  echo "$line"$'\t'"exit $code"
}
export LD_PRELOAD="$shim" TALLYMINT_TEST_REPORT_STYLE=1
got=$(started_with -platform offscreen)
[[ "$got" == $'style\tfusion\tleft-to-right\texit 0' ]] && pass "-platform offscreen: ${got//$'\t'/ }" ||
  fail "-platform offscreen: '$got': $(cat "$work/err")"
got=$(started_with -platform offscreen -style Windows -reverse)
[[ "$got" == $'style\twindows\tright-to-left\texit 0' ]] &&
  pass "-style Windows -reverse: ${got//$'\t'/ }" ||
  fail "-style Windows -reverse: '$got': $(cat "$work/err")"
unset LD_PRELOAD

echo "$(basename "$0"): $passes checks passed, $failures failed"
[[ "$failures" -eq 0 ]]
