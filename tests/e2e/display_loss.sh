#!/usr/bin/env bash
# End to end: the display goes away under the running program with a typed
# text that no file holds yet: first the X server ends, then a headless
# Wayland compositor (weston) dies under the program on its Wayland platform.
# The toolkit ends the program (exit code 1); the settings file must hold the
# typed text and its copy to the sell side, with Qt's warnings written or
# turned off by the logging rules.
#   display_loss.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
source "$(dirname "$0")/lib.sh"
shim="$3"

expect_typed_text_saved() {
  expect_ini EditBuyUnit "$1"
  expect_ini EditSellUnit "$1"
  expect_ini EditBuyTax 7
}

# Another X server and window manager, for the next round, once the last
# server has gone: one still ending could remove the new one's socket.
restart_display() {
  wait "$xvfb" 2>/dev/null || true
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  wait_until 60 test -s "$work/display" || { fail "the X server did not restart"; finish; }
  export DISPLAY=":$(cat "$work/display")"
  start_wm
  wait_until 60 wm_is_up ||
    { fail "no window manager: $(cat "$work/openbox.log" "$work/xvfb.log")"; finish; }
}

logging_rules=("" "*.warning=false" "default.warning=false")
# The same rule in the user's qtlogging.ini.
mkdir -p "$work/qtconfig/QtProject"
printf '[Rules]\n*.warning=false\n' >"$work/qtconfig/QtProject/qtlogging.ini"
x_setups=("${logging_rules[@]/#/QT_LOGGING_RULES=}" "XDG_CONFIG_HOME=$work/qtconfig")
first=1
for setup in "${x_setups[@]}"; do
  echo "== the X server ends; $setup"
  [[ -z "$first" ]] && restart_display
  first=
  printf '[Data]\nEditBuyUnit=417\n' >"$ini"
  start_app "$setup"
  xdotool type --delay 20 -- 731
  # Copying the edit's text back through the clipboard shows that the program
  # has taken every key before its display goes.
  xdotool key ctrl+a
  expect_shown EditBuyUnit 731
  kill -TERM "$xvfb"
  expect_exit 1 "the X server ended ($setup)"
  expect_typed_text_saved 731
  kill "$wm" 2>/dev/null || true
done

for rules in "${logging_rules[@]}"; do
  echo "== the Wayland compositor dies; logging rules: ${rules:-none}"
  unset DISPLAY
  printf '[Data]\nEditBuyUnit=417\n' >"$ini"
  rm -f "$work/app.log"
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
    QT_LOGGING_RULES="$rules" "$exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 200); do grep -q '^typed' "$work/app.log" && break; sleep 0.1; done
  if grep -qx $'typed\tEditBuyUnit\t2468' "$work/app.log"; then
    pass "typed into the window on Wayland"
  else
    fail "nothing typed on Wayland; program: $(cat "$work/app.log"); weston: $(tail -n 5 "$work/weston.log")"
  fi
  kill -KILL "$compositor"
  expect_exit 1 "the Wayland compositor died (logging rules: ${rules:-none})"
  kill -KILL -- "-$compositor" 2>/dev/null || true
  expect_typed_text_saved 2468
  for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/$socket" ]] || break; sleep 0.1; done
  rm -f "$XDG_RUNTIME_DIR/$socket" "$XDG_RUNTIME_DIR/$socket.lock"
done

finish
