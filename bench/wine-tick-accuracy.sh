#!/usr/bin/env bash
# wine-tick-accuracy.sh -- the world tick's accuracy of the Windows build under Wine, in Xvfb:
# the game's benchmark (zolvar-bench-game.exe, the game on its own backend) with its event wait,
# beside the same program waiting with SDL 2.26's SDL_WaitEventTimeout, each with a plain 50 ms
# timer thread beside it (zolvar-bench-game --reference-timer), while a typist taps Left and Right.
#   bench/wine-tick-accuracy.sh [WIN_BUILD_DIR [SECONDS]]    (default build-win, 20 s each)
# Wine is not Windows: its timers and message waits are Linux's, so this shows what the game's
# own code does with them, not what a Windows PC's timer resolution adds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-win}")
seconds=${2:-20}
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
require_tools Xvfb xdotool wine wineserver

export WINEDEBUG=-all WINEPREFIX="$SCRATCH/wine"
bash "$root/tests/windows/wine_prefix.sh" create "$WINEPREFIX" >/dev/null
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
start_xvfb 1024x768

# Plays one program for the given seconds and leaves its report in $SCRATCH/NAME.txt.
play() {
  local name=$1 report="$SCRATCH/$1.txt"
  (cd "$SCRATCH" && wine "$build/bin/$name.exe" --reference-timer --report "$name.txt") \
    2>"$SCRATCH/$name.err" &
  GAME_PID=$!
  wait_for_game_window >/dev/null
  local keys=() i
  for ((i = 0; i < (seconds - 2) * 10; ++i)); do keys+=("$( ((i % 2)) && echo Right || echo Left)"); done
  xdotool key --delay 100 "${keys[@]}" &
  local typist=$!
  sleep "$seconds"
  wait "$typist" || true
  xdotool keyup Left keyup Right
  ZOLVAR=$name.exe
  wine taskkill /im "$name.exe" >/dev/null
  expect_exit 10000 0 "$name"
  [[ -s "$report" ]] || fail "$name wrote no report: $(cat "$SCRATCH/$name.err")"
}
play zolvar-bench-game
play zolvar-bench-game-sdl-wait

figure() { awk -v name="$2" '$1 == name {printf "%.3f", $2}' "$SCRATCH/$1.txt"; }
row() {
  local label=$1 figure_name=$2 ours theirs
  ours=$(figure zolvar-bench-game "tick.$figure_name")
  theirs=$(figure zolvar-bench-game-sdl-wait "tick.$figure_name")
  printf '| %s | %s | %s | %s | %s |\n' "$label" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')" \
    "$(figure zolvar-bench-game "ref.$figure_name")"
}
echo "World tick under Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), ${seconds} s each:"
echo "| figure | game's wait | SDL_WaitEventTimeout (reference) | ratio | plain 50 ms timer |"
echo "|---|---|---|---|---|"
row "ticks" count
row "mean period, ms" mean_period_ms
row "lateness p50, ms" late_p50_ms
row "lateness p99, ms" late_p99_ms
row "lateness max, ms" late_max_ms
row "dropped ticks" dropped
row "drift at the end, ms" drift_ms
