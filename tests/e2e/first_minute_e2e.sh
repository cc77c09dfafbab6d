#!/usr/bin/env bash
# End to end, a trader's first minute by the keyboard alone, as a screen
# reader reads it through AT-SPI. F5 on a fresh window: the error box keeps
# its message and adds the Thai line that the form's quantities and prices
# are still empty; after OK the focus is in the buy quantity, its text
# selected. "1,000" typed there: the line names the field and the number
# to type. Then the fees of the worked example, F9: the fees window's
# figures read by their names, and Esc closes it. Runs inside its own D-Bus
# session:
#   dbus-run-session -- first_minute_e2e.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
source "$(dirname "$0")/lib.sh"
shim="$3"
here="$(dirname "$0")"
fees_title="ค่าธรรมเนียมที่จ่าย"
buy_unit="ซื้อ จำนวน"

read_alert() { timeout 60 "$here/read_alert.py" 2>>"$work/atspi.log" >"$work/alert" || true; }
read_focus() { timeout 60 "$here/read_focus.py" 2>>"$work/atspi.log" >"$work/focus" || true; }
read_fields() { timeout 60 "$here/read_fields.py" 2>>"$work/atspi.log" >"$work/fields" || true; }
# The alert's texts: the first is the message, the second the line beneath.
alert_text() { grep -P '^label\t' "$work/alert" | sed -n "$1p" | cut -f2; }
field_text() { grep -P "^text\t\Q$1\E\t" "$work/fields" | head -n 1 | cut -f5; }

expect_equal() {
  [[ "$2" == "$3" ]] && pass "$1: $2" || fail "$1: '$2', expected '$3'"
}
expect_contains() {
  [[ "$2" == *"$3"* ]] && pass "$1 says $3" || fail "$1: '$2' lacks '$3'"
}

# The box for the command just run: its texts read, then dismissed by
# Return, which is let go at once lest it repeat into the window.
read_and_dismiss_box() {
  box=$(wait_for_box)
  [[ -n "$box" ]] && pass "$1: the error box" || { fail "$1: no error box"; return; }
  read_alert
  expect_equal "$1: the box's caption" "$(grep -P '^alert\t' "$work/alert" | cut -f2)" \
    "$(xdotool getwindowname "$window")"
  screenshot "first-minute-$2"
  xdotool key Return
  xdotool keyup Return
  wait_until 20 eval '[[ -z "$(xdotool search --onlyvisible --all --pid "$app_pid" --name Tallymint 2>/dev/null | grep -vx "$window")" ]]' ||
    fail "$1: the box stayed"
  sleep 0.3
  read_focus
}

echo "== F5 on a fresh window"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$shim"
xdotool key F5
read_and_dismiss_box "a fresh window" empty
expect_equal "the message" "$(alert_text 1)" "Invalid floating point operation."
expect_contains "the line beneath" "$(alert_text 2)" "ยังไม่ได้ใส่จำนวนหุ้นและราคา"
expect_contains "the line beneath" "$(alert_text 2)" "$buy_unit"
expect_equal "the focus after OK" "$(cut -f1 "$work/focus")" "$buy_unit"
expect_equal "its text selected" "$(cut -f2 "$work/focus")" "0"

echo "== 1,000 typed with its thousands separator"
xdotool type --delay 20 "1,000"
xdotool key F5
read_and_dismiss_box "1,000 as the quantity" grouped
expect_equal "the message" "$(alert_text 1)" "'1,000' is not a valid floating point value."
expect_contains "the line beneath" "$(alert_text 2)" "$buy_unit"
expect_contains "the line beneath" "$(alert_text 2)" "พิมพ์ 1000"
expect_equal "the focus after OK" "$(cut -f1 "$work/focus")" "$buy_unit"
expect_equal "its text selected" "$(cut -f2 "$work/focus")" "1,000"

echo "== the fees window by F9"
# The worked example over the selected text: 1,000 at 10.00, commission
# 0.157 %, VAT 7 %, sold at 10.10; the minimum 50, the exchange's 0.007 %.
type_field 1000
type_field 10.00
type_field 0.157
type_field 7
xdotool key Tab               # EditSellPrice
type_field 10.10
xdotool key Tab Tab Tab       # past the sell commission, VAT and profit
type_field 50
xdotool type --delay 20 0.007
xdotool key F9
fees_id() { xdotool search --onlyvisible --all --pid "$app_pid" --name "^$fees_title" 2>/dev/null | head -n 1; }
wait_until 20 eval '[[ -n "$(fees_id)" ]]' && pass "F9 showed the fees window" || fail "F9 showed no fees window"
sleep 0.5
read_fields
for pair in "ซื้อ มูลค่าหุ้น=10,000.00" "ซื้อ ค่าคอมมิชชั่นที่จ่าย=50.00" \
  "ซื้อ ค่าธรรมเนียมตลาดที่จ่าย=0.70" "ซื้อ ภาษีมูลค่าเพิ่มที่จ่าย=3.55" "ซื้อ รวมค่าธรรมเนียม=54.25" \
  "ซื้อ เงินสุทธิ=10,054.25" "ขาย มูลค่าหุ้น=10,100.00" "ขาย รวมค่าธรรมเนียม=54.26" \
  "ขาย เงินสุทธิ=10,045.74" "รวมค่าธรรมเนียมไปกลับ=108.51"; do
  expect_equal "${pair%%=*}" "$(field_text "${pair%%=*}")" "${pair#*=}"
done
screenshot first-minute-fees
xdotool key Escape
wait_until 20 eval '[[ -z "$(fees_id)" ]]' && pass "Esc closed the fees window" || fail "Esc left the fees window open"

xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini EditMinCom 50
expect_ini EditMarketFee 0.007
finish
