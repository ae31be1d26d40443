#!/usr/bin/env bash
# wayland-cpu.sh -- the game's CPU on a Wayland desktop: natively (the texture framebuffer that
# SDL's wayland driver needs, drawn with OpenGL in software where there is no GPU) beside the
# same desktop's Xwayland (the plain X11 framebuffer), under weston and mutter nested in an Xvfb.
#
#   bench/wayland-cpu.sh [--build-dir DIR] [--seconds S] [--compositors "weston mutter"]
#
# Each run lets the game scroll without keys, settles for 3 s and is measured for S seconds
# (default 30): the CPU of every thread of the game, of the compositor, and of Xwayland, from
# /proc/PID/task/*/schedstat. Prints one table; the ratio is native over Xwayland.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
seconds=30
compositors="weston mutter"
while (($#)); do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --compositors) compositors=$2; shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--seconds S] [--compositors LIST]" >&2; exit 2 ;;
  esac
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolvar >/dev/null
# shellcheck disable=SC2034 # read by start_game of tests/e2e/lib.sh
ZOLVAR="$build/bin/zolvar"

# Nanoseconds on a CPU of all threads of the process PID (0 once it is gone).
cpu_ns() {
  local pid=$1 total=0 ns
  ((pid > 0)) || { echo 0; return; }
  for stat in /proc/"$pid"/task/*/schedstat; do
    read -r ns _ <"$stat" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

# Percent of one core from two readings NS apart over S seconds.
percent() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / (s * 1e7) }'; }

measure() {
  local compositor=$1 path=$2 xwayland game0 comp0 xw0 game1 comp1 xw1
  case $path in
    native) SDL_VIDEODRIVER=wayland nested start_game ;;
    xwayland) nested start_game ;;
  esac
  wait_for_native_window >/dev/null
  sleep 3
  xwayland=$(pgrep -n -x Xwayland -P "$COMPOSITOR_PID" || echo 0)
  game0=$(cpu_ns "$GAME_PID") comp0=$(cpu_ns "$COMPOSITOR_PID") xw0=$(cpu_ns "$xwayland")
  sleep "$seconds"
  game1=$(cpu_ns "$GAME_PID") comp1=$(cpu_ns "$COMPOSITOR_PID") xw1=$(cpu_ns "$xwayland")
  kill -TERM "$GAME_PID"
  expect_exit 5000 0 "$compositor $path"
  wait_for_no_window
  echo "$(percent "$game0" "$game1") $(percent "$comp0" "$comp1") $(percent "$xw0" "$xw1")"
}

printf '| compositor | game native | game through Xwayland | ratio | compositor native / Xwayland | Xwayland (Xwayland run) |\n'
printf '| --- | --- | --- | --- | --- | --- |\n'
for compositor in $compositors; do
  (
    # shellcheck source=SCRIPTDIR/../tests/e2e/lib.sh
    source "$root/tests/e2e/lib.sh"
    # shellcheck source=SCRIPTDIR/../tests/e2e/compositor_lib.sh
    source "$root/tests/e2e/compositor_lib.sh"
    require_compositor "$compositor"
    start_compositor "$compositor" 1280x800
    read -r native_game native_comp _ < <(measure "$compositor" native)
    read -r x_game x_comp x_server < <(measure "$compositor" xwayland)
    ratio=$(awk -v a="$native_game" -v b="$x_game" 'BEGIN { printf "%.1fx", (b > 0) ? a / b : 0 }')
    printf '| %s | %s %% | %s %% | %s | %s %% / %s %% | %s %% |\n' "$compositor" "$native_game" \
      "$x_game" "$ratio" "$native_comp" "$x_comp" "$x_server"
  )
done
echo "($seconds s of scrolling without keys per run, after 3 s to settle; % of one core)"
