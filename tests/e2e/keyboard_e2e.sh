#!/usr/bin/env bash
# End to end without the mouse: the worked example typed, all three commands
# run by their function keys and by Return, a failed command's box
# dismissed by a Return held down long enough to repeat, and the window
# closed with Alt+F4; the settings file keeps the last results. On the way,
# what a screen reader reads through AT-SPI: the totals as read-only text
# that is available, each button's key, and the mark of a result that no
# longer matches the inputs. At the end, with the mouse, a total copied by
# a triple click, from the primary selection. Then, in a second run, a
# wanted profit typed as a percentage, with the field's description.
# Runs inside its own D-Bus session:
#   dbus-run-session -- keyboard_e2e.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
source "$(dirname "$0")/lib.sh"
shim="$3"
reader="$(dirname "$0")/read_fields.py"
stale_mark="ไม่ตรงกับข้อมูลล่าสุด — กดคำนวณอีกครั้ง"

read_fields() { timeout 60 "$reader" 2>>"$work/atspi.log" >"$work/fields" || true; }

# The line that AT-SPI gives for the text field or button of that name.
field_line() { grep -P "^$1\t\Q$2\E\t" "$work/fields" || true; }
# The text of a field, its states, its description.
field_text() { field_line text "$1" | cut -f5; }
field_states() { field_line text "$1" | cut -f4; }
field_description() { field_line text "$1" | cut -f3; }

expect_field() {
  local name="$1" want="$2" got
  got=$(field_text "$name")
  [[ "$got" == "$want" ]] && pass "$name reads $want" || fail "$name reads '$got', expected '$want'"
}

# The fields a screen reader hears the mark on, by name.
marked_fields() {
  grep -P "^text\t" "$work/fields" | awk -F'\t' -v mark="$stale_mark" 'index($3, mark) { print $2 }' |
    paste -sd '|' -
}

expect_marked() {
  local got
  got=$(marked_fields)
  [[ "$got" == "$1" ]] && pass "marked: ${1:-nothing}" || fail "marked: '$got', expected '$1'"
}

buy_total="ซื้อ รวมรายจ่าย" sell_total="ขาย รวมรายรับ"
sell_price="ขาย หุ้นละ" profit="กำไร"
profit_unit="บาท หรือร้อยละของรายจ่าย เช่น 5%"

echo "== the worked example, break-even by F5"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$shim"
type_ordinary_trade     # the focus ends in the sell quantity
xdotool key F5
sleep 0.3
read_fields
expect_field "$buy_total" "10,021.40"
expect_field "$sell_price" 10.0428917884272
expect_field "$sell_total" "10,021.40"
expect_field "$profit" 0.00
expect_marked ""
# Available (enabled and sensitive), read-only and not editable.
for total in "$buy_total" "$sell_total"; do
  states=$(field_states "$total")
  [[ "$states" == "enabled sensitive read-only focusable" ]] &&
    pass "$total: $states" || fail "$total: states '$states'"
done
for button in "คำนวนจุดคุ้มทุน	F5" "คำนวนกำไร	F6" "คำนวนราคาขาย	F7"; do
  grep -qxP "button\t$button" "$work/fields" && pass "button and key: ${button/$'\t'/ }" ||
    fail "no button '${button/$'\t'/ }' in: $(grep '^button' "$work/fields" | tr '\t\n' ' |')"
done

echo "== a typed sell price marks what came from it; Return there works out the profit"
xdotool key Tab     # from the sell quantity
xdotool type --delay 20 10.50
sleep 0.3
read_fields
expect_marked "$sell_total|$profit"
[[ "$(field_description "$profit")" == "$profit_unit $stale_mark" ]] && pass "the profit's description" ||
  fail "the profit's description: '$(field_description "$profit")'"
screenshot keys-stale-marks
xdotool key Return
sleep 0.3
read_fields
expect_field "$sell_total" "10,477.53"
expect_field "$profit" 456.13
expect_marked ""

echo "== Return in the profit field works out the sell price; F6 and F7 again"
xdotool key Tab Tab Tab     # the sell commission, the sell VAT, the profit
xdotool type --delay 20 500
xdotool key Return
sleep 0.3
read_fields
expect_field "$sell_price" 10.5439640831379
expect_field "$sell_total" "10,521.40"
expect_field "$profit" 500
xdotool key F6
sleep 0.3
read_fields
expect_field "$profit" 500.00
xdotool key F7
sleep 0.3
read_fields
expect_field "$sell_price" 10.5439640831379
screenshot keys-sell-price

echo "== a failed command's box, dismissed by a Return held down"
xdotool key Tab Tab Tab  # from the profit past the two fees to the buy quantity
xdotool type --delay 20 x
xdotool key Return
box=$(wait_for_box)
[[ -n "$box" ]] && pass "the error box" || fail "no error box"
# Held past the keyboard's repeat delay: the repeats reach the window once
# the box is gone, and must not run the command again.
xdotool keydown Return
sleep 1.5
xdotool keyup Return
sleep 0.5
boxes=$(grep -c '^box' "$work/app.log" || true)
[[ "$boxes" == 1 ]] && pass "one box" || fail "$boxes boxes: $(grep '^box' "$work/app.log" | tr '\n' '|')"
xdotool key BackSpace
xdotool type --delay 20 1000
xdotool key F5
sleep 0.3

echo "== a total copied by a triple click"
# Client coordinates: the buy group at 12,12 holds the total at 198,118.
xdotool mousemove --window "$window" 260 141 click --repeat 3 --delay 80 1
sleep 0.3
copied=$(xclip -o -selection primary 2>/dev/null || true)
[[ "$copied" == "10,021.40" ]] && pass "primary selection: $copied" || fail "primary selection: '$copied'"

xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini EditBuyUnit 1000
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
expect_ini EditSellTotal "10,021.40"
expect_ini EditProfit 0.00
expect_ini EditMinCom 0
expect_ini EditMarketFee 0

echo "== a wanted profit as a percentage of the buy total, by keys alone"
# The fees example: 10,054.249 bought; 5 % of it wants a price near
# 10.611256 (first tick 10.70), -3 % one near 9.806856 (first tick 9.85).
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$shim"
type_field 1000     # EditBuyUnit
type_field 10.00    # EditBuyPrice
type_field 0.15     # EditBuyCom
type_field 7        # EditBuyTax; on to the sell quantity
xdotool key Tab Tab Tab Tab     # the sell price, commission, VAT, the profit
type_field 5%       # the profit; on to the minimum
type_field 50       # EditMinCom
xdotool type --delay 20 0.007   # EditMarketFee
xdotool key shift+Tab shift+Tab Return   # back to the profit: the sell price
sleep 0.3
read_fields
expect_field "$buy_total" "10,054.25"
[[ "$(field_text "$sell_price")" == 10.611256* ]] && pass "5%: the sell price $(field_text "$sell_price")" ||
  fail "5%: the sell price '$(field_text "$sell_price")'"
expect_field "$profit" 5%
[[ "$(field_description "$profit")" == "$profit_unit" ]] && pass "the profit's description: $profit_unit" ||
  fail "the profit's description: '$(field_description "$profit")'"
screenshot keys-percent
xdotool key ctrl+a
xdotool type --delay 20 -- -3%
xdotool key F7
sleep 0.3
read_fields
[[ "$(field_text "$sell_price")" == 9.806856* ]] && pass "-3%: the sell price $(field_text "$sell_price")" ||
  fail "-3%: the sell price '$(field_text "$sell_price")'"
expect_field "$profit" -3%
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini EditProfit -3%
finish
