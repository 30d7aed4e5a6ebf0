#!/usr/bin/env bash
# Times the editor from exec to its main window mapped, beside a bare QWidget
# program and a bare form with as many controls, on the X display in DISPLAY
# (scripts/bench starts a private Xvfb for it), and prints the ratios.
#
#   bench/startup.sh BUILD_DIR [RUNS]     RUNS defaults to 20
#
# Each program starts in an empty folder with an empty home, so no saved
# setting or file of the user's changes what it does.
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
HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
  XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb \
  "$build/startup_timer" "$runs" "$build/tilequill" "$build/bare_form" "$build/bare_widget"
