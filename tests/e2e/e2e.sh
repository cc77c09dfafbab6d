#!/usr/bin/env bash
# End to end: runs the real program under Xvfb and openbox, types and clicks
# with xdotool, closes it the ways a desktop does, and checks the exit code
# and the settings file that it saves.
#   e2e.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"

# The frame (window plus the window manager's decoration) is centred on the
# 1280 x 1024 screen, to within the pixel that rounding down may cost.
expect_centred() {
  local x y width height left right top bottom outer_left outer_top want_left want_top
  # The window manager makes the frame known after the map, and the program
  # then centres the window once more: on a busy machine that takes a moment.
  for _ in $(seq 50); do
    read -r x y width height <<<"$(client_geometry "$window")"
    read -r left right top bottom <<<"$(frame_extents "$window")"
    outer_left=$((x - left)) outer_top=$((y - top))
    want_left=$(((1280 - width - left - right) / 2)) want_top=$(((1024 - height - top - bottom) / 2))
    if ((outer_left - want_left <= 1 && want_left - outer_left <= 1 && outer_top - want_top <= 1 && want_top - outer_top <= 1)); then
      pass "centred at $outer_left,$outer_top"
      return
    fi
    sleep 0.1
  done
  fail "frame at $outer_left,$outer_top, centred would be $want_left,$want_top"
}

echo "== first run: no settings file, type a trade, break-even, close with Alt+F4"
rm -f "$ini"
start_app
[[ "$(xdotool getwindowname "$window")" == Tallymint\ -\ * ]] && pass "caption" || fail "caption"
screenshot first-start
expect_centred
[[ ! -e "$ini" ]] && pass "no settings file at start" || fail "settings file created at start"
type_ordinary_trade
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
# From EditBuyUnit back past the two fees, which end the tab order, to EditProfit.
xdotool key shift+Tab shift+Tab shift+Tab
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
xdotool key ctrl+a shift+Tab
type_field 0         # no exchange fee: Tab wraps to EditBuyUnit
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

finish
