#!/usr/bin/env bash
# End to end as a user meets the installed program: root installs it into a
# prefix under /opt, whose folders the user may not write; the unprivileged
# user nobody runs it under Xvfb and openbox, types a trade, works out the
# break-even price and closes the window through the window manager. The
# fields must be kept in the user's own settings file and come back at the
# next start.
#   installed_e2e.sh BUILD_DIR APP_ID SCREENSHOT_DIR
build="$1"
app_id="$2"
if [[ "$(id -u)" -ne 0 ]]; then
  echo "SKIP: installing into /opt and running the program as another user needs root"
  exit 77
fi
source "$(dirname "$0")/../e2e/lib.sh" "" "$3"
user=nobody
group=$(id -gn "$user")
prefix=$(mktemp -d /opt/tallymint-e2e.XXXXXX)
home=$(mktemp -d /tmp/tallymint-home.XXXXXX)
scratch+=("$prefix" "$home")

echo "== install into $prefix as root"
chmod 755 "$prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  finish || exit 1
fi
exe="$prefix/bin/tallymint"
entry="$prefix/share/applications/$app_id.desktop"
[[ -x "$exe" && -f "$entry" ]] && pass "program and desktop entry installed" ||
  fail "program or desktop entry missing"
# A command, not a function: started in the background, a function would run
# in a subshell of its own, and the program's process (whose windows the
# script finds by its id) would be that subshell's child.
run_as=(setpriv --reuid="$user" --regid="$group" --clear-groups -- env -i PATH=/usr/bin:/bin
        HOME="$home" XDG_RUNTIME_DIR="$home/runtime" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb
        LANG=C.UTF-8)
as_user() { "${run_as[@]}" "$@"; }
chown "$user:$group" "$home"
install -d -m 700 -o "$user" -g "$group" "$home/runtime"
[[ "$(stat -c %U "$prefix/bin")" == root ]] && ! as_user test -w "$prefix/bin" &&
  pass "$prefix/bin is root's and $user may not write it" || fail "$user may write $prefix/bin"
# Where the settings of a program in a folder that its user may not write go.
ini="$home/.config/tallymint$prefix/bin/tallymint.ini"

# One close request must end the program, with exit code 0.
expect_closed() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && screenshot installed-close-refused
  expect_exit 0 "closed by one close request (installed-close-refused.png shows it if not)"
}

echo "== first run as $user: type a trade, break-even, close through the window manager"
start_app
# The desktop matches the window with its menu entry by the window class.
wm_class=$(xprop -id "$window" WM_CLASS | sed 's/.*= "[^"]*", "\([^"]*\)"/\1/') || true
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry") || true
[[ "$wm_class" == "$startup_class" ]] && pass "window class $wm_class matches the desktop entry" ||
  fail "window class '$wm_class', the desktop entry says '$startup_class'"
# The window icon is drawn from the icon file: its tile green, 0xff1f8a5b.
icon_pixels=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr ',' '\n') || true
grep -qx " *$((0xff1f8a5b))" <<<"$icon_pixels" &&
  pass "window icon drawn from the icon file" || fail "window icon without the icon's green"
# No exchange fee, which a fresh window charges (0.007 %): the fee is last in
# the tab order, so Tab wraps from it to EditBuyUnit.
xdotool key shift+Tab
xdotool type --delay 20 0         # EditMarketFee
xdotool key Tab
xdotool type --delay 20 1000      # EditBuyUnit, mirrored to EditSellUnit
xdotool key Tab
xdotool type --delay 20 10.00     # EditBuyPrice; commission 0.2 % and VAT 7 % are the defaults
xdotool key Tab
xdotool mousemove --window "$window" 465 32 click 1   # the break-even button
sleep 0.5
import -frame -window "$window" "$screens/installed-break-even.png" 2>/dev/null || true
wmctrl -i -c "$window"
expect_closed
[[ -f "$ini" ]] && pass "settings saved in $ini" || fail "no settings file at $ini"
[[ "$(stat -c %U "$ini" 2>/dev/null)" == "$user" ]] && pass "settings file is $user's" ||
  fail "settings file not $user's"
[[ ! -e "$exe.ini" ]] && pass "nothing written beside the program" || fail "$exe.ini exists"
expect_ini EditBuyUnit 1000
expect_ini EditBuyPrice 10.00
expect_ini EditSellUnit 1000
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
expect_ini EditProfit 0.00

echo "== second run: the fields come back"
start_app
expect_shown EditBuyUnit 1000
xdotool key Tab Tab Tab Tab Tab   # from EditBuyUnit to EditSellPrice
expect_shown EditSellPrice 10.0428917884272
wmctrl -i -c "$window"
expect_closed

finish
