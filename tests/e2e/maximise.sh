#!/usr/bin/env bash
# End to end: the frame under openbox. The window may be maximised (and only
# then changes size): maximised, its client area covers the work area with
# every control where it was; dragging the frame's corner leaves it at its
# size; restoring brings back 553 x 425.
#   maximise.sh PROGRAM SCREENSHOT_DIR
source "$(dirname "$0")/lib.sh"

# Waits until _NET_WM_STATE does (yes) or does not (no) hold both maximised
# states.
wait_maximised() {
  local state
  for _ in $(seq 50); do
    state=$(xprop -id "$window" _NET_WM_STATE)
    if [[ "$state" == *MAXIMIZED_VERT* && "$state" == *MAXIMIZED_HORZ* ]]; then
      [[ "$1" == yes ]] && return
    else
      [[ "$1" == no ]] && return
    fi
    sleep 0.1
  done
}

expect_client_size() {
  local x y width height
  read -r x y width height <<<"$(client_geometry "$window")"
  [[ "$width x $height" == "$1" ]] && pass "$2: client area $1" || fail "$2: client area $width x $height, expected $1"
}

# The colour of one screen pixel, as ImageMagick writes it.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.*  *\(#[0-9A-F]*\).*/\1/p'; }

echo "== allowed actions and dragging the frame"
rm -f "$ini"
start_app
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" == *_NET_WM_ACTION_MAXIMIZE_HORZ* && "$actions" == *_NET_WM_ACTION_MAXIMIZE_VERT* ]] &&
  pass "maximising is allowed" || fail "maximising is not allowed: $actions"
# Openbox allows maximising only a window that it may resize: what keeps the
# edges from resizing it are the resize steps it keeps to.
xprop -id "$window" WM_NORMAL_HINTS | grep -q 'resize increment: 65535 by 65535' &&
  pass "resize steps beyond any window" || fail "no resize steps beyond any window"
read -r x y width height <<<"$(client_geometry "$window")"
read -r left right top bottom <<<"$(frame_extents "$window")"
# The grip at the frame's bottom-right corner, dragged in steps as a hand
# does (the same drag enlarges a window without the steps).
xdotool mousemove $((x + width + right - 1)) $((y + height + bottom - 2))
sleep 0.2
xdotool mousedown 1
for step in 1 2 3; do
  sleep 0.2
  xdotool mousemove_relative -- 60 50
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
expect_client_size "553 x 425" "after dragging the corner"

echo "== maximised: the work area, the background, a command at its usual place"
type_ordinary_trade
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
wait_maximised yes
read -r x y width height <<<"$(client_geometry "$window")"
read -r left right top bottom <<<"$(frame_extents "$window")"
read -r area_x area_y area_width area_height _ <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')"
frame="$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
[[ "$frame" == "$area_x $area_y $area_width $area_height" ]] &&
  pass "maximised frame covers the work area ($frame)" ||
  fail "maximised frame is $frame, work area $area_x $area_y $area_width $area_height"
# Beyond the controls the window shows its background colour, as it does in
# its top-left corner; the first repaint may take a moment.
corner=$(pixel $((x + 4)) $((y + 4)))
for _ in $(seq 50); do
  far=$(pixel $((x + width - 5)) $((y + height - 5)))
  [[ "$far" == "$corner" ]] && break
  sleep 0.1
done
[[ -n "$corner" && "$far" == "$corner" ]] && pass "background colour to the far corner ($far)" ||
  fail "far corner is '$far', background '$corner'"
click_button zero
screenshot maximised-break-even

echo "== restored"
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
wait_maximised no
sleep 0.3
expect_client_size "553 x 425" "restored"
xdotool key --clearmodifiers alt+F4
expect_exit 0 "close after restoring"
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
expect_ini EditProfit 0.00

finish
