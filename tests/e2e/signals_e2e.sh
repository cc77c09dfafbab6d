#!/usr/bin/env bash
# End to end: a termination signal ends the real program even while the box
# of a failed close is open, by a save of its own: exit code 0 once the file
# can be written again, 1 and the message on standard error while it cannot.
#   signals_e2e.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"

# The "Unable to write to" box of a close that the window manager asked for.
close_into_error_box() {
  wmctrl -i -c "$window"
  [[ -n "$(wait_for_box)" ]] && pass "$1: the failed close shows its box" || fail "$1: no error box after the failed close"
  sleep 0.3
}

for signal in TERM HUP INT; do
  echo "== SIG$signal while the box of a failed close is open, the file writable again"
  rm -rf "$ini"
  mkdir "$ini"      # a folder in the file's place: the close fails, for root too
  start_app
  xdotool type --delay 20 -- "4$signal"
  close_into_error_box "SIG$signal"
  [[ "$signal" == TERM ]] && screenshot signal-over-error-box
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

finish
