#!/usr/bin/env bash
# End to end: the tick panel of the real program under Xvfb and openbox, as
# the eye sees it (screenshots) and as a screen reader reads it (AT-SPI),
# after the break-even command and after typing a sell price, and with the
# broker's minimum and the exchange's fees typed in; the settings file keeps
# its eleven keys with the two fees after them. Runs inside its own D-Bus
# session:
#   dbus-run-session -- ticks_e2e.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"
here="$(dirname "$0")"

# The panel as AT-SPI shows it: its name, then "name<TAB>description" a line.
read_panel() { timeout 60 "$here/read_tick_panel.py" 2>>"$work/atspi.log" | cut -f1,2; }
# The named controls as AT-SPI shows them: "name<TAB>description<TAB>text" a line.
read_controls() { timeout 60 "$here/read_accessible.py" "$@" 2>>"$work/atspi.log"; }

# What a screen reader reads (the output of the reader command given after
# WHAT and WANT) against what it should read.
expect_read() {
  local what="$1" want="$2" got
  shift 2
  got=$("$@")
  [[ "$got" == "$want" ]] && pass "a screen reader reads $what" ||
    fail "$what reads as:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
}

# The panel as the eye sees it (a screenshot of that name) and as a screen
# reader reads it, after a step that changed it.
expect_panel() {
  local screenshot_name="$1" what="$2" want="$3"
  screenshot "$screenshot_name"
  expect_read "the panel $what" "$want" read_panel
}

echo "== the break-even price is off the tick: the ladder from 10.10"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
type_ordinary_trade
click_button zero
expect_panel ticks-break-even "after break-even" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาใกล้สุดที่ตลาดรับ	
ราคาขาย	
กำไร	
10.10	ราคาขาย
56.99	กำไร
10.20	ราคาขาย
156.77	กำไร
10.30	ราคาขาย
256.56	กำไร"

echo "== a typed sell price below a band's boundary: the ladder crosses it"
# Typing the trade left the focus in EditSellUnit; one tab reaches EditSellPrice.
xdotool key Tab
type_field 24.95
expect_panel ticks-typed "after typing 24.95" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาใกล้สุดที่ตลาดรับ	
ราคาขาย	
กำไร	
25.00	ราคาขาย
14,925.10	กำไร
25.25	ราคาขาย
15,174.57	กำไร
25.50	ราคาขาย
15,424.03	กำไร"

wmctrl -i -c "$window"
expect_exit 0 "close through the window manager"
cp "$ini" "$work/typed.ini"

# Losses of over a million baht and of eighteen digits at the largest price
# served, on desktops scaled by 1 and 2: the figure, grouped, is drawn
# smaller or in exponent form, never clipped where its minus sign is, and a
# screen reader reads it whole. The rungs above 1,000,000.00 show dashes.
losses=("1 7" "123456789012 18")  # shares, digits of the loss in baht
for loss in "${losses[@]}"; do
  read -r shares digits <<<"$loss"
  for scale in 1 2; do
    what="a loss of $digits digits at scale $scale"
    echo "== $what"
    printf '[Data]\nEditBuyUnit=%s\nEditBuyPrice=2234567.89\nEditSellUnit=%s\nEditSellPrice=999999.99\n' \
      "$shares" "$shares" >"$ini"
    start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR="$scale"
    screenshot "ticks-loss-$digits-digits-scale-$scale"
    got=$(read_panel)
    # Grouped like the totals: the digits, once the separators are dropped.
    loss_line=$(sed -n 6p <<<"$got")
    if [[ "$(sed -n 5p <<<"$got")" == 1000000.00$'\t'ราคาขาย &&
          "$loss_line" =~ ^-[0-9]{1,3}(,[0-9]{3})+\.[0-9]{2}$'\t'กำไร$ &&
          "${loss_line//,/}" =~ ^-[0-9]{$digits}\.[0-9]{2}$'\t' ]]; then
      pass "a screen reader reads $what whole"
    else
      fail "$what reads as:"$'\n'"$got"
    fi
    [[ "$(sed -n 7,10p <<<"$got" | cut -f1 | sort -u)" == "–" ]] &&
      pass "no rung above 1,000,000.00: $what" || fail "rungs above the largest price: $got"
    wmctrl -i -c "$window"
    expect_exit 0 "close after $what"
  done
done
mv "$work/typed.ini" "$ini"

expect_ini EditSellPrice 24.95
expect_ini EditProfit 0.00
all_keys="EditBuyUnit EditBuyPrice EditBuyCom EditBuyTax EditBuyTotal EditSellUnit EditSellPrice EditSellCom EditSellTax EditSellTotal EditProfit EditMinCom EditMarketFee"
expect_keys() {
  local keys
  keys=$(sed -n 's/=.*//p' "$ini" | tr '\n' ' ' | sed 's/ $//')
  [[ "$keys" == "$all_keys" ]] && pass "the settings file keeps its eleven keys, then the two fees" ||
    fail "the settings file's keys: $keys"
}
expect_keys

echo "== a 50-baht minimum and the exchange's 0.007 %: the sale at 10.10 loses"
# The trade of the user's guide's fees example, typed from EditBuyUnit on; the
# fees follow the profit in the tab order.
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
type_field 1000   # EditBuyUnit
type_field 10.00  # EditBuyPrice
type_field 0.15   # EditBuyCom, mirrored to EditSellCom
type_field 7      # EditBuyTax
xdotool key Tab   # past EditSellUnit
type_field 10.10  # EditSellPrice
xdotool key Tab Tab Tab  # past EditSellCom, EditSellTax, EditProfit
type_field 50     # EditMinCom
type_field 0.007  # EditMarketFee
# Each rung worked out by hand: the sale pays the minimum, 0.007 % and VAT on
# both; the purchase cost 10,054.249.
expect_panel fees-typed "with the fees at 10.10" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาขายตรงช่วงราคา	
ราคาขาย	
กำไร	
10.10	ราคาขาย
-8.51	กำไร
10.20	ราคาขาย
91.49	กำไร
10.30	ราคาขาย
191.48	กำไร"
click_button zero
expect_panel fees-break-even "after break-even with the fees" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาใกล้สุดที่ตลาดรับ	
ราคาขาย	
กำไร	
10.20	ราคาขาย
91.49	กำไร
10.30	ราคาขาย
191.48	กำไร
10.40	ราคาขาย
291.47	กำไร"
# The two fees by their group and row with their units, and the percentage
# by what it is, with its figure as the description (a label offers no text).
expect_read "the fees and the percentage" "ค่าธรรมเนียม ขั้นต่ำต่อวัน	บาท	50
ค่าธรรมเนียม ตลาดหลักทรัพย์	%	0.007
กำไรคิดเป็นร้อยละของรายจ่าย	0.00 %	" \
  read_controls "ค่าธรรมเนียม ขั้นต่ำต่อวัน" "ค่าธรรมเนียม ตลาดหลักทรัพย์" "กำไรคิดเป็นร้อยละของรายจ่าย"
wmctrl -i -c "$window"
expect_exit 0 "close with the fees through the window manager"
expect_ini EditBuyTotal 10,054.25
expect_ini EditMinCom 50
expect_ini EditMarketFee 0.007
expect_ini EditProfit 0.00
[[ "$(ini_value EditSellPrice)" == 10.1085* ]] && pass "the break-even price lies near 10.1085" ||
  fail "EditSellPrice is '$(ini_value EditSellPrice)'"
expect_keys
finish
