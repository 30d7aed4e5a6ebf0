#!/usr/bin/env bash
# shellcheck disable=SC2317  # helpers below are reached through traps and poll loops
# Random-input soak of the real tilequill binary: a private Xvfb server, a
# seeded random run of clicks, drags, double clicks, key presses and menu
# commands on whatever window is up, every dialog cancelled as it appears.
# It fails on
#   - a crash (the program ends with a status other than 0),
#   - a sanitizer report in the program's output,
#   - a window that does not answer a _NET_WM_PING within 5 seconds,
#   - a file written, created or removed outside the soak's own folder.
# A program that ends normally (Exit on a clean document, Discard at the
# question) is started again and counted.
#
# Usage: run_soak.sh [--events N] [--seed S] [--keep] [BINARY]
#   defaults: 10000 events, seed 1, ../build-soak/tilequill beside the
#   repository (else build-test/tilequill in it). --keep keeps the folder
#   with the logs after a pass as well.
# Needs: Xvfb, xdotool, ImageMagick's import (screenshots), a C compiler, libX11.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)

EVENTS=10000
SEED=1
KEEP=0
BINARY=""
while (($#)); do
  case $1 in
    --events) EVENTS=${2:?--events needs a number}; shift 2 ;;
    --seed) SEED=${2:?--seed needs a number}; shift 2 ;;
    --keep) KEEP=1; shift ;;
    -h | --help) sed -n '3,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run_soak.sh: unknown option $1" >&2; exit 2 ;;
    *) BINARY=$1; shift ;;
  esac
done
[[ $EVENTS =~ ^[0-9]+$ && $SEED =~ ^[0-9]+$ ]] || { echo "run_soak.sh: --events and --seed take whole numbers" >&2; exit 2; }
if [[ -z $BINARY ]]; then
  for candidate in "$REPO/../build-soak/tilequill" "$REPO/build-test/tilequill"; do
    [[ -x $candidate ]] && BINARY=$candidate && break
  done
fi
[[ -n $BINARY && -x $BINARY ]] || { echo "run_soak.sh: no program at '${BINARY:-../build-soak/tilequill}'" >&2; exit 2; }
BINARY=$(realpath "$BINARY")

readonly PING_LIMIT_MS=5000 # a window silent this long has stopped answering
readonly PING_EVERY=25      # events between pings of a quiet program
readonly START_LIMIT=90     # seconds for a sanitizer build to show its window on a busy machine
readonly END_LIMIT=90       # seconds to end, leak check included
readonly MAIN_TITLE='^Tilequill v 0\.50\.0(\*)?$'
readonly PROGRAM_TITLE='^Tilequill v 0\.50\.0'
readonly WORK_TITLES='^(Pattern Table Editor|Attribute Table Editor|Palette Editor|Hex Viewer)$'
readonly MAIN_CLIENT_H=397

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tilequill-soak.XXXXXX") || exit 1
FILES="$WORK/files" # the program's working folder
mkdir -p "$FILES" "$WORK/home" "$WORK/config" "$WORK/cache" "$WORK/data" "$WORK/tmp" &&
  mkdir -m 700 "$WORK/runtime" || exit 1
# Names typed into dialogs carry this run's own mark, so a sweep for them
# can't find the files of another soak running beside this one.
NAME_MARK="sqk$(basename "$WORK" | sed 's/^tilequill-soak\.//; s/[^A-Za-z0-9]//g')"
MARKER="$WORK/started"
: >"$MARKER"
EVENT_LOG="$WORK/events.log"
WRITE_LOG="$WORK/writes.log"
: >"$EVENT_LOG"
: >"$WRITE_LOG"

XVFB_PID=""
APP_PID=""
APP_LOG=""
MAIN_WIN=""
MENU_H=19
EVENT=0
RUN=0
RESTARTS=0
DIALOGS=0
PINGS=0
SLOWEST_PING=0
WRITES_CHECKED=0
RESULT=""
START_TIME=$SECONDS
declare -A SEEN_DIALOG=() DIALOG_TITLES=() DIALOG_TRIES=()

x() { timeout 10 "$@"; }
say() { echo "soak: $*"; }
log_event() { echo "$EVENT $*" >>"$EVENT_LOG"; }

# ------------------------------------------------------------------ random

# A 64-bit LCG of our own, so that a seed means the same run on every bash.
RNG=$((SEED * 2862933555777941757 + 3037000493))
rand() { # n -> REPLY in [0, n)
  RNG=$((RNG * 6364136223846793005 + 1442695040888963407))
  REPLY=$((((RNG >> 33) & 0x7FFFFFFF) % $1))
}
chance() { rand 100; ((REPLY < $1)); } # percent

# ------------------------------------------------------------------ ending

stop_everything() {
  local pid
  for pid in "$APP_PID" "$XVFB_PID"; do
    [[ -n $pid ]] || continue
    kill -0 "$pid" 2>/dev/null || continue
    kill "$pid" 2>/dev/null
    local i
    for ((i = 0; i < 30; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
}

summary() {
  local kinds="" t
  for t in "${!DIALOG_TITLES[@]}"; do kinds+="${kinds:+, }'$t' ${DIALOG_TITLES[$t]}"; done
  say "seed $SEED, $EVENT of $EVENTS events, $((SECONDS - START_TIME)) s, $RESTARTS restarts, $DIALOGS dialogs${kinds:+ ($kinds)}"
  say "$PINGS pings, slowest answer ${SLOWEST_PING} ms"
}

# The sanitizer's own words, from the first report line on.
sanitizer_report() { # log
  grep -n -m1 -E 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$1" >/dev/null || return 1
  local first
  first=$(grep -n -m1 -E 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$1" | cut -d: -f1)
  sed -n "$((first > 3 ? first - 3 : 1)),$((first + 60))p" "$1"
}

fail() {
  RESULT="FAIL"
  echo "soak: FAILED at event $EVENT of seed $SEED (program run $RUN): $*" >&2
  if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
    local shot="$WORK/failure-event-$EVENT.png"
    timeout 10 import -window root "$shot" 2>/dev/null && echo "soak: screenshot: $shot" >&2
  fi
  echo "soak: the last events (event index, what, where):" >&2
  tail -n 20 "$EVENT_LOG" | sed 's/^/soak:   /' >&2
  if [[ -n $APP_LOG && -s $APP_LOG ]]; then
    local report
    if report=$(sanitizer_report "$APP_LOG"); then
      echo "soak: sanitizer report ($APP_LOG):" >&2
    else
      echo "soak: the program's last output ($APP_LOG):" >&2
      report=$(tail -n 30 "$APP_LOG")
    fi
    sed 's/^/soak:   /' <<<"$report" >&2
  fi
  echo "soak: reproduce with: $0 --seed $SEED --events $((EVENT + 1)) $BINARY" >&2
  summary >&2
  say "FAIL: $*"
  say "files kept in $WORK"
  exit 1
}

on_exit() {
  local status=$?
  stop_everything
  if ((status == 0)) && [[ $RESULT == PASS ]] && ((KEEP == 0)); then
    rm -rf "$WORK"
  elif [[ $RESULT != FAIL ]]; then
    say "files kept in $WORK"
  fi
}
trap on_exit EXIT
trap 'fail "interrupted"' INT TERM

# ------------------------------------------------------------------ setup

for tool in Xvfb xdotool import cc ldd; do
  command -v "$tool" >/dev/null || fail "the tool '$tool' is missing (scripts/install-deps installs it)"
done
cc -O2 -o "$WORK/soak_x" "$HERE/soak_x.c" -lX11 2>"$WORK/cc.log" ||
  fail "soak_x.c did not compile: $(head -n 5 "$WORK/cc.log")"
cc -O2 -shared -fPIC -o "$WORK/write_log.so" "$HERE/write_log.c" -ldl 2>>"$WORK/cc.log" ||
  fail "write_log.c did not compile: $(head -n 5 "$WORK/cc.log")"
SOAK_X="$WORK/soak_x"
# The sanitizer runtime has to be the first library loaded.
PRELOAD="$WORK/write_log.so"
ASAN_LIB=$(ldd "$BINARY" | awk '/libasan\.so/ {print $3; exit}')
[[ -n $ASAN_LIB ]] && PRELOAD="$ASAN_LIB:$PRELOAD"

# Deterministic bytes for the tables the Load dialogs can pick.
write_random_bytes() { # file count mask
  local out="" i
  for ((i = 0; i < $2; i++)); do
    rand 256
    printf -v out '%s\\x%02x' "$out" $((REPLY & $3))
  done
  printf '%b' "$out" >"$1"
}
write_random_bytes "$FILES/soak.nat" 960 255
write_random_bytes "$FILES/soak.att" 64 255
write_random_bytes "$FILES/soak.chr" 4096 255
write_random_bytes "$FILES/soak.pal" 32 63
write_random_bytes "$FILES/banks.chr" 8192 255
write_random_bytes "$FILES/master.pal" 192 255
cat "$FILES/soak.nat" "$FILES/soak.att" >"$FILES/soak.nam"
readonly FIXTURES=(soak.nat soak.att soak.chr soak.pal banks.chr master.pal soak.nam soak.png)

start_x_server() {
  local fd_file="$WORK/display-number"
  : >"$fd_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fd_file" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + 20))
  until grep -qE '^[0-9]+$' "$fd_file"; do
    kill -0 "$XVFB_PID" 2>/dev/null || { XVFB_PID=""; fail "Xvfb did not start: $(tail -n 5 "$WORK/xvfb.log")"; }
    ((SECONDS < deadline)) || fail "Xvfb reported no display number in 20 s"
    sleep 0.1
  done
  DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
  export DISPLAY
  until x "$SOAK_X" list >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "the X server on $DISPLAY does not accept connections"
    sleep 0.1
  done
}

# Everything the program may write goes under WORK: its working folder, its
# home, its settings, caches and temporary files.
program_env() {
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" \
    XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" TMPDIR="$WORK/tmp" \
    QT_QPA_PLATFORM=xcb SOAK_WRITE_LOG="$WRITE_LOG" LD_PRELOAD="$PRELOAD" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS="suppressions=$REPO/tests/lsan.supp"
  unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS SESSION_MANAGER
}

start_program() {
  RUN=$((RUN + 1))
  APP_LOG="$WORK/program-$RUN.log"
  # Every other run starts with the tables bound to files, so Save and Save
  # All have somewhere to write.
  local -a args=()
  ((RUN % 2)) && args=(soak.nat soak.chr soak.att soak.pal)
  (
    cd "$FILES" || exit 1
    program_env
    exec "$BINARY" "${args[@]}"
  ) >"$APP_LOG" 2>&1 &
  APP_PID=$!
  log_event "start run $RUN (pid $APP_PID) ${args[*]}"
  MAIN_WIN=""
  local deadline=$((SECONDS + START_LIMIT))
  while [[ -z $MAIN_WIN ]]; do
    check_program
    [[ -n $APP_PID ]] || fail "the program ended before it showed its window"
    snapshot
    local i
    for i in "${!WIN_ID[@]}"; do
      [[ ${WIN_OR[i]} == 0 && ${WIN_W[i]} == 709 && ${WIN_TITLE[i]} =~ $MAIN_TITLE ]] && MAIN_WIN=${WIN_ID[i]} &&
        MENU_H=$((WIN_H[i] - MAIN_CLIENT_H))
    done
    ((SECONDS < deadline)) || fail "no main window within $START_LIMIT s of the start"
    [[ -n $MAIN_WIN ]] || sleep 0.2
  done
}

# Notices the program's end: a normal end is counted and the program started
# again; anything else ends the soak. Clears APP_PID when it ended.
check_program() {
  [[ -n $APP_PID ]] || return 0
  kill -0 "$APP_PID" 2>/dev/null && return 0
  wait "$APP_PID"
  local status=$?
  APP_PID=""
  log_event "program run $RUN ended with status $status"
  if sanitizer_report "$APP_LOG" >/dev/null; then
    fail "a sanitizer report (the program ended with status $status)"
  fi
  ((status == 0)) || fail "the program crashed or failed: exit status $status$( ((status > 128)) && echo " (signal $((status - 128)))")"
}

restart_if_ended() {
  check_program
  if [[ -z $APP_PID ]]; then
    RESTARTS=$((RESTARTS + 1))
    start_program
  fi
}

# ------------------------------------------------------------------ windows

# Fills WIN_* with the mapped top-level windows (bottom of the stack first),
# FOCUS with the focus window, and sorts them into the program's own windows,
# dialogs and pop-ups (menus, tool tips, completions: override-redirect).
snapshot() {
  WIN_ID=() WIN_X=() WIN_Y=() WIN_W=() WIN_H=() WIN_OR=() WIN_TITLE=()
  WORK_WINS=() DIALOG_WINS=() POPUP_WINS=()
  FOCUS=0
  local kind id wx wy ww wh wor title n=0
  while read -r kind id wx wy ww wh wor title; do
    case $kind in
      focus) FOCUS=$id ;;
      window)
        WIN_ID[n]=$id WIN_X[n]=$wx WIN_Y[n]=$wy WIN_W[n]=$ww WIN_H[n]=$wh WIN_OR[n]=$wor WIN_TITLE[n]=$title
        if ((wor)); then
          POPUP_WINS+=("$n")
        elif [[ $id == "$MAIN_WIN" || $title =~ $WORK_TITLES ]]; then
          WORK_WINS+=("$n")
        else
          DIALOG_WINS+=("$n")
        fi
        n=$((n + 1))
        ;;
    esac
  done < <(x "$SOAK_X" list 2>/dev/null)
}

index_of() { # id -> REPLY (index in WIN_*) or return 1
  local i
  for i in "${!WIN_ID[@]}"; do [[ ${WIN_ID[i]} == "$1" ]] && REPLY=$i && return 0; done
  return 1
}

# A window that does not answer within PING_LIMIT_MS ends the soak.
ping_window() { # id why
  local answer status
  answer=$(timeout 15 "$SOAK_X" ping "$1" "$PING_LIMIT_MS" 2>/dev/null)
  status=$?
  case $status in
    0)
      PINGS=$((PINGS + 1))
      local ms=${answer%.*}
      ((ms > SLOWEST_PING)) && SLOWEST_PING=$ms
      return 0
      ;;
    2) return 2 ;; # gone meanwhile
  esac
  check_program
  fail "window $1 ($2) did not answer a ping within $((PING_LIMIT_MS / 1000)) s: the program stopped answering"
}

# The program answers on one thread, so any window of it will do; the main
# window exists even while an editor hides it.
ping_program() { # why
  [[ -n $APP_PID ]] || return 0
  ping_window "$MAIN_WIN" "$1" && return 0
  local i
  for i in "${WORK_WINS[@]}" "${DIALOG_WINS[@]}"; do
    ping_window "${WIN_ID[i]}" "$1" && return 0
  done
  return 0
}

# ------------------------------------------------------------------ input

# Pointer input through xdotool without --sync: its own wait never returns
# when the pointer is already in place, and the server keeps one client's
# requests in order, so a move followed by a click lands where it should.
xdo() { x xdotool "$@" 2>>"$WORK/xdotool.log" || true; }

focus_then() { # window xdotool-args...
  local id=$1
  shift
  if [[ $FOCUS != "$id" ]]; then
    xdo windowfocus "$id" "$@"
  else
    xdo "$@"
  fi
}

readonly KEYS=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
  Up Down Left Right Up Down Left Right Escape Return Tab shift+Tab Delete space Home End Prior Next
  ctrl+z ctrl+z ctrl+z ctrl+shift+z ctrl+shift+z ctrl+y ctrl+c ctrl+v ctrl+a ctrl+s ctrl+q
  shift+Up shift+Down shift+Left shift+Right)

# Places worth hitting more often than chance would in the main window's
# client area: the views, the shift and palette set buttons, Edit, View Hex,
# the grid boxes and sliders, the PPUMASK boxes.   x y w h weight
readonly HOT_SPOTS=("16 24 256 240 8" "304 24 128 128 5" "448 24 256 240 4" "448 296 256 32 4"
  "128 8 30 15 1" "128 288 30 15 1" "0 128 15 30 1" "272 128 15 30 1"
  "304 154 41 17 1" "392 154 41 17 1" "348 154 41 17 2" "16 288 81 17 2"
  "24 336 65 12 1" "88 335 97 17 1" "24 360 65 20 1" "88 359 97 17 1" "208 352 161 24 2")
HOT_TOTAL=0
for spot in "${HOT_SPOTS[@]}"; do HOT_TOTAL=$((HOT_TOTAL + ${spot##* })); done

# Without a window manager windows overlap freely: the words name the
# topmost window at the point, the one that gets the click.
describe_point() {
  local k
  for ((k = ${#WIN_ID[@]} - 1; k >= 0; k--)); do
    if ((PX >= WIN_X[k] && PX < WIN_X[k] + WIN_W[k] && PY >= WIN_Y[k] && PY < WIN_Y[k] + WIN_H[k])); then
      WHERE="($((PX - WIN_X[k])),$((PY - WIN_Y[k]))) of '${WIN_TITLE[k]}'"
      return
    fi
  done
  WHERE="($PX,$PY) of the screen"
}

# A point in window index $1: PX, PY (screen), WHERE (in words).
pick_point() {
  local i=$1
  if [[ ${WIN_ID[i]} == "$MAIN_WIN" ]] && chance 60; then
    rand "$HOT_TOTAL"
    local r=$REPLY spot sx sy sw sh weight
    for spot in "${HOT_SPOTS[@]}"; do
      read -r sx sy sw sh weight <<<"$spot"
      ((r < weight)) && break
      r=$((r - weight))
    done
    rand "$sw"; PX=$((WIN_X[i] + sx + REPLY))
    rand "$sh"; PY=$((WIN_Y[i] + MENU_H + sy + REPLY))
  else
    rand "${WIN_W[i]}"; PX=$((WIN_X[i] + REPLY))
    rand "${WIN_H[i]}"; PY=$((WIN_Y[i] + REPLY))
  fi
  describe_point
}

# Double clicks on the main window go mostly where they open an editor.
pick_double_click_point() {
  local i=$1
  if [[ ${WIN_ID[i]} == "$MAIN_WIN" ]] && chance 70; then
    if chance 55; then
      rand 256; PX=$((WIN_X[i] + 448 + REPLY))
      rand 240; PY=$((WIN_Y[i] + MENU_H + 24 + REPLY))
    else
      rand 256; PX=$((WIN_X[i] + 448 + REPLY))
      rand 32; PY=$((WIN_Y[i] + MENU_H + 296 + REPLY))
    fi
    describe_point
  else
    pick_point "$i"
  fi
}

wait_for_popup() { # seconds
  local deadline=$((SECONDS + $1))
  while ((SECONDS <= deadline)); do
    snapshot
    ((${#POPUP_WINS[@]})) && return 0
    ((${#DIALOG_WINS[@]})) && return 1
    sleep 0.05
  done
  return 1
}

# File, Edit or Help, then a random walk through its items and submenus.
menu_command() { # main window index
  local i=$1 bar_x menu=0 keys=() k n
  rand 100
  if ((REPLY < 70)); then menu=0; elif ((REPLY < 90)); then menu=1; else menu=2; fi
  bar_x=$((WIN_X[i] + 16))
  xdo mousemove "$bar_x" $((WIN_Y[i] + MENU_H / 2)) click 1
  if ! wait_for_popup 3; then
    log_event "menu: the File menu did not open"
    return
  fi
  for ((k = 0; k < menu; k++)); do keys+=(Right); done
  rand 11; n=$((REPLY + 1))
  for ((k = 0; k < n; k++)); do keys+=(Down); done
  if chance 60; then
    keys+=(Right)
    rand 4; n=$REPLY
    for ((k = 0; k < n; k++)); do keys+=(Down); done
  fi
  keys+=(Return)
  log_event "menu ${keys[*]} from File"
  xdo key --delay 30 "${keys[@]}"
}

popup_event() {
  local p=${POPUP_WINS[-1]}
  rand 100
  if ((REPLY < 55)); then
    local -a choices=(Down Down Down Up Right Left Return Escape)
    rand ${#choices[@]}
    local key=${choices[REPLY]}
    log_event "key $key in pop-up ${WIN_W[p]}x${WIN_H[p]}"
    xdo key "$key"
  else
    rand "${WIN_W[p]}"; PX=$((WIN_X[p] + REPLY))
    rand "${WIN_H[p]}"; PY=$((WIN_Y[p] + REPLY))
    log_event "click 1 at ($((PX - WIN_X[p])),$((PY - WIN_Y[p]))) of pop-up ${WIN_W[p]}x${WIN_H[p]}"
    xdo mousemove "$PX" "$PY" click 1
  fi
}

random_event() {
  if ((${#POPUP_WINS[@]})) && chance 60; then
    popup_event
    return
  fi
  rand ${#WORK_WINS[@]}
  local i=${WORK_WINS[REPLY]}
  local id=${WIN_ID[i]} is_main=0
  [[ $id == "$MAIN_WIN" ]] && is_main=1
  rand 1000
  local r=$REPLY
  # An editor is closed more readily than the main window, so the run keeps
  # coming back to the main window and its menus.
  local close_weight=$((is_main ? 12 : 60))
  if ((r < close_weight)); then
    log_event "close request to '${WIN_TITLE[i]}'"
    x "$SOAK_X" close "$id" 2>/dev/null
  elif ((r < 120 + close_weight)) && ((is_main)); then
    menu_command "$i"
  elif ((r < 420)); then
    pick_point "$i"
    local button=1
    rand 100
    ((REPLY >= 65)) && button=3
    ((REPLY >= 90)) && button=2
    log_event "click $button at $WHERE"
    xdo mousemove "$PX" "$PY" click "$button"
  elif ((r < 520)); then
    pick_double_click_point "$i"
    log_event "double click at $WHERE"
    xdo mousemove "$PX" "$PY" click --repeat 2 --delay 60 1
  elif ((r < 640)); then
    pick_point "$i"
    local x1=$PX y1=$PY from=$WHERE button=1
    pick_point "$i"
    chance 20 && button=3
    log_event "drag $button from $from to $WHERE"
    xdo mousemove "$x1" "$y1" mousedown "$button" sleep 0.03 \
      mousemove $(((x1 + PX) / 2)) $(((y1 + PY) / 2)) sleep 0.03 \
      mousemove "$PX" "$PY" sleep 0.03 mouseup "$button"
  else
    rand ${#KEYS[@]}
    local key=${KEYS[REPLY]}
    log_event "key $key in '${WIN_TITLE[i]}'"
    if ((${#POPUP_WINS[@]})); then
      xdo key "$key" # a pop-up holds the keyboard
    else
      focus_then "$id" key "$key"
    fi
  fi
}

# ------------------------------------------------------------------ dialogs

# Cancels the topmost dialog. Now and then it answers instead, with keys
# that can only name files in the working folder: plain names, no path.
handle_dialog() {
  local d=${DIALOG_WINS[-1]}
  local id=${WIN_ID[d]} title=${WIN_TITLE[d]}
  if [[ -z ${SEEN_DIALOG[$id]:-} ]]; then
    SEEN_DIALOG[$id]=1
    DIALOG_TRIES[$id]=0
    DIALOGS=$((DIALOGS + 1))
    local kind=$title
    [[ $kind =~ $PROGRAM_TITLE ]] && kind="Tilequill${title#Tilequill v 0.50.0}"
    DIALOG_TITLES[$kind]=$((${DIALOG_TITLES[$kind]:-0} + 1))
  fi
  ping_window "$id" "dialog '$title'" || return 0
  local tries=${DIALOG_TRIES[$id]}
  DIALOG_TRIES[$id]=$((tries + 1))
  local -a keys=(Escape)
  if ((tries == 0)) && chance 20; then
    rand 100
    local n=$REPLY
    if [[ $title =~ (Save.*As\.\.\.|- Screen)$ ]]; then
      keys=(ctrl+a type "$NAME_MARK$n" Return)
    elif [[ $title == "Save As" ]]; then
      keys=(ctrl+a type "$NAME_MARK$n.png" Return)
    elif [[ $title == "Open" ]]; then
      rand ${#FIXTURES[@]}
      keys=(ctrl+a type "${FIXTURES[REPLY]}" Return)
    elif [[ $title =~ $PROGRAM_TITLE ]]; then
      # The first button (Save All, Replace, OK) or the second (Discard).
      if chance 50; then keys=(Return); else keys=(Tab space); fi
    fi
  elif ((tries >= 6)); then
    keys=(close)
  fi
  ((tries >= 12)) && fail "dialog '$title' ($id) is still open after $tries attempts to close it, though it answers pings"
  log_event "dialog '$title' ${WIN_W[d]}x${WIN_H[d]}: ${keys[*]}"
  if [[ ${keys[0]} == close ]]; then
    x "$SOAK_X" close "$id" 2>/dev/null
  elif [[ ${keys[0]} == ctrl+a ]]; then
    # xdotool's type takes every word after it as text, so Return goes on its own.
    focus_then "$id" key ctrl+a type --delay 10 "${keys[2]}"
    xdo key "${keys[3]}"
  else
    focus_then "$id" key --delay 30 "${keys[@]}"
  fi
  # Give it a moment to go before looking again.
  local deadline=$((SECONDS + 2))
  while ((SECONDS <= deadline)); do
    sleep 0.05
    snapshot
    index_of "$id" || return 0
  done
}

# ------------------------------------------------------------------ files

# Every path the program wrote, created or removed must lie in WORK (or be a
# device or /proc entry). New log lines are checked as the run goes, so a
# stray write is reported near the event that caused it.
check_writes() {
  local total
  total=$(wc -l <"$WRITE_LOG")
  ((total > WRITES_CHECKED)) || return 0
  local what path resolved bad=""
  while IFS=$'\t' read -r what path; do
    resolved=$(realpath -m -- "$path" 2>/dev/null) || resolved=$path
    case $resolved in
      "$WORK"/* | /dev/* | /proc/*) ;;
      *) bad+="${bad:+; }$what $path" ;;
    esac
  done < <(sed -n "$((WRITES_CHECKED + 1)),${total}p" "$WRITE_LOG")
  WRITES_CHECKED=$total
  [[ -z $bad ]] || fail "the program wrote outside its folder: $bad"
}

# A second look that needs no help from the program: the names this run
# types start with NAME_MARK, so one of them anywhere else is ours.
sweep_for_typed_names() {
  local -a places=() p
  for p in /tmp /var/tmp /root /home /work /dev/shm; do [[ -d $p ]] && places+=("$p"); done
  local found
  found=$(find "${places[@]}" \( -path "$WORK" -o -path /work/.library -o -path /proc \) -prune -o \
    -newer "$MARKER" -name "$NAME_MARK*" -print 2>/dev/null | head -n 20)
  [[ -z $found ]] || fail "files the soak named were made outside its folder: $(tr '\n' ' ' <<<"$found")"
}

# ------------------------------------------------------------------ the end

# Closes dialogs, editors and the main window, answering Discard, so the
# program ends by itself and the leak check runs.
end_program() {
  local deadline=$((SECONDS + END_LIMIT)) asked=0
  while [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the program did not end within $END_LIMIT s of being asked to"
    snapshot
    if ((${#POPUP_WINS[@]})); then
      xdo key Escape
    elif ((${#DIALOG_WINS[@]})); then
      local d=${DIALOG_WINS[-1]}
      ping_window "${WIN_ID[d]}" "dialog '${WIN_TITLE[d]}' while ending"
      if [[ ${WIN_TITLE[d]} =~ $PROGRAM_TITLE ]]; then
        focus_then "${WIN_ID[d]}" key --delay 30 Tab space # Discard
      else
        focus_then "${WIN_ID[d]}" key Escape
      fi
    elif ((${#WORK_WINS[@]})); then
      local i=${WORK_WINS[-1]}
      [[ ${WIN_ID[i]} == "$MAIN_WIN" ]] && asked=$((asked + 1))
      x "$SOAK_X" close "${WIN_ID[i]}" 2>/dev/null
    fi
    sleep 0.5
  done
  [[ -n $APP_PID ]] && check_program
}

# ------------------------------------------------------------------ the run

say "seed $SEED, $EVENTS events, program $BINARY"
say "folder $WORK"
start_x_server
# The picture for Import Image, drawn by the program's own command line.
(cd "$FILES" && program_env && "$BINARY" render --nat soak.nat --att soak.att \
  --chr soak.chr --pal soak.pal -o soak.png) >"$WORK/render.log" 2>&1 || say "note: no picture for Import Image ($(head -n 1 "$WORK/render.log"))"
sanitizer_report "$WORK/render.log" >/dev/null && { APP_LOG="$WORK/render.log"; fail "a sanitizer report from the render command"; }
start_program
NO_WINDOW_SINCE=""
IN_A_ROW=0

while ((EVENT < EVENTS)); do
  restart_if_ended
  snapshot
  if ((${#WIN_ID[@]} == 0)); then
    # Between an editor closing and the main window coming back there may be
    # a moment with nothing on screen, but not five seconds.
    NO_WINDOW_SINCE=${NO_WINDOW_SINCE:-$SECONDS}
    if ((SECONDS - NO_WINDOW_SINCE >= 5)); then
      ping_program "no window shown"
      check_program
      [[ -z $APP_PID ]] && continue
      fail "the program runs and answers but has shown no window for 5 s"
    fi
    sleep 0.1
    continue
  fi
  NO_WINDOW_SINCE=""
  if ((${#DIALOG_WINS[@]})); then
    IN_A_ROW=$((IN_A_ROW + 1))
    ((IN_A_ROW <= 200)) || fail "200 dialogs in a row without a chance for another event"
    handle_dialog
    continue
  fi
  IN_A_ROW=0
  if ((${#WORK_WINS[@]} == 0)); then
    # Only a pop-up is up: it gets the event.
    popup_event
  else
    random_event
  fi
  EVENT=$((EVENT + 1))
  if ((EVENT % PING_EVERY == 0)); then
    check_program
    ping_program "regular ping"
    check_writes
  fi
  if ((EVENT % 500 == 0)); then
    say "$EVENT/$EVENTS events, $((SECONDS - START_TIME)) s, $RESTARTS restarts, $DIALOGS dialogs"
  fi
  sleep 0.02
done

say "ending the program"
log_event "ending the program"
end_program
check_writes
sweep_for_typed_names
RESULT=PASS
summary
say "PASS: no crash, no sanitizer report, every ping answered within $((PING_LIMIT_MS / 1000)) s, no file touched outside $WORK"
exit 0
