#!/usr/bin/env bash
# wayland-cpu.sh -- the game's CPU on a Wayland desktop: natively (the game's own Wayland backend,
# shared-memory buffers, no OpenGL) against the path through the same desktop's Xwayland (the
# SDL2 backend on X11, the game and Xwayland together), under weston with its pixman renderer
# (and mutter, when asked) nested in an Xvfb.
#
#   bench/wayland-cpu.sh [--build-dir DIR] [--seconds S] [--runs N] [--compositors "weston mutter"]
#
# Each run plays the game benchmark (zolvar-bench-game --hold down: the skier kept scrolling
# down, as the suite's Speed 200 rows do), settles for 3 s and is measured for S seconds (default
# 30): the CPU of every thread of the game, of the compositor and of Xwayland, from
# /proc/PID/task/*/schedstat. The two paths take turns, N runs each (default 2). Prints one table
# in the suite's form, the Xwayland path being the reference; exit code 1 when the native game
# costs more than it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
seconds=30
runs=2
compositors="weston"
while (($#)); do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --compositors) compositors=$2; shift 2 ;;
    *)
      echo "usage: $0 [--build-dir DIR] [--seconds S] [--runs N] [--compositors LIST]" >&2
      exit 2
      ;;
  esac
done
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolvar-bench-game >/dev/null

# Nanoseconds on a CPU of all threads of the process PID (0 once it is gone, or for PID 0).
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
percent() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / (s * 1e7) }'; }

# One run of PATH (native or xwayland): prints "game compositor xwayland speed200 crashes", the
# first three in % of one core over the measured seconds, the fourth the game's own figure over
# its world ticks at Speed 200.
measure() {
  local path=$1 report="$SCRATCH/report-$1-$2.txt" xwayland game0 comp0 xw0 game1 comp1 xw1
  printf '#!/bin/sh\nexec %q --report %q --hold down --warmup-ms 3000\n' \
    "$build/bin/zolvar-bench-game" "$report" >"$SCRATCH/bench-game.sh"
  chmod +x "$SCRATCH/bench-game.sh"
  # shellcheck disable=SC2034 # read by start_game of tests/e2e/lib.sh
  ZOLVAR="$SCRATCH/bench-game.sh"
  case $path in
    native) SDL_VIDEODRIVER=wayland nested start_game ;;
    xwayland) nested start_game ;;
  esac
  wait_for_native_window >/dev/null
  # The native path must be the game's own backend, not SDL's Wayland driver on OpenGL.
  if [[ $path == native ]] && grep -Eq '/lib(EGL|GL|GLX)[.-]' "/proc/$GAME_PID/maps"; then
    fail "the native game has an EGL or OpenGL library loaded"
  fi
  sleep 3
  xwayland=$(pgrep -n -x Xwayland -P "$COMPOSITOR_PID" || echo 0)
  game0=$(cpu_ns "$GAME_PID") comp0=$(cpu_ns "$COMPOSITOR_PID") xw0=$(cpu_ns "$xwayland")
  sleep "$seconds"
  game1=$(cpu_ns "$GAME_PID") comp1=$(cpu_ns "$COMPOSITOR_PID") xw1=$(cpu_ns "$xwayland")
  kill -TERM "$GAME_PID"
  expect_exit 5000 0 "$path"
  wait_for_no_window
  echo "$(percent "$game0" "$game1") $(percent "$comp0" "$comp1") $(percent "$xw0" "$xw1")" \
    "$(awk '$1 == "speed.200.cpu_pct" { printf "%.3f", $2 }' "$report")" \
    "$(awk '$1 == "crashes" { print $2 }' "$report")"
}

# One row of the table: FIGURE ZOLVAR_PCT REFERENCE_PCT TARGET RESULT, with their ratio.
row() {
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "n/a" }')
  printf '| W | %s | %s %% | %s %% | %s | %s | %s |\n' "$1" "$2" "$3" "$ratio" "$4" "$5"
}

status=0
echo "The game on a Wayland desktop, $(nproc) cores, $runs runs of each path taking turns," \
  "$seconds s of scrolling (SDown held) after 3 s to settle; % of one core"
echo
printf '| # | figure | zolvar | reference | ratio | target | result |\n'
printf '|---|---|---|---|---|---|---|\n'
notes=()
for desktop in $compositors; do
  runs_file=$(mktemp)
  (
    # shellcheck source=SCRIPTDIR/../tests/e2e/lib.sh
    source "$root/tests/e2e/lib.sh"
    # shellcheck source=SCRIPTDIR/../tests/e2e/compositor_lib.sh
    source "$root/tests/e2e/compositor_lib.sh"
    require_compositor "$desktop"
    start_compositor "$desktop" 1280x800
    for ((run = 1; run <= runs; ++run)); do
      echo "native $(measure native "$run")" >>"$runs_file"
      echo "xwayland $(measure xwayland "$run")" >>"$runs_file"
    done
  )
  # "MEAN MIN MAX" over the runs of PATH of the sum of the FIELDs: 2 the game, 3 the compositor,
  # 4 Xwayland, 5 the game over its ticks at Speed 200.
  stats() {
    local path=$1
    shift
    awk -v path="$path" -v fields="$*" '$1 == path { v = 0; k = split(fields, f, " ")
        for (i = 1; i <= k; ++i) v += $f[i]
        s += v; n++
        if (n == 1 || v < lo) lo = v
        if (n == 1 || v > hi) hi = v }
      END { printf "%.3f %.3f %.3f\n", s / n, lo, hi }' "$runs_file"
  }
  read -r native native_lo native_hi < <(stats native 2)
  read -r xw_game xw_game_lo xw_game_hi < <(stats xwayland 2)
  read -r xw_server xw_server_lo xw_server_hi < <(stats xwayland 4)
  read -r xw_path xw_path_lo xw_path_hi < <(stats xwayland 2 4)
  read -r native_comp _ _ < <(stats native 3)
  read -r xw_comp _ _ < <(stats xwayland 3)
  read -r native_all _ _ < <(stats native 2 3 4)
  read -r xw_all _ _ < <(stats xwayland 2 3 4)
  read -r native_speed _ _ < <(stats native 5)
  read -r xw_speed _ _ < <(stats xwayland 5)
  crashes=$(awk '{ s += $6 } END { print s }' "$runs_file")
  rm -f "$runs_file"
  version=$("$desktop" --version 2>/dev/null | head -n1)
  result=$(awk -v a="$native" -v b="$xw_path" 'BEGIN { print (a <= b) ? "pass" : "MISS" }')
  [[ $result == pass ]] || status=1
  row "$desktop: scrolling, native against Xwayland path" "$native" "$xw_path" "<= 1x" \
    "$result"
  row "$desktop: the same, the compositor included" "$native_all" "$xw_all" "" ""
  notes+=("- $version: natively the game alone, $native % ($native_lo-$native_hi); through\
 Xwayland the game $xw_game % ($xw_game_lo-$xw_game_hi) and Xwayland $xw_server %\
 ($xw_server_lo-$xw_server_hi), together $xw_path % ($xw_path_lo-$xw_path_hi). The compositor:\
 $native_comp % natively, $xw_comp % for the Xwayland path. Over the game's own world ticks at\
 Speed 200: $native_speed % natively, $xw_speed % through Xwayland; $crashes crashes in all runs.")
done
echo
printf '%s\n' "${notes[@]}"
exit "$status"
