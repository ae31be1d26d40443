#!/usr/bin/env bash
# window_test.sh -- the real window: place, size, frame, the score bar as the headless frame
# draws it, the arrow keys and the keypad's arrows (Num Lock off) turning the rider on screen,
# and keys that must not press Quit.
#
#   window_test.sh ZOLVAR ZOLVAR_REPLAY
ZOLVAR=$1
REPLAY=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xprop import compare convert

headless_bar_and_rider

start_xvfb 1024x768
# Without a window manager the server has no _MOTIF_WM_HINTS atom yet, and SDL would mark a
# borderless window in another way; with the atom there, the window says "no decorations".
xprop -root -format _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0

start_game
window=$(wait_for_game_window)
window_placed_with_headless_bar "$window"
properties=$(xprop -id "$window")
grep -q '^WM_NAME(STRING) = "Zolvar"$' <<<"$properties" || fail "caption: $properties"
# Flags, functions, decorations: only the decorations are given, and there are none.
grep -q '^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0$' <<<"$properties" ||
  fail "window has a frame: $properties"
grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$properties" ||
  fail "window is in the task bar: $properties"

# The keys go to the window that has the focus, as a player's clicking into it would give.
xdotool windowfocus --sync "$window"
# The keypad's keys come with Num Lock off, as a fresh X server has it: its 4, 6 and 2 are Left,
# Right and Down.
rider_steers screenshot xdotool KP_Left:left KP_Right:down KP_Down:fast

# Keys reach the bar only: Tab does not take the focus to Quit, and neither Space nor Return
# ever presses it.
xdotool key Tab space Tab Tab Return space Return
sleep 0.3
expect_running "Tab, Space and Return"
stray=$(cat "$SCRATCH/game.err")
[[ -z $stray ]] || fail "the game wrote to stderr: $stray"

kill -TERM "$GAME_PID"
expect_exit 1000 "$(died_of TERM)" "SIGTERM"
echo "window_test: passed"
