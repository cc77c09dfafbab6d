#!/usr/bin/env bash
# End to end, a trader's first minute by the keyboard alone, as a screen
# reader reads it through AT-SPI. F5 on a fresh window: the error box keeps
# its message and adds the Thai line that the form's quantities and prices
# are still empty; after OK the focus is in the buy quantity, its text
# selected. "1,000" typed there: the line names the field and the number
# to type. Then the fees of the worked example, F9: the fees window's
# figures read by their names, and Esc closes it. Runs inside its own D-Bus
# session:
# Last, at twice the scale on the same 1280 x 800 screen, the fees window
# lies whole on the screen, its title bar too.
#   dbus-run-session -- first_minute_e2e.sh PROGRAM SCREENSHOT_DIR TEST_SHIM
e2e_screen=1280x800x24
source "$(dirname "$0")/lib.sh"
shim="$3"
here="$(dirname "$0")"
fees_title="ค่าธรรมเนียมที่จ่าย"
buy_unit="ซื้อ จำนวน"

read_alert() { timeout 60 "$here/read_alert.py" 2>>"$work/atspi.log" >"$work/alert" || true; }
read_focus() { timeout 60 "$here/read_focus.py" 2>>"$work/atspi.log" >"$work/focus" || true; }
# The alert's texts: the first is the message, the second the line beneath.
alert_text() { grep -P '^label\t' "$work/alert" | sed -n "$1p" | cut -f2; }

expect_equal() {
  [[ "$2" == "$3" ]] && pass "$1: $2" || fail "$1: '$2', expected '$3'"
}
expect_contains() {
  [[ "$2" == *"$3"* ]] && pass "$1 says $3" || fail "$1: '$2' lacks '$3'"
}

# F5's box, read and dismissed by Return, which is let go at once lest it
# repeat into the window: its caption, its message, then the focus after
# OK on the field named and its text selected, and what the line beneath
# says (each of the last arguments).
expect_box_of_f5() {
  local what="$1" shot="$2" message="$3" focus="$4" selection="$5" said
  shift 5
  xdotool key F5
  box=$(wait_for_box)
  [[ -n "$box" ]] && pass "$what: the error box" || { fail "$what: no error box"; return; }
  read_alert
  screenshot "first-minute-$shot"
  xdotool key Return
  xdotool keyup Return
  wait_until 20 eval '[[ -z "$(xdotool search --onlyvisible --all --pid "$app_pid" --name Tallymint 2>/dev/null | grep -vx "$window")" ]]' ||
    fail "$what: the box stayed"
  sleep 0.3
  read_focus
  expect_equal "$what: the box's caption" "$(grep -P '^alert\t' "$work/alert" | cut -f2)" \
    "$(xdotool getwindowname "$window")"
  expect_equal "$what: the message" "$(alert_text 1)" "$message"
  for said in "$@"; do expect_contains "$what: the line beneath" "$(alert_text 2)" "$said"; done
  expect_equal "$what: the focus after OK" "$(cut -f1 "$work/focus")" "$focus"
  expect_equal "$what: its text selected" "$(cut -f2 "$work/focus")" "$selection"
}

echo "== F5 on a fresh window"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$shim"
expect_box_of_f5 "a fresh window" empty "Invalid floating point operation." "$buy_unit" 0 \
  "ยังไม่ได้ใส่จำนวนหุ้นและราคา" "$buy_unit"

echo "== 1,000 typed with its thousands separator"
xdotool type --delay 20 "1,000"
expect_box_of_f5 "1,000 as the quantity" grouped "'1,000' is not a valid floating point value." \
  "$buy_unit" "1,000" "$buy_unit" "พิมพ์ 1000"

fees_id() { xdotool search --onlyvisible --all --pid "$app_pid" --name "^$fees_title" 2>/dev/null | head -n 1; }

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

echo "== the fees window at twice the scale"
start_app QT_SCALE_FACTOR=2
xdotool key F9
wait_until 20 eval '[[ -n "$(fees_id)" ]]' && pass "F9 showed the fees window" || fail "F9 showed no fees window"
sleep 1
fees=$(fees_id)
read -r left top width height <<<"$(client_geometry "$fees")"
read -r frame_left frame_right frame_top frame_bottom <<<"$(frame_extents "$fees")"
read -r screen_width screen_height <<<"$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')"
if ((left - frame_left >= 0 && top - frame_top >= 0 &&
     left + width + frame_right <= screen_width && top + height + frame_bottom <= screen_height)); then
  pass "the fees window and its title bar lie on the screen"
else
  fail "the fees window's frame: $((left - frame_left)),$((top - frame_top)) to $((left + width + frame_right)),$((top + height + frame_bottom)) on ${screen_width} x ${screen_height}"
fi
screenshot first-minute-fees-scale-2
xdotool key Escape
wait_until 20 eval '[[ -z "$(fees_id)" ]]' && pass "Esc closed it" || fail "Esc left it open"
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close at twice the scale"
finish
