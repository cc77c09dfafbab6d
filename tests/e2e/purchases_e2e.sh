#!/usr/bin/env bash
# End to end, by the keyboard alone: a position of several purchases typed
# into the purchases dialog (F8), every figure of the dialog read by a screen
# reader through AT-SPI by its name, how many to buy, the break-even by F5 on
# the position's cost, and the settings file's [Purchases] and [Data] after
# the close. First example 1 (two purchases on other days), then example 2
# with the second purchase on the same day, ticked with Space, and a third
# purchase for the screenshots; the main window closed with the dialog still
# open ends the program. Runs inside its own D-Bus session:
#   dbus-run-session -- purchases_e2e.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"
# The record of the holding, whose title names several purchases too.
dialog_title="บันทึกการถือหุ้น"

# The dialog: a visible window of the program whose title starts with its
# name (the toolkit adds the program's after it).
dialog_id() { xdotool search --onlyvisible --all --pid "$app_pid" --name "^$dialog_title" 2>/dev/null | head -n 1; }

open_dialog() {
  xdotool key F8
  if ! wait_until 20 eval '[[ -n "$(dialog_id)" ]]'; then
    fail "F8 showed no dialog"
    finish || exit 1
  fi
  dialog=$(dialog_id)
  wait_until 20 eval '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$dialog" ]]' ||
    fail "the dialog did not become the active window"
  sleep 0.3
}

# Esc, from an input of the dialog: the window manager then gives the main
# window the focus back.
close_dialog() {
  xdotool key Escape
  wait_until 20 eval '[[ -z "$(dialog_id)" ]]' && pass "Esc closed the dialog" || fail "Esc left the dialog open"
  wait_until 20 eval '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ]]' ||
    { fail "the main window did not get the focus back"; xdotool windowactivate --sync "$window"; }
  sleep 0.3
}

# Over the whole text of the cell's editor, which is open.
type_cell() {
  xdotool key ctrl+a
  xdotool type --delay 20 -- "$1"
  sleep 0.2
}
# The cell's editor is left with Return, and the arrow opens the next.
next_cell() {
  xdotool key Return
  sleep 0.2
  xdotool key "$1"
  sleep 0.2
}

# The main window's rates of both examples, from EditBuyUnit: commission
# 0.15 % and VAT 7 %, mirrored to the sell side, a minimum of 50 and the
# exchange's 0.007 %.
type_rates() {
  xdotool key Tab Tab           # EditBuyCom
  type_field 0.15
  type_field 7                  # EditBuyTax; on to EditSellUnit
  xdotool key Tab Tab Tab Tab Tab   # sell price, commission, VAT, profit, EditMinCom
  type_field 50
  xdotool type --delay 20 0.007 # EditMarketFee
  sleep 0.2
}

# Two purchases typed into the table, from the first purchase's quantity,
# where the dialog opens; the focus ends on the second purchase's price.
type_two_purchases() {
  type_cell "$1"
  next_cell Right
  type_cell "$2"
  xdotool key Return
  sleep 0.2
  xdotool key Insert            # a new purchase, its quantity's editor open
  sleep 0.3
  type_cell "$3"
  next_cell Right
  type_cell "$4"
  xdotool key Return
  sleep 0.3
}

buy_unit="ซื้อ จำนวน" buy_price="ซื้อ หุ้นละ" buy_total="ซื้อ รวมรายจ่าย"
sell_unit="ขาย จำนวน" sell_price="ขาย หุ้นละ"

echo "== example 1: 10,000 at 24.00 and 5,000 at 19.00 on another day"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
type_rates
open_dialog
type_two_purchases 10000 24.00 5000 19.00
read_fields
expect_field "รวมจำนวนหุ้น" 15000
expect_field "ต้นทุนรวม" "335,562.77"
expect_field "ต้นทุนเฉลี่ยต่อหุ้น" 22.3709
expect_field "ราคาเฉลี่ยไม่รวมค่าธรรมเนียม" 22.3333
expect_field_starts "ราคาขายคุ้มทุน" 22.408495
expect_field "ราคาขายคุ้มทุนที่ซื้อขายได้" 22.50
for name in "รวมจำนวนหุ้น" "ต้นทุนรวม" "ต้นทุนเฉลี่ยต่อหุ้น" "ราคาขายคุ้มทุน"; do
  [[ "$(field_states "$name")" == *read-only* ]] && pass "$name is read-only" ||
    fail "$name: states '$(field_states "$name")'"
done

echo "== how many at 19.00 bring the average cost to 22.00"
# Out of the table: past its three buttons, the six figures of the cost, the
# dividend tax and the six figures of what was sold and paid, to the price.
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 19.00
xdotool key Tab
xdotool type --delay 20 22.00
sleep 0.3
read_fields
expect_field "ราคาซื้อเพิ่ม" 19.00
expect_field "ต้นทุนเฉลี่ยที่ต้องการ" 22.00
expect_field "ต้องซื้อเพิ่ม" "1,900"
expect_field "เงินที่ต้องใช้" "36,160.64"
expect_field "ต้นทุนเฉลี่ยหลังซื้อ" 21.9955
screenshot purchases-example-1-dialog
close_dialog

echo "== F5 on the position's cost"
xdotool key F5
sleep 0.3
read_fields
expect_field "$buy_total" "335,562.77"
expect_field_starts "$sell_price" 22.4084951309705
expect_field "$buy_unit" 15000
expect_field_starts "$buy_price" 22.3333
expect_field "$sell_unit" 15000
for name in "$buy_unit" "$buy_price"; do
  [[ "$(field_states "$name")" == *read-only* ]] && pass "$name is read-only" ||
    fail "$name: states '$(field_states "$name")'"
  [[ "$(field_description "$name")" == *"รวมจากการซื้อ 2 ครั้ง"* ]] && pass "$name: marked as two purchases" ||
    fail "$name: description '$(field_description "$name")'"
done
screenshot purchases-example-1-main
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini Unit1 10000
expect_ini Price1 24.00
expect_ini Unit2 5000
expect_ini Price2 19.00
expect_ini SameDay2 0
expect_ini Unit3 ""
expect_ini NextPrice 19.00
expect_ini TargetAverage 22.00
expect_ini EditBuyUnit 15000
expect_ini EditBuyPrice 22.3333333333333
expect_ini EditBuyTotal "335,562.77"
expect_ini EditSellUnit 15000
grep -qx '\[Purchases\]' "$ini" && pass "the section [Purchases]" || fail "no [Purchases] in: $(cat "$ini")"

echo "== example 2: 100 at 10.00 and 100 at 9.00 on the same day"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
type_rates
open_dialog
type_two_purchases 100 10.00 100 9.00
read_fields
expect_field "ต้นทุนรวม" "2,007.14"
expect_field "ต้นทุนเฉลี่ยต่อหุ้น" 10.0357
expect_field_starts "ราคาขายคุ้มทุน" 10.303983
expect_field "ราคาขายคุ้มทุนที่ซื้อขายได้" 10.40
xdotool key Right               # the second purchase's day, which has no editor
sleep 0.2
xdotool key space
sleep 0.3
read_fields
expect_field "รวมจำนวนหุ้น" 200
expect_field "ต้นทุนรวม" "1,953.64"
expect_field "ต้นทุนเฉลี่ยต่อหุ้น" 9.7682
expect_field "ราคาเฉลี่ยไม่รวมค่าธรรมเนียม" 9.5000
expect_field_starts "ราคาขายคุ้มทุน" 10.036463
expect_field "ราคาขายคุ้มทุนที่ซื้อขายได้" 10.10

echo "== a third purchase; the two windows side by side"
xdotool key Insert
sleep 0.3
type_cell 200
next_cell Right
type_cell 8.57                  # off the tick of 0.05 below 10: marked
xdotool key Return
sleep 0.3
read_fields
expect_field "รวมจำนวนหุ้น" 400
expect_field "$buy_unit" 400
[[ "$(field_description "$buy_unit")" == *"รวมจากการซื้อ 3 ครั้ง"* ]] && pass "marked as three purchases" ||
  fail "$buy_unit: description '$(field_description "$buy_unit")'"
read -r _ _ main_width _ <<<"$(client_geometry "$window")"
xdotool windowmove "$window" 10 40 >/dev/null 2>&1 || true
xdotool windowmove "$dialog" $((main_width + 40)) 40 >/dev/null 2>&1 || true
sleep 0.5
screenshot purchases-three-dialog-active
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 0.5
screenshot purchases-three-main-active

echo "== the main window closed while the dialog is open ends the program"
[[ -n "$(dialog_id)" ]] && pass "the dialog is open" || fail "the dialog is not open"
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close the main window with Alt+F4"
expect_ini Unit1 100
expect_ini Price1 10.00
expect_ini Unit2 100
expect_ini Price2 9.00
expect_ini SameDay2 1
expect_ini Unit3 200
expect_ini Price3 8.57
expect_ini SameDay3 0
expect_ini EditBuyUnit 400
expect_ini EditBuyPrice 9.035
finish
