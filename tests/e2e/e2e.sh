#!/usr/bin/env bash
# End to end: runs the real program under Xvfb and openbox, types and clicks
# with xdotool, closes it the ways a desktop does, and checks the exit code
# and the settings file that it saves.
#   e2e.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
program="$1"
screens="$2"
mkdir -p "$screens"
work=$(mktemp -d /tmp/tallymint-e2e.XXXXXX)
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

# The program keeps its settings beside itself, so each scenario runs a copy
# in a fresh folder.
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
  env "$@" "$exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name 'Tallymint' | head -n 1)
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 0.5
}

# Waits for the program to end and checks its exit code.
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

ini_value() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }

expect_ini() {
  local key="$1" want="$2" got
  got=$(ini_value "$key")
  [[ "$got" == "$want" ]] && pass "$key=$want" || fail "$key is '$got', expected '$want'"
}

# The frame (window plus the window manager's decoration) is centred on the
# 1280 x 1024 screen, to within the pixel that rounding down may cost.
expect_centred() {
  local x y width height left right top bottom
  read -r x y width height <<<"$(xwininfo -id "$window" |
    sed -n 's/.*Absolute upper-left [XY]: *//p; s/.*Width: *//p; s/.*Height: *//p' | tr '\n' ' ')"
  read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  local outer_left=$((x - left)) outer_top=$((y - top))
  local want_left=$(((1280 - width - left - right) / 2)) want_top=$(((1024 - height - top - bottom) / 2))
  if ((outer_left - want_left <= 1 && want_left - outer_left <= 1 && outer_top - want_top <= 1 && want_top - outer_top <= 1)); then
    pass "centred at $outer_left,$outer_top"
  else
    fail "frame at $outer_left,$outer_top, centred would be $want_left,$want_top"
  fi
}

# The text of the focused edit, whose whole text is selected on entry.
focused_text() {
  xdotool key ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}

expect_shown() {
  local got
  got=$(focused_text)
  [[ "$got" == "$2" ]] && pass "$1 shows $2" || fail "$1 shows '$got', expected '$2'"
}

screenshot() { import -window root "$screens/$1.png" 2>/dev/null || xwd -root -silent >"$screens/$1.xwd"; }

# Types into the focused edit, replacing the selected text, then tabs on.
type_field() {
  xdotool type --delay 20 -- "$1"
  xdotool key Tab
}

# Client-area coordinates of the centre of each command button.
click_button() {
  local y
  case "$1" in
    zero) y=32 ;; profit) y=204 ;; sellprice) y=374 ;;
  esac
  xdotool mousemove --window "$window" 465 "$y" click 1
  sleep 0.3
}

echo "== first run: no settings file, type a trade, break-even, close with Alt+F4"
rm -f "$ini"
start_app
[[ "$(xdotool getwindowname "$window")" == Tallymint\ -\ * ]] && pass "caption" || fail "caption"
screenshot first-start
expect_centred
[[ ! -e "$ini" ]] && pass "no settings file at start" || fail "settings file created at start"
type_field 1000      # EditBuyUnit, mirrored to EditSellUnit
type_field 10.00     # EditBuyPrice
type_field 0.2       # EditBuyCom
type_field 7         # EditBuyTax
click_button zero
screenshot first-break-even
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini EditBuyUnit 1000
expect_ini EditSellUnit 1000
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
expect_ini EditSellTotal "10,021.40"
expect_ini EditProfit 0.00

echo "== second run: the saved trade again, profit at 10.50, close through the window manager"
start_app
screenshot second-start
expect_shown EditBuyUnit 1000
# Focus starts in EditBuyUnit; five tabs reach EditSellPrice.
xdotool key Tab Tab Tab Tab Tab
expect_shown EditSellPrice 10.0428917884272
type_field 10.50
click_button profit
screenshot second-profit
wmctrl -i -c "$window"
expect_exit 0 "close through the window manager"
expect_ini EditBuyUnit 1000
expect_ini EditSellPrice 10.50
expect_ini EditSellTotal "10,477.53"
expect_ini EditProfit 456.13

echo "== third run: wanted profit 500, then SIGTERM"
start_app
xdotool key shift+Tab      # from EditBuyUnit back to EditProfit
type_field 500
click_button sellprice
screenshot third-sell-price
kill -TERM "$app_pid"
expect_exit 0 "SIGTERM"
expect_ini EditProfit 500
expect_ini EditSellPrice 10.5439640831379
expect_ini EditSellTotal "10,521.40"

echo "== German regional settings: the default 0.2 is no number, then comma decimals"
rm -f "$ini"
start_app LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
click_button zero
sleep 0.5
screenshot german-error-box
xdotool key Return   # dismisses the error box; the program goes on
sleep 0.3
kill -0 "$app_pid" 2>/dev/null && pass "running after the error box" || fail "ended by the error box"
xdotool key ctrl+a
type_field 1000
type_field 10,00
type_field 0,2
type_field 7
click_button zero
screenshot german-break-even
xdotool key --clearmodifiers alt+F4
expect_exit 0 "German run"
expect_ini EditBuyTotal "10.021,40"
expect_ini EditSellCom "0,2"

echo "e2e: $passes checks passed, $failures failed"
[[ "$failures" -eq 0 ]]
