# shellcheck shell=bash disable=SC2034,SC2317  # globals are read by run_e2e.sh; helpers are called through wait_until
# Sourced by run_e2e.sh: a private X server, the program under test, and
# the means to find its windows, give it input and read its pixels.
#
# Every wait is a bounded poll; a wait that runs out ends the test through
# fail, naming the step. Expects WORK (a private folder) to be set.

readonly WAIT_SECONDS=20
readonly POLL_INTERVAL=0.1

STEP="setting up"
XVFB_PID=""
APP_PID=""
APP_STATUS=""
ROOT_ID=""
FAILED=0

step() {
  STEP=$1
  echo "e2e: $STEP"
}

# Ends the test: names the step, keeps a screenshot and the program's output.
fail() {
  FAILED=1
  echo "e2e: FAILED while ${STEP}: $*" >&2
  if [[ -n ${DISPLAY:-} && -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
    local shot
    shot="$WORK/failure-$(date +%H%M%S-%N).png"
    if timeout 10 import -window root "$shot" 2>/dev/null; then
      echo "e2e: screenshot of the screen at the failure: $shot" >&2
    fi
  fi
  if [[ -s $WORK/program.log ]]; then
    echo "e2e: program output ($WORK/program.log):" >&2
    tail -n 30 "$WORK/program.log" | sed 's/^/e2e:   /' >&2
  fi
  echo "e2e: files kept in $WORK" >&2
  exit 1
}

# A failure of the program itself outranks whatever wait noticed it.
check_program_alive() {
  if [[ -n $APP_PID ]] && ! kill -0 "$APP_PID" 2>/dev/null; then
    wait "$APP_PID"
    APP_STATUS=$?
    APP_PID=""
    fail "the program ended unexpectedly (exit status $APP_STATUS)"
  fi
}

# Runs "$@" until it succeeds, at most WAIT_SECONDS; returns 1 when time runs out.
poll() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  while ! "$@"; do
    check_program_alive
    ((SECONDS >= deadline)) && return 1
    sleep "$POLL_INTERVAL"
  done
  return 0
}

# Like poll, but running out of time ends the test with message $1.
# Usage: wait_until "what did not happen" command args...
wait_until() {
  local what=$1
  shift
  poll "$@" || fail "timed out after ${WAIT_SECONDS} s waiting for $what"
}

# X tools with a time limit, so a stuck server cannot hang the test.
x() { timeout 10 "$@"; }

start_x_server() {
  local fd_file="$WORK/display-number"
  : >"$fd_file"
  # -displayfd lets the server pick a free display itself, so parallel runs
  # and other servers on the machine never collide.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fd_file" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + WAIT_SECONDS))
  until grep -qE '^[0-9]+$' "$fd_file"; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      XVFB_PID=""
      fail "Xvfb did not start: $(tail -n 5 "$WORK/xvfb.log")"
    fi
    ((SECONDS >= deadline)) && fail "timed out after ${WAIT_SECONDS} s: Xvfb reported no display number"
    sleep "$POLL_INTERVAL"
  done
  DISPLAY=":$(tr -d "[:space:]" <"$fd_file")"
  export DISPLAY
  wait_until "the X server on $DISPLAY to accept connections" x xwininfo -root >/dev/null 2>&1
  ROOT_ID=$(x xwininfo -root | awk '/Window id:/ {print $4}')
  ROOT_ID=$((ROOT_ID))
}

# Starts the program in folder $2 with the arguments $3...; its output goes
# to program.log.
start_program() {
  local binary=$1 folder=$2
  shift 2
  (
    cd "$folder" || exit 1
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime"
    unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    exec "$binary" "$@"
  ) >"$WORK/program.log" 2>&1 &
  APP_PID=$!
}

stop_everything() {
  if [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null
    local i
    for ((i = 0; i < 30; i++)); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$APP_PID" 2>/dev/null
  fi
  if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    local j
    for ((j = 0; j < 30; j++)); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$XVFB_PID" 2>/dev/null
  fi
  wait 2>/dev/null
}

# Ids of the mapped top-level windows, one per line.
top_level_windows() {
  x xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | grep -vx "$ROOT_ID"
}

# Mapped top-level windows whose title matches the regular expression $1,
# except the ids that follow it.
windows_named() {
  local pattern=$1 id skip found
  shift
  for id in $(x xdotool search --onlyvisible --maxdepth 1 --name "$pattern" 2>/dev/null); do
    [[ $id == "$ROOT_ID" ]] && continue
    found=1
    for skip in "$@"; do [[ $id == "$skip" ]] && found=0; done
    ((found)) && echo "$id"
  done
}

is_mapped() {
  top_level_windows | grep -qx "$1"
}
is_not_mapped() {
  ! is_mapped "$1"
}

# Sets WINDOW to the one mapped window named $1 (other than $2...), waiting for it.
find_window() {
  local pattern=$1
  shift
  window_appears() {
    local ids
    ids=$(windows_named "$pattern" "$@")
    [[ -n $ids && $(wc -l <<<"$ids") -eq 1 ]] && WINDOW=$ids
  }
  WINDOW=""
  wait_until "a window titled like '$pattern' to appear" window_appears "$@"
}

# Menus and other pop-ups are override-redirect windows.
count_popups() {
  local id n=0
  for id in $(top_level_windows); do
    x xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && n=$((n + 1))
  done
  echo "$n"
}
popups_at_least() { (($(count_popups) >= $1)); }
no_popups() { (($(count_popups) == 0)); }

# Sets GEO_X, GEO_Y, GEO_W, GEO_H to the window's position and size on the screen.
window_geometry() {
  local info
  info=$(x xwininfo -id "$1") || fail "cannot read the geometry of window $1"
  GEO_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  GEO_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  GEO_W=$(awk '/Width:/ {print $2}' <<<"$info")
  GEO_H=$(awk '/Height:/ {print $2}' <<<"$info")
}

focus_window() {
  has_focus() { [[ $(x xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
  if ! has_focus "$1"; then
    x xdotool windowfocus "$1" 2>/dev/null
    wait_until "window $1 to get the keyboard focus" has_focus "$1"
  fi
}

# Mouse input at screen coordinates. xdotool's own --sync waits forever when
# the pointer is already where it should go, so the move is checked here.
move_pointer() { # x y
  pointer_at() {
    local location
    location=$(x xdotool getmouselocation 2>/dev/null)
    [[ $location == "x:$1 y:$2 "* ]]
  }
  x xdotool mousemove "$1" "$2" || fail "xdotool could not move the pointer to $1,$2"
  wait_until "the pointer to reach $1,$2" pointer_at "$1" "$2"
}
click_at() { # x y [button]
  move_pointer "$1" "$2"
  x xdotool click "${3:-1}" || fail "xdotool could not click at $1,$2"
}
double_click_at() { # x y
  move_pointer "$1" "$2"
  x xdotool click --repeat 2 --delay 80 1 || fail "xdotool could not double-click at $1,$2"
}
press_keys() { x xdotool key --delay 40 "$@" || fail "xdotool could not press $*"; }
type_text() { x xdotool type --delay 15 "$1" || fail "xdotool could not type '$1'"; }

# Pixels of a screen rectangle in the form of screen_model.sh: one line per
# pixel row, rrggbb per pixel.
grab_region() { # x y w h
  x import -window root -crop "${3}x${4}+${1}+${2}" +repage -depth 8 rgb:- 2>/dev/null |
    od -An -v -tx1 -w$((3 * $3)) | tr -d ' '
}

# "x y" of the first pixel of colour rrggbb in a screen rectangle, row by
# row, relative to its top left; nothing when there is none.
first_pixel_of() { # rrggbb x y w h
  grab_region "$2" "$3" "$4" "$5" | awk -v colour="$1" '
    {
      for (x = 0; 6 * x < length($0); x++) {
        if (substr($0, 6 * x + 1, 6) == colour) { print x, NR - 1; exit }
      }
    }'
}

# Where two pictures (files in the form of grab_region) first differ, in words.
describe_difference() { # expected actual width
  local -a want got
  mapfile -t want <"$1"
  mapfile -t got <"$2"
  if ((${#got[@]} != ${#want[@]})); then
    echo "the screenshot gave ${#got[@]} pixel rows instead of ${#want[@]}"
    return
  fi
  local y px rows=0 first=""
  for ((y = 0; y < ${#want[@]}; y++)); do
    [[ ${want[y]} == "${got[y]}" ]] && continue
    rows=$((rows + 1))
    if [[ -z $first ]]; then
      for ((px = 0; px < $3; px++)); do
        if [[ ${want[y]:6*px:6} != "${got[y]:6*px:6}" ]]; then
          first="pixel ($px, $y) is #${got[y]:6*px:6}, expected #${want[y]:6*px:6}"
          break
        fi
      done
    fi
  done
  echo "$first; $rows of ${#want[@]} pixel rows differ"
}

# Waits until the screen rectangle shows exactly the picture in file $6;
# $1 names the picture in the failure message and the kept files.
expect_picture() { # name x y w h expected-file
  local name=$1 rx=$2 ry=$3 w=$4 h=$5
  local base="$WORK/${name//[^A-Za-z0-9]/_}"
  local expected="$base.expected.txt" actual="$base.actual.txt"
  cp "$6" "$expected" || fail "cannot copy $6"
  shows_picture() {
    grab_region "$rx" "$ry" "$w" "$h" >"$actual"
    cmp -s "$actual" "$expected"
  }
  if ! poll shows_picture; then
    fail "$name does not show what the tables say: $(describe_difference "$expected" "$actual" "$w")" \
      "(expected $expected, seen $actual)"
  fi
}

# Waits until each "dx dy rrggbb" sample holds in the rectangle x y w h.
expect_samples() { # name x y w h sample...
  local name=$1 rx=$2 ry=$3 w=$4 h=$5
  shift 5
  local -a samples=("$@")
  MISMATCH=""
  samples_hold() {
    local -a rows
    mapfile -t rows < <(grab_region "$rx" "$ry" "$w" "$h")
    local sample dx dy colour seen
    for sample in "${samples[@]}"; do
      read -r dx dy colour <<<"$sample"
      seen=${rows[dy]:6*dx:6}
      if [[ $seen != "$colour" ]]; then
        MISMATCH="pixel ($dx, $dy) is #${seen:-??????}, expected #$colour"
        return 1
      fi
    done
  }
  poll samples_hold || fail "$name is not as expected: $MISMATCH"
}
