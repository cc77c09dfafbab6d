#!/usr/bin/env bash
# End to end, by the keyboard alone: a holding's whole life in the purchases
# window. The rates and example 1's two purchases come from the settings
# file; a sale, a dividend, rights and free shares are typed into the table,
# each kind by its first letter. Every figure is read by a screen reader
# through AT-SPI by its name, and where it lies: each one, given the focus,
# lies inside the window, and the window inside the screen. Then the file
# the close writes. Run at scale 1 on 1024 x 768 and at scale 2 on 1280 x
# 800, in its own D-Bus session:
#   dbus-run-session -- holding_e2e.sh PROGRAM SCREENSHOT_DIR SCREEN SCALE
e2e_screen="$3x24"
scale="$4"
source "$(dirname "$0")/lib.sh"
places="$(dirname "$0")/read_extents.py"
dialog_title="บันทึกการถือหุ้น"
shots="holding-$3-scale-$scale"

dialog_id() { xdotool search --onlyvisible --all --pid "$app_pid" --name "^$dialog_title" 2>/dev/null | head -n 1; }

# A row typed at the end of the table, from a cell of it: Insert adds a row
# of the kind above and opens its first cell; Esc leaves that editor, Home
# goes to the kind, and the kind's letter chooses it. Then its texts, each
# in its own cell, the arrows between them.
type_row() {
  local letter="$1" quantity="$2" price="$3"
  xdotool key Insert
  sleep 0.3
  xdotool key Escape Home
  sleep 0.2
  xdotool type --delay 20 "$letter"
  sleep 0.2
  xdotool key Right
  if [[ -n "$quantity" ]]; then
    xdotool type --delay 20 "$quantity"
    xdotool key Return
    sleep 0.2
  fi
  xdotool key Right
  if [[ -n "$price" ]]; then
    xdotool type --delay 20 "$price"
    xdotool key Return
    sleep 0.2
  fi
  xdotool key Left Left
  sleep 0.2
}

echo "== $3 at scale $scale: example 1 from the file, a sale typed"
cat >"$ini" <<'INI'
[Data]
EditBuyCom=0.15
EditBuyTax=7
EditSellCom=0.15
EditSellTax=7
EditMinCom=50
EditMarketFee=0.007
[Purchases]
Unit1=10000
Price1=24.00
Unit2=5000
Price2=19.00
SameDay2=0
INI
start_app QT_SCALE_FACTOR="$scale" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
xdotool key F8
if ! wait_until 20 eval '[[ -n "$(dialog_id)" ]]'; then
  fail "F8 showed no window"
  finish || exit 1
fi
dialog=$(dialog_id)
wait_until 20 eval '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$dialog" ]]' ||
  fail "the purchases window did not become the active window"
sleep 0.5
type_row s 5000 25.00
read_fields
expect_field "กำไรที่ขายไปแล้ว" "12,935.76"
expect_field "รวมจำนวนหุ้น" 10000
expect_field "ต้นทุนรวม" "223,708.51"
expect_field "ต้นทุนเฉลี่ยต่อหุ้น" 22.3709
expect_field "ราคาขายคุ้มทุนที่ซื้อขายได้" 22.50

echo "== a dividend, rights and free shares"
type_row d "" 0.80
type_row r 1000 20.00
type_row f 1100 ""
read_fields
expect_field "รวมจำนวนหุ้น" 12100
expect_field "ต้นทุนรวม" "243,708.51"
expect_field "ต้นทุนเฉลี่ยต่อหุ้น" 20.1412
expect_field "ราคาเฉลี่ยไม่รวมค่าธรรมเนียม" 20.1102
expect_field_starts "ราคาขายคุ้มทุน" 20.1750
expect_field "ราคาขายคุ้มทุนที่ซื้อขายได้" 20.20
expect_field "เงินปันผลสุทธิ" "7,200.00"
expect_field "ต้นทุนหลังหักปันผล" "236,508.51"
expect_field "ต้นทุนเฉลี่ยหลังหักปันผล" 19.5462
expect_field_starts "ราคาขายคุ้มทุนหลังหักปันผล" 19.5790
expect_field "ราคาขายคุ้มทุนหลังหักปันผลที่ซื้อขายได้" 19.60
expect_field "ซื้อ จำนวน" 12100
screenshot "$shots"

echo "== where the window and each figure lie"
read -r x y width height <<<"$(client_geometry "$dialog")"
read -r left right top bottom <<<"$(frame_extents "$dialog")"
screen_width=${3%x*} screen_height=${3#*x}
((x - left >= 0 && y - top >= 0 && x + width + right <= screen_width &&
  y + height + bottom <= screen_height)) &&
  pass "the window's frame lies on the screen" ||
  fail "the window's frame reaches $((x - left)),$((y - top)) to $((x + width + right)),$((y + height + bottom))"
timeout 120 "$places" "$dialog_title" >"$work/places" 2>>"$work/atspi.log" || true
read -r _ wx wy ww wh < <(grep -P "^window\t" "$work/places")
named=0
while IFS=$'\t' read -r _ name fx fy fw fh; do
  named=$((named + 1))
  ((fx >= wx && fy >= wy && fx + fw <= wx + ww && fy + fh <= wy + wh)) ||
    fail "$name lies at $fx,$fy ${fw}x$fh, outside the window at $wx,$wy ${ww}x$wh"
done < <(grep -P "^text\t" "$work/places")
((named >= 19)) && pass "$named named fields, each inside the window when it has the focus" ||
  fail "only $named named fields: $(cat "$work/atspi.log")"

echo "== the file the close writes"
xdotool key Escape
sleep 0.3
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini Kind3 sell
expect_ini Price4 0.80
expect_ini Kind4 dividend
expect_ini Kind5 rights
expect_ini Unit6 1100
expect_ini Kind6 free
expect_ini EditBuyUnit 12100
finish
