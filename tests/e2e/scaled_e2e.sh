#!/usr/bin/env bash
# End to end: at twice the scale on a 1280 x 800 screen the window, 1106 x
# 850 pixels as built, does not fit; it is scaled down until its frame fits
# the screen, and works: the worked example from the keyboard.
#   scaled_e2e.sh PROGRAM SCREENSHOT_DIR
e2e_screen=1280x800x24
source "$(dirname "$0")/lib.sh"

echo "== twice the scale on 1280 x 800"
rm -f "$ini"
start_app QT_SCALE_FACTOR=2
# The window manager's frame becomes known after the map, and the program
# fits the window to the room it leaves: on a busy machine that takes a
# moment.
for _ in $(seq 50); do
  read -r x y width height <<<"$(client_geometry "$window")"
  read -r left right top bottom <<<"$(frame_extents "$window")"
  outer_left=$((x - left)) outer_top=$((y - top))
  outer_right=$((x + width + right)) outer_bottom=$((y + height + bottom))
  ((outer_left >= 0 && outer_top >= 0 && outer_right <= 1280 && outer_bottom <= 800)) && break
  sleep 0.1
done
screenshot scaled-2x-on-1280x800
((outer_left >= 0 && outer_top >= 0 && outer_right <= 1280 && outer_bottom <= 800)) &&
  pass "the frame fits: $outer_left,$outer_top to $outer_right,$outer_bottom" ||
  fail "the frame reaches $outer_left,$outer_top to $outer_right,$outer_bottom"
# Scaled down no further than needed: the frame takes the screen's height
# to within the rounding of the scale.
((800 - (outer_bottom - outer_top) <= 4)) && pass "client $width x $height" ||
  fail "client $width x $height, frame $((outer_bottom - outer_top)) high of 800"
# Width to height as built, 553 : 425, to within the rounding.
((width * 425 - height * 553 <= 553 * 2 && height * 553 - width * 425 <= 425 * 2)) &&
  pass "in proportion" || fail "$width x $height is not in proportion to 553 x 425"

type_ordinary_trade
xdotool key F5
sleep 0.3
screenshot scaled-2x-break-even
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close with Alt+F4"
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
finish
