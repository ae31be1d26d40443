#!/usr/bin/env bash
# quit_test.sh -- every way the running game ends: the Quit button, SIGTERM, SIGINT, SIGHUP; and
# mouse gestures that are not a click on Quit. Quit ends with exit code 0, a signal with death by
# that signal, each with nothing on stderr; Quit also when SDL's wake-up message to the window
# reaches the X server after the window is gone. (signals_test.sh: signals on a stalled display.)
#
#   quit_test.sh ZOLVAR [LATE_WAKEUP_SHIM]
ZOLVAR=$1
LATE_WAKEUP=${2:-}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool

# The Quit button in window pixels: 14520, 120 twips on the bar at 0, 0; 615 x 375 twips.
readonly QUIT_LEFT=$((14520 / 15)) QUIT_TOP=$((120 / 15))
readonly QUIT_WIDTH=$((615 / 15)) QUIT_HEIGHT=$((375 / 15))
readonly QUIT_X=$((QUIT_LEFT + QUIT_WIDTH / 2)) QUIT_Y=$((QUIT_TOP + QUIT_HEIGHT / 2))

start_xvfb 1024x768

# The click on Quit, with SDL's wake-up message held back until the window is destroyed
# (late_wakeup.c): the order that made Quit exit with 1 now and then on a loaded machine.
start_game_late_wakeup() {
  LD_PRELOAD=$LATE_WAKEUP ZOLVAR_WAKEUP_LOG="$SCRATCH/wakeup.log" "$ZOLVAR" \
    2>"$SCRATCH/game.err" &
  GAME_PID=$!
}

not_quit() {
  local what=$1
  sleep 0.3
  expect_running "$what"
}

# Each way: how to start the game, what to do once its window is up, the exit code it gives.
ways=(
  "click on Quit|start_game|xdotool mousemove $QUIT_X $QUIT_Y click 1|0"
  "SIGTERM|start_game|kill -TERM \$GAME_PID|$(died_of TERM)"
  "SIGINT|start_game_interruptible|kill -INT \$GAME_PID|$(died_of INT)"
  "SIGHUP|start_game|kill -HUP \$GAME_PID|$(died_of HUP)"
)
if [[ -n $LATE_WAKEUP ]]; then
  # Pauses between the steps, so that each reaches the game while it waits for input: that is
  # when SDL sends its wake-up.
  ways+=("click on Quit, wake-up after the window|start_game_late_wakeup|xdotool mousemove 500 400 sleep 0.2 mousemove $QUIT_X $QUIT_Y sleep 0.2 mousedown 1 sleep 0.2 mouseup 1|0")
else
  echo "quit_test: no late wake-up shim given, that case is not run" >&2
fi
for way in "${ways[@]}"; do
  IFS='|' read -r what start action code <<<"$way"
  "$start"
  wait_for_game_window >/dev/null
  if [[ $what == "click on Quit" ]]; then
    # A press on the button released elsewhere, and clicks just outside it, are no click.
    xdotool mousemove "$QUIT_X" "$QUIT_Y" mousedown 1 mousemove 500 400 mouseup 1
    not_quit "press on Quit released off it"
    xdotool mousemove $((QUIT_LEFT + QUIT_WIDTH)) "$QUIT_Y" click 1
    not_quit "click right of Quit"
    xdotool mousemove "$QUIT_X" $((QUIT_TOP + QUIT_HEIGHT)) click 1
    not_quit "click below Quit"
    xdotool mousemove "$QUIT_X" "$QUIT_Y" click 3
    not_quit "right click on Quit"
  fi
  eval "$action"
  expect_exit 1000 "$code" "$what"
  [[ ! -s "$SCRATCH/game.err" ]] || fail "$what: the game wrote to stderr: $(cat "$SCRATCH/game.err")"
done
if [[ -n $LATE_WAKEUP ]]; then
  grep -qx 'sent late' "$SCRATCH/wakeup.log" 2>/dev/null ||
    fail "the shim never held back a wake-up, so the late case proved nothing"
fi
echo "quit_test: passed"
