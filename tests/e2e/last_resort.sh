#!/usr/bin/env bash
# End to end: a failure that escapes the event loop after start-up (forced by
# the test shim, see test_shim.cpp) is shown in the last-resort box, captioned
# exactly "Application Error" on the X server; the program then ends with exit
# code 1 without saving.
#   last_resort.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
source "$(dirname "$0")/lib.sh"
shim="$3"

echo "== a failure out of the event loop"
printf '[Data]\nEditBuyUnit=321\n' >"$ini"
cp "$ini" "$work/settings-before"
# The main window may never be mapped before the loop breaks: the box is
# what to wait for.
launch_app LD_PRELOAD="$shim" TALLYMINT_TEST_BREAK_LOOP=1
box=$(wait_for_window "Application Error")
if [[ -n "$box" ]]; then
  pass "caption is exactly 'Application Error'"
  shown=$(sed -n 's/^box\tApplication Error\t//p' "$work/app.log")
  [[ "$shown" =~ ^Exception\ std::runtime_error\ in\ module\ tallymint\ at\ [0-9A-F]{8}\.\\nEvent\ loop\ broken\ by\ the\ test\ shim\.$ ]] &&
    pass "text: $shown" || fail "text: '$shown' (boxes: $(grep '^box' "$work/app.log"))"
  screenshot last-resort
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key Return
else
  fail "no window captioned 'Application Error'; titles: $(for id in $(xdotool search --onlyvisible --all --pid "$app_pid" --name .); do xdotool getwindowname "$id"; done | tr '\n' '|')"
  kill "$app_pid"
fi
expect_exit 1 "after the last-resort box"
cmp -s "$ini" "$work/settings-before" && pass "settings file not written" || fail "settings file written"

finish
