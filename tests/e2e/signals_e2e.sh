#!/usr/bin/env bash
# End to end: a termination signal ends the real program even while the box
# of a failed close is open, by a save of its own: exit code 0 once the file
# can be written again, 1 and the message on standard error while it cannot.
#   signals_e2e.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
program="$1"
screens="$2"
mkdir -p "$screens"
work=$(mktemp -d /tmp/tallymint-signals.XXXXXX)
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

exe="$work/app/tallymint"
ini="$exe.ini"
mkdir -p "$work/app"
cp "$program" "$exe"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
cleanup() {
  kill "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

app_pid=
window=
start_app() {
  "$exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name 'Tallymint' | head -n 1)
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 0.5
}

expect_exit() {
  local want="$1" what="$2" code=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$what: the program is still running"
    kill -KILL "$app_pid"
  fi
  wait "$app_pid" || code=$?
  [[ "$code" == "$want" ]] && pass "$what: exit code $code" || fail "$what: exit code $code, expected $want"
}

# The "Unable to write to" box of a close that the window manager asked for:
# a second visible window of the program, captioned with its title.
close_into_error_box() {
  wmctrl -i -c "$window"
  for _ in $(seq 50); do
    [[ $(xdotool search --onlyvisible --pid "$app_pid" --name '^Tallymint - ' 2>/dev/null | wc -l) -ge 2 ]] &&
      { pass "$1: the failed close shows its box"; sleep 0.3; return; }
    sleep 0.1
  done
  fail "$1: no error box after the failed close"
}

for signal in TERM HUP INT; do
  echo "== SIG$signal while the box of a failed close is open, the file writable again"
  rm -rf "$ini"
  mkdir "$ini"      # a folder in the file's place: the close fails, for root too
  start_app
  xdotool type --delay 20 -- "4$signal"
  close_into_error_box "SIG$signal"
  [[ "$signal" == TERM ]] && import -window root "$screens/signal-over-error-box.png" 2>/dev/null || true
  rmdir "$ini"
  kill "-$signal" "$app_pid"
  expect_exit 0 "SIG$signal during the box"
  grep -qx "EditBuyUnit=4$signal" "$ini" 2>/dev/null && pass "SIG$signal saved the typed text" ||
    fail "SIG$signal: settings file holds '$(cat "$ini" 2>/dev/null)'"
done

echo "== SIGTERM while the box is open and the file still cannot be written"
rm -rf "$ini"
mkdir "$ini"
start_app
close_into_error_box "unwritable"
kill -TERM "$app_pid"
expect_exit 1 "SIGTERM, still unwritable"
grep -qF "Unable to write to $ini." "$work/app.log" && pass "the message is on standard error" ||
  fail "standard error holds '$(cat "$work/app.log")'"

echo "signals e2e: $passes checks passed, $failures failed"
[[ "$failures" -eq 0 ]]
