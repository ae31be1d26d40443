#!/usr/bin/env bash
# compositor_xwayland_test.sh -- the game in a Wayland session through Xwayland, as it starts by
# default there: its window in the top-left corner (mutter; weston keeps a margin of its own),
# and clicks on Quit by the compositor's own pointer with every core busy (thirty on mutter, ten
# on weston), each ending the game with exit code 0 and nothing on stderr.
#
#   compositor_xwayland_test.sh COMPOSITOR ZOLVAR    (COMPOSITOR: mutter or weston)
COMPOSITOR=$1
ZOLVAR=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=compositor_lib.sh
source "$(dirname "$0")/compositor_lib.sh"
require_tools Xvfb xdotool stress-ng
require_compositor "$COMPOSITOR"

readonly QUIT_X=$((14520 / 15 + 615 / 15 / 2)) QUIT_Y=$((120 / 15 + 375 / 15 / 2))
RUNS=30
[[ $COMPOSITOR == mutter ]] || RUNS=10
readonly RUNS

start_compositor "$COMPOSITOR" 1280x800

# One run: the game on the compositor's Xwayland (WAYLAND_DISPLAY stays set, as in a desktop
# session), a click on Quit once its window is up; checks the place on the first run.
quit_once() {
  local what=$1 window geometry left top code=0
  nested start_game
  window=$(nested timeout 20 xdotool search --sync --onlyvisible --name '^Zolvar$' | head -n1) ||
    fail "$what: no window within 20 s; stderr: $(cat "$SCRATCH/game.err")"
  if [[ $COMPOSITOR == mutter ]]; then
    geometry=$(nested xdotool getwindowgeometry "$window")
    grep -q 'Position: 0,0 ' <<<"$geometry" || fail "$what: window not at 0,0: $geometry"
  fi
  read -r left top < <(wait_for_native_window)
  # Away and back, so that the pointer enters the window before the click, as a player's does.
  outer_xdotool mousemove 600 600 sleep 0.1 mousemove $((left + QUIT_X)) $((top + QUIT_Y)) \
    sleep 0.1 click 1
  if [[ $what == "warm-up" ]]; then
    sleep 2
    if kill -0 "$GAME_PID" 2>/dev/null; then
      kill -TERM "$GAME_PID"
      code=$(died_of TERM)
      echo "the warm-up click did not arrive" >&2
    fi
  fi
  expect_exit 10000 "$code" "$what"
  wait_for_no_window
  [[ ! -s "$SCRATCH/game.err" ]] || fail "$what: the game wrote to stderr: $(cat "$SCRATCH/game.err")"
}

# Right after the compositor starts, the first click of the first X client may not arrive: a
# run that is not counted.
quit_once "warm-up"

stress-ng --cpu "$(nproc)" --timeout 300s --quiet &
STRESS_PID=$!
trap 'kill -TERM "$STRESS_PID" 2>/dev/null || true; stop_compositor; cleanup' EXIT
for ((run = 1; run <= RUNS; run++)); do
  quit_once "Quit $run of $RUNS under load"
done
echo "compositor_xwayland_test ($COMPOSITOR): $RUNS of $RUNS Quits exited 0"
