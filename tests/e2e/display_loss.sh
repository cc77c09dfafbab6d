#!/usr/bin/env bash
# End to end: the display goes away under the running program with a typed
# text that no file holds yet: first the X server ends, then a headless
# Wayland compositor (weston) dies under the program on its Wayland platform.
# The toolkit ends the program (exit code 1); the settings file must hold the
# typed text and its copy to the sell side.
#   display_loss.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
source "$(dirname "$0")/lib.sh"
shim="$3"

expect_typed_text_saved() {
  expect_ini EditBuyUnit "$1"
  expect_ini EditSellUnit "$1"
  expect_ini EditBuyTax 7
}

echo "== the X server ends"
printf '[Data]\nEditBuyUnit=417\n' >"$ini"
start_app
xdotool type --delay 20 -- 731
# Copying the edit's text back through the clipboard shows that the program
# has taken every key before its display goes.
xdotool key ctrl+a
expect_shown EditBuyUnit 731
kill -TERM "$xvfb"
expect_exit 1 "the X server ended"
expect_typed_text_saved 731

echo "== the Wayland compositor dies"
unset DISPLAY
printf '[Data]\nEditBuyUnit=417\n' >"$ini"
socket=tallymint-e2e
# In a process group of its own, with the shell and keyboard it launches.
set -m
weston --backend=headless-backend.so --socket="$socket" --no-config --idle-time=0 \
  >"$work/weston.log" 2>&1 &
compositor=$!
set +m
helpers+=("$compositor")
for _ in $(seq 100); do [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break; sleep 0.1; done
env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" LD_PRELOAD="$shim" TALLYMINT_TEST_TYPE=2468 \
  "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 200); do grep -q '^typed' "$work/app.log" && break; sleep 0.1; done
if grep -qx $'typed\tEditBuyUnit\t2468' "$work/app.log"; then
  pass "typed into the window on Wayland"
else
  fail "nothing typed on Wayland; program: $(cat "$work/app.log"); weston: $(tail -n 5 "$work/weston.log")"
fi
kill -KILL "$compositor"
expect_exit 1 "the Wayland compositor died"
kill -KILL -- "-$compositor" 2>/dev/null || true
expect_typed_text_saved 2468

finish
