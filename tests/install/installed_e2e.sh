#!/usr/bin/env bash
# End to end as a user meets the installed program: root installs it into a
# prefix under /opt, whose folders the user may not write; the unprivileged
# user nobody runs it under Xvfb and openbox, types a trade, works out the
# break-even price and closes the window through the window manager. The
# fields must be kept in the user's own settings file and come back at the
# next start.
#   installed_e2e.sh BUILD_DIR APP_ID SCREENSHOT_DIR
set -euo pipefail
build="$1"
app_id="$2"
screens="$3"

if [[ "$(id -u)" -ne 0 ]]; then
  echo "SKIP: installing into /opt and running the program as another user needs root"
  exit 77
fi
user=nobody
group=$(id -gn "$user")

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
summary() {
  echo "installed_program: $passes passed, $failures failed"
  [[ "$failures" -eq 0 ]]
}

mkdir -p "$screens"
prefix=$(mktemp -d /opt/tallymint-e2e.XXXXXX)
home=$(mktemp -d /tmp/tallymint-home.XXXXXX)
work=$(mktemp -d /tmp/tallymint-install-e2e.XXXXXX)
app_pid=
cleanup() {
  kill -KILL ${app_pid:+"$app_pid"} 2>/dev/null || true
  kill ${wm:+"$wm"} ${xvfb:+"$xvfb"} 2>/dev/null || true
  rm -rf "$prefix" "$home" "$work"
}
trap cleanup EXIT

echo "== install into $prefix as root"
chmod 755 "$prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  summary || exit 1
fi
program="$prefix/bin/tallymint"
entry="$prefix/share/applications/$app_id.desktop"
[[ -x "$program" && -f "$entry" ]] && pass "program and desktop entry installed" ||
  fail "program or desktop entry missing"
as_user() {
  setpriv --reuid="$user" --regid="$group" --clear-groups -- env -i PATH=/usr/bin:/bin \
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" DISPLAY="${DISPLAY:-}" QT_QPA_PLATFORM=xcb \
    LANG=C.UTF-8 "$@"
}
chown "$user:$group" "$home"
install -d -m 700 -o "$user" -g "$group" "$home/runtime"
[[ "$(stat -c %U "$prefix/bin")" == root ]] && ! as_user test -w "$prefix/bin" &&
  pass "$prefix/bin is root's and $user may not write it" || fail "$user may write $prefix/bin"
# Where the settings of a program in a folder that its user may not write go.
ini="$home/.config/tallymint$prefix/bin/tallymint.ini"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

window=
start_program() {
  as_user "$program" >"$work/program.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name Tallymint |
    head -n 1) || true
  if [[ -z "$window" ]]; then
    fail "no window"
    cat "$work/program.log"
    summary || exit 1
  fi
  pass "window shown"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 0.5
}

# One close request must end the program, with exit code 0.
expect_closed() {
  local code=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    import -window root "$screens/installed-close-refused.png" 2>/dev/null || true
    fail "still running after one close request (see installed-close-refused.png)"
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  wait "$app_pid" || code=$?
  app_pid=
  [[ "$code" == 0 ]] && pass "closed with exit code 0" || fail "exit code $code"
  cat "$work/program.log"
}

expect_ini() {
  local got
  got=$(sed -n "s/^$1=//p" "$ini" 2>/dev/null | tr -d '\r') || true
  [[ "$got" == "$2" ]] && pass "saved $1=$2" || fail "saved $1 is '$got', expected '$2'"
}

# The text of the focused edit, whose whole text is selected on entry.
expect_shown() {
  local got
  xdotool key ctrl+c
  sleep 0.3
  got=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ "$got" == "$2" ]] && pass "$1 shows $2" || fail "$1 shows '$got', expected '$2'"
}

echo "== first run as $user: type a trade, break-even, close through the window manager"
start_program
# The desktop matches the window with its menu entry by the window class.
wm_class=$(xprop -id "$window" WM_CLASS | sed 's/.*= "[^"]*", "\([^"]*\)"/\1/') || true
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry") || true
[[ "$wm_class" == "$startup_class" ]] && pass "window class $wm_class matches the desktop entry" ||
  fail "window class '$wm_class', the desktop entry says '$startup_class'"
# The window icon is drawn from the icon file: its tile green, 0xff1f8a5b.
icon_pixels=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr ',' '\n') || true
grep -qx " *$((0xff1f8a5b))" <<<"$icon_pixels" &&
  pass "window icon drawn from the icon file" || fail "window icon without the icon's green"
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
[[ ! -e "$program.ini" ]] && pass "nothing written beside the program" || fail "$program.ini exists"
expect_ini EditBuyUnit 1000
expect_ini EditBuyPrice 10.00
expect_ini EditSellUnit 1000
expect_ini EditBuyTotal "10,021.40"
expect_ini EditSellPrice 10.0428917884272
expect_ini EditProfit 0.00

echo "== second run: the fields come back"
start_program
expect_shown EditBuyUnit 1000
xdotool key Tab Tab Tab Tab Tab   # from EditBuyUnit to EditSellPrice
expect_shown EditSellPrice 10.0428917884272
wmctrl -i -c "$window"
expect_closed

summary
