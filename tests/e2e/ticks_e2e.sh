#!/usr/bin/env bash
# End to end: the tick panel of the real program under Xvfb and openbox, as
# the eye sees it (screenshots) and as a screen reader reads it (AT-SPI),
# after the break-even command and after typing a sell price; the settings
# file keeps its eleven keys. Runs inside its own D-Bus session:
#   dbus-run-session -- ticks_e2e.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"
reader="$(dirname "$0")/read_tick_panel.py"

# The panel as AT-SPI shows it: its name, then "name<TAB>description" a line.
read_panel() { timeout 60 "$reader" 2>>"$work/atspi.log" | cut -f1,2; }

expect_read() {
  local what="$1" want="$2" got
  got=$(read_panel)
  [[ "$got" == "$want" ]] && pass "a screen reader reads the panel $what" ||
    fail "the panel $what reads as:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
}

echo "== the break-even price is off the tick: the ladder from 10.10"
rm -f "$ini"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
type_ordinary_trade
click_button zero
screenshot ticks-break-even
expect_read "after break-even" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาขายไม่ตรงช่วงราคา	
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
screenshot ticks-typed
expect_read "after typing 24.95" "ช่วงราคา ช่วงละ 0.10 บาท
ราคาขายไม่ตรงช่วงราคา	
ราคาขาย	
กำไร	
25.00	ราคาขาย
14925.10	กำไร
25.25	ราคาขาย
15174.57	กำไร
25.50	ราคาขาย
15424.03	กำไร"

wmctrl -i -c "$window"
expect_exit 0 "close through the window manager"
cp "$ini" "$work/typed.ini"

# Losses of over a million baht and of eighteen digits at the largest price
# served, on desktops scaled by 1 and 2: the figure is drawn smaller or in
# exponent form, never clipped where its minus sign is, and a screen reader
# reads it whole. The rungs above 1,000,000.00 show dashes.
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
    if [[ "$(sed -n 5,6p <<<"$got")" =~ ^1000000\.00$'\t'ราคาขาย$'\n'-[0-9]{$digits}\.[0-9]{2}$'\t'กำไร$ ]]; then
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
keys=$(grep -c '=' "$ini")
[[ "$keys" == 11 ]] && pass "the settings file keeps its eleven keys" || fail "$keys keys in the settings file"
finish
