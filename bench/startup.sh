#!/usr/bin/env bash
# Times the editor from exec to its main window mapped, beside a bare QWidget
# program and a bare form with as many controls, on the X display in DISPLAY
# (scripts/bench starts a private Xvfb for it), and prints the ratios.
#
#   bench/startup.sh BUILD_DIR [RUNS]     RUNS defaults to 20
#
# Each program starts in an empty folder with an empty home, so no saved
# setting or file of the user's changes what it does. Then, with valgrind,
# the instructions each runs until its window is mapped.
set -euo pipefail

build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-20}
if [ -z "${DISPLAY:-}" ]; then
  echo "startup.sh: no X display: set DISPLAY (scripts/bench starts a private Xvfb)" >&2
  exit 2
fi
for program in tilequill bare_form bare_widget startup_timer; do
  if [ ! -x "$build/$program" ]; then
    echo "startup.sh: $build/$program is missing: build the benchmarks first (scripts/bench)" >&2
    exit 2
  fi
done
build=$(cd "$build" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
cd "$home"
alone=(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
  XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb)
"${alone[@]}" "$build/startup_timer" "$runs" "$build/tilequill" "$build/bare_form" "$build/bare_widget"

# The instructions each program runs before its window is mapped, counted by
# callgrind in the program's own process: a figure a busy machine doesn't
# move, beside the clock's. The preloaded exit_at_map ends it at the map.
if [ ! -e "$build/libexit_at_map.so" ] || ! command -v valgrind >/dev/null; then
  echo "startup.sh: no instruction counts: needs valgrind and $build/libexit_at_map.so" >&2
  exit 0
fi
echo
echo "Instructions from exec to the window mapped (callgrind):"
declare -A counted
for program in tilequill bare_form bare_widget; do
  log="$home/callgrind-$program.log"
  "${alone[@]}" LD_PRELOAD="$build/libexit_at_map.so" \
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$build/$program" || true
  # A library may fork a helper that valgrind follows: the first process in
  # the log is the program.
  pid=$(sed -n 's/^==\([0-9]*\)==.*/\1/p' "$log" | head -n 1)
  counted[$program]=$(sed -n "s/^==$pid== Collected : \([0-9]*\)$/\1/p" "$log")
  printf '%-24s %12s\n' "$program" "${counted[$program]:-?}"
done
if [ -n "${counted[tilequill]:-}" ] && [ -n "${counted[bare_form]:-}" ] && [ -n "${counted[bare_widget]:-}" ]; then
  awk -v t="${counted[tilequill]}" -v f="${counted[bare_form]}" -v w="${counted[bare_widget]}" \
    'BEGIN { printf "tilequill / bare_form: %.3f\ntilequill / bare_widget: %.3f\n", t / f, t / w }'
fi
