# What every end-to-end script shares: a work folder with a copy of the
# program (which keeps its settings file beside itself), an X server and
# openbox of the script's own, and the helpers that start the program, drive
# it with xdotool and check what it leaves behind.
#   source lib.sh PROGRAM SCREENSHOT_DIR
# With an empty PROGRAM no copy is made: the script sets exe and ini itself.
set -euo pipefail
program="$1"
screens="$2"
mkdir -p "$screens"
work=$(mktemp -d /tmp/tallymint-e2e.XXXXXX)
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
export QT_QPA_PLATFORM=xcb

passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

if [[ -n "$program" ]]; then
  exe="$work/app/tallymint"
  ini="$exe.ini"
  mkdir -p "$work/app"
  cp "$program" "$exe"
fi

# The screen: 1280 x 1024 unless the script sets e2e_screen first.
Xvfb -displayfd 3 -screen 0 "${e2e_screen:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# A busy machine can take many seconds to bring up the X server and the
# window manager: wait for each as long as a run may take, and end with its
# name when it never comes, rather than with whatever fails next.
wait_until() {
  local seconds="$1"; shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
if ! wait_until 60 test -s "$work/display"; then
  echo "FAIL: the X server did not start: $(cat "$work/xvfb.log")"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"
start_wm() {
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  wm=$!
}
start_wm
# On a loaded machine the window manager's first connection now and then
# fails ("Failed to open the display"); one that has ended is started again.
wm_is_up() {
  wmctrl -m >/dev/null 2>&1 && return 0
  kill -0 "$wm" 2>/dev/null || start_wm
  return 1
}
# Processes a script starts in the background (besides the program) to end
# with the run, and folders of its own to remove.
helpers=()
scratch=()
app_pid=
cleanup() {
  kill -KILL ${app_pid:+"$app_pid"} 2>/dev/null || true
  kill "${helpers[@]}" "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$work" "${scratch[@]}"
}
trap cleanup EXIT
if ! wait_until 60 wm_is_up; then
  echo "FAIL: the window manager did not come up: $(cat "$work/openbox.log")"
  exit 1
fi

# Another program's window with the program's name in its title, as a desktop
# may have one open: the program's own windows are those of its process with
# that title, both at once. Past the window manager and outside the screen,
# the decoy takes no focus and shows in no screenshot; an override-redirect
# shell gets no title from its toolkit, so it is given one.
xmessage -geometry 1x1+-50+-50 -xrm '*overrideRedirect: true' decoy >/dev/null 2>&1 &
helpers+=($!)
decoy_id() { xwininfo -root -children | awk '/ 1x1\+-50\+-50 /{print $1; exit}'; }
if ! wait_until 60 eval '[[ -n "$(decoy_id)" ]]'; then
  echo "FAIL: the decoy window did not come up"
  exit 1
fi
xdotool set_window --name 'Tallymint - decoy' "$(decoy_id)"

window=
# A command that the program is run through, such as one that runs it as
# another user; none by default.
run_as=()
# Starts the program with the given environment assignments.
launch_app() {
  # As a job of its own, as a terminal starts it: a script's background
  # command would ignore SIGINT, and the program keeps an ignored signal so.
  set -m
  "${run_as[@]}" env "$@" "$exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  set +m
}

# Starts the program with the given environment assignments and waits for its
# main window.
start_app() {
  launch_app "$@"
  window=$(timeout 20 xdotool search --sync --onlyvisible --all --pid "$app_pid" --name 'Tallymint' | head -n 1) || true
  if [[ -z "$window" ]]; then
    fail "the program showed no window: $(cat "$work/app.log")"
    finish || exit 1
  fi
  # Typed keys reach a window only once the window manager manages it: it
  # then gives the window its frame.
  if ! wait_until 30 eval 'xprop -id "$window" _NET_FRAME_EXTENTS | grep -q "= "'; then
    fail "the window manager did not take the program's window"
    finish || exit 1
  fi
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 0.5
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local want="$1" what="$2" code=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$what: the program is still running"
    kill -KILL "$app_pid"
  fi
  wait "$app_pid" || code=$?
  [[ "$code" == "$want" ]] && pass "$what: exit code $code" || fail "$what: exit code $code, expected $want"
}

expect_running() {
  kill -0 "$app_pid" 2>/dev/null && pass "$1: still running" || fail "$1: the program ended"
}

ini_value() { { sed -n "s/^$1=//p" "$ini" 2>/dev/null || true; } | tr -d '\r'; }

expect_ini() {
  local key="$1" want="$2" got
  got=$(ini_value "$key")
  [[ "$got" == "$want" ]] && pass "$key=$want" || fail "$key is '$got', expected '$want'"
}

# A visible window of the program with exactly this title, or nothing.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --all --pid "$app_pid" --name . 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return; }
  done
}

# Waits until a visible window of the program has exactly this title.
wait_for_window() {
  local id
  for _ in $(seq 100); do
    id=$(window_named "$1")
    [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.1
  done
}

# The error box: a window of the program besides the main window, captioned
# with the application title.
wait_for_box() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --all --pid "$app_pid" --name 'Tallymint' 2>/dev/null); do
      [[ "$id" != "$window" ]] && { echo "$id"; return; }
    done
    sleep 0.1
  done
}

# The text of the focused edit, whose whole text is selected on entry.
focused_text() {
  xdotool key ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}

expect_shown() {
  local got
  got=$(focused_text)
  [[ "$got" == "$2" ]] && pass "$1 shows $2" || fail "$1 shows '$got', expected '$2'"
}

# The program's text fields as a screen reader finds them (read_fields.py,
# run while the session's accessibility bus is up): a line each, "text",
# the accessible name, the description, the states and the text, by TABs.
read_fields() {
  timeout 60 "$(dirname "${BASH_SOURCE[0]}")/read_fields.py" 2>>"$work/atspi.log" >"$work/fields" || true
}
field_line() { grep -P "^text\t\Q$1\E\t" "$work/fields" | head -n 1 || true; }
field_text() { field_line "$1" | cut -f5; }
field_description() { field_line "$1" | cut -f3; }
field_states() { field_line "$1" | cut -f4; }
expect_field() {
  local name="$1" want="$2" got
  got=$(field_text "$name")
  [[ "$got" == "$want" ]] && pass "$name reads $want" || fail "$name reads '$got', expected '$want'"
}
expect_field_starts() {
  local name="$1" want="$2" got
  got=$(field_text "$name")
  [[ "$got" == "$want"* ]] && pass "$name reads $got" || fail "$name reads '$got', expected $want..."
}

screenshot() { import -window root "$screens/$1.png" 2>/dev/null || xwd -root -silent >"$screens/$1.xwd"; }

# Types into the focused edit, replacing the selected text, then tabs on.
type_field() {
  xdotool type --delay 20 -- "$1"
  xdotool key Tab
}

# The ordinary trade: 1000 shares at 10.00 baht, commission 0.2 %, VAT 7 %,
# and no exchange fee, which a fresh window charges (0.007 %), typed from
# EditBuyUnit on: first the fee, last in the tab order, then round again.
type_ordinary_trade() {
  xdotool key shift+Tab
  type_field 0         # EditMarketFee; Tab wraps to EditBuyUnit
  type_field 1000      # EditBuyUnit, mirrored to EditSellUnit
  type_field 10.00     # EditBuyPrice
  type_field 0.2       # EditBuyCom
  type_field 7         # EditBuyTax
}

# Client-area coordinates of the centre of each command button.
click_button() {
  local y
  case "$1" in
    zero) y=32 ;; profit) y=204 ;; sellprice) y=374 ;;
  esac
  xdotool mousemove --window "$window" 465 "$y" click 1
  sleep 0.3
}

# Prints "left top width height" of a window's client area on the screen.
client_geometry() {
  xwininfo -id "$1" |
    sed -n 's/.*Absolute upper-left [XY]: *//p; s/.*Width: *//p; s/.*Height: *//p' | tr '\n' ' '
}

# Prints "left right top bottom" of the frame the window manager drew.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }

# Ends the script with the summary.
finish() {
  echo "$(basename "$0"): $passes checks passed, $failures failed"
  [[ "$failures" -eq 0 ]]
}
