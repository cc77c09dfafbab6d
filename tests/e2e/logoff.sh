#!/usr/bin/env bash
# End to end: log-off through a session manager of the test's own (XSMP, as
# desktops speak it). The question saves the fields once and answers yes; the
# end of the session that follows ends the program at once without writing
# again. A save that fails is shown, with the manager's leave, and answers no.
# A log-off called off after a yes leaves the program running as before.
#   logoff.sh PROGRAM SCREENSHOT_DIR SESSION_MANAGER_PROGRAM TEST_SHIM
source "$(dirname "$0")/lib.sh"
session_manager="$3"
shim="$4"   # reports the boxes the program shows (test_shim.cpp)

sm_in=
sm_pid=
# Starts a session manager with a log of its own and sets sm_address.
start_session_manager() {
  rm -f "$work/sm.in" "$work/sm.log"
  mkfifo "$work/sm.in"
  "$session_manager" <"$work/sm.in" >"$work/sm.log" 2>&1 &
  sm_pid=$!
  helpers+=("$sm_pid")
  exec {sm_in}>"$work/sm.in"
  sm_wait_for 'listening .*' || fail "the session manager did not start"
  sm_address=$(sed -n 's/^listening //p' "$work/sm.log")
}

stop_session_manager() {
  exec {sm_in}>&-
  wait "$sm_pid" 2>/dev/null || true
}

sm_send() { echo "$1" >&"$sm_in"; }

# Waits until the session manager has reported a line matching the pattern.
sm_wait_for() {
  for _ in $(seq 100); do
    grep -q -x -- "$1" "$work/sm.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

expect_reported() {
  sm_wait_for "$1" && pass "session manager heard: $1" || fail "session manager did not hear: $1 (log: $(tr '\n' '|' <"$work/sm.log"))"
}

start_in_session() {
  start_app SESSION_MANAGER="$sm_address" LD_PRELOAD="$shim"
  sm_wait_for registered || fail "the program did not register with the session manager"
}

echo "== yes after a good save, then the end of the session: no second write"
start_session_manager
rm -rf "$ini"
start_in_session
type_field 700
sm_send save
expect_reported 'save-done success=1'
expect_ini EditBuyUnit 700
expect_ini EditSellUnit 700
# Whatever the program wrote after this would bring the file back.
rm -rf "$ini"
sm_send die
expect_exit 0 "end of the session"
[[ ! -e "$ini" ]] && pass "no second write at the end of the session" || fail "the file was written again at the end of the session"
stop_session_manager

echo "== yes after a good save, then the desktop ends the session by SIGTERM: no second write"
start_session_manager
rm -rf "$ini"
start_in_session
type_field 750
sm_send save
expect_reported 'save-done success=1'
expect_ini EditBuyUnit 750
rm -rf "$ini"
kill -TERM "$app_pid"
expect_exit 0 "SIGTERM after the yes"
[[ ! -e "$ini" ]] && pass "no second write on the SIGTERM after the yes" || fail "the file was written again on the SIGTERM"
stop_session_manager

echo "== no after a failed save: the box, with the manager's leave; the log-off is called off"
start_session_manager
rm -rf "$ini"; mkdir "$ini"   # a folder in the file's place cannot be written, even by root
start_in_session
sm_send save
box=$(wait_for_box)
if [[ -n "$box" ]]; then
  pass "error box shown"
  grep -q -x 'interact-request error' "$work/sm.log" && pass "leave to interact asked before the box" ||
    fail "box shown without the session manager's leave"
  grep -q -F -x "$(printf 'box\t%s\tUnable to write to %s.' "$(xdotool getwindowname "$window")" "$ini")" "$work/app.log" &&
    pass "box names the file" || fail "box: $(grep '^box' "$work/app.log")"
  screenshot logoff-failed-save
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key Return
else
  fail "no error box"
fi
expect_reported 'interact-done cancel=1'
expect_reported 'save-done success=0'
sleep 0.5
expect_running "log-off called off"
rmdir "$ini"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key ctrl+a
type_field 800
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close after the called-off log-off"
expect_ini EditBuyUnit 800
stop_session_manager

echo "== no after a failed save where the manager allows no interaction: no box, the message on standard error"
start_session_manager
rm -rf "$ini"; mkdir "$ini"
start_in_session
sm_send save-quiet
expect_reported 'save-done success=0'
sleep 0.5
shown_box=
for id in $(xdotool search --onlyvisible --all --pid "$app_pid" --name 'Tallymint' 2>/dev/null); do
  [[ "$id" != "$window" ]] && shown_box="$id"
done
[[ -z "$shown_box" ]] && ! grep -q '^box' "$work/app.log" && pass "no box without the manager's leave" ||
  fail "a box without the manager's leave"
grep -q -F -x "Unable to write to $ini." "$work/app.log" && pass "the message went to standard error" ||
  fail "standard error: $(cat "$work/app.log")"
grep -q 'interact-request' "$work/sm.log" && fail "leave to interact asked for" || pass "no leave to interact asked for"
expect_running "log-off called off"
rmdir "$ini"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close after the quiet called-off log-off"
stop_session_manager

echo "== yes, then the log-off is called off: the program runs on and saves a later change"
start_session_manager
rm -rf "$ini"
start_in_session
type_field 900
sm_send save
expect_reported 'save-done success=1'
expect_ini EditBuyUnit 900
sm_send cancel
sleep 0.5
expect_running "log-off called off after a yes"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key shift+Tab
type_field 950         # EditBuyUnit again
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close after the change"
expect_ini EditBuyUnit 950
stop_session_manager

finish
