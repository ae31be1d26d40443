#!/usr/bin/env bash
# window_test.sh -- the real window: place, size, frame, the score bar as the headless frame
# draws it, the arrow keys turning the rider on screen, and keys that must not press Quit.
#
#   window_test.sh ZOLVAR ZOLVAR_REPLAY
ZOLVAR=$1
REPLAY=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xprop import compare convert

# Window layout in pixels: the bar's top 49 rows, the rider's box.
readonly BAR="1024x49+0+0"
readonly RIDER="15x35+496+280"
readonly KEY_LEFT=37

# What the headless backend draws at virtual time MS after the scenario lines given.
headless_frame() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$SCRATCH/$name.txt"
  "$REPLAY" "$SCRATCH/$name.txt" --no-trace --png "$SCRATCH/$name.png" ||
    fail "zolvar-replay could not draw $name"
}
headless_frame start "until 0"
# The rider has settled into the straight-down pose (the first flip tick, at 200 ms) and then
# turned left; nothing of the course is in its box this early.
headless_frame down "until 400"
headless_frame left "at 400 key $KEY_LEFT" "until 450"
for name in start down left; do
  convert "$SCRATCH/$name.png" -crop "$BAR" +repage "$SCRATCH/$name-bar.png"
  convert "$SCRATCH/$name.png" -crop "$RIDER" +repage "$SCRATCH/$name-rider.png"
done

start_xvfb 1024x768
# Without a window manager the server has no _MOTIF_WM_HINTS atom yet, and SDL would mark a
# borderless window in another way; with the atom there, the window says "no decorations".
xprop -root -format _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0

start_game
window=$(wait_for_game_window)
# The bar shows nothing that changes in the first seconds: counters stay "00" until a gate,
# a crash or a jump, and the course passes behind the bar.
screenshot "$BAR" "$SCRATCH/real-bar.png"
differing=$(pixels_differing "$SCRATCH/real-bar.png" "$SCRATCH/start-bar.png")
[[ $differing == 0 ]] || fail "the score bar differs from the headless frame in $differing pixels"

geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Position: 0,0 ' <<<"$geometry" || fail "window not at 0,0: $geometry"
grep -q 'Geometry: 1024x768' <<<"$geometry" || fail "window not 1024x768: $geometry"
properties=$(xprop -id "$window")
grep -q '^WM_NAME(STRING) = "Zolvar"$' <<<"$properties" || fail "caption: $properties"
# Flags, functions, decorations: only the decorations are given, and there are none.
grep -q '^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0$' <<<"$properties" ||
  fail "window has a frame: $properties"
grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$properties" ||
  fail "window is in the task bar: $properties"

# The keys go to the window that has the focus, as a player's clicking into it would give.
xdotool windowfocus --sync "$window"
sleep 0.4
screenshot "$RIDER" "$SCRATCH/real-down.png"
xdotool key Left
sleep 0.1
screenshot "$RIDER" "$SCRATCH/real-left.png"
xdotool key Right
sleep 0.1
screenshot "$RIDER" "$SCRATCH/real-down-again.png"
for shot in down:down left:left down-again:down; do
  differing=$(pixels_differing "$SCRATCH/real-${shot%%:*}.png" "$SCRATCH/${shot##*:}-rider.png")
  [[ $differing == 0 ]] ||
    fail "the rider ($shot) differs from the headless frame in $differing pixels"
done
differing=$(pixels_differing "$SCRATCH/real-down.png" "$SCRATCH/real-left.png")
[[ $differing != 0 ]] || fail "Left did not change the rider on screen"

# Keys reach the bar only: Tab does not take the focus to Quit, and neither Space nor Return
# ever presses it.
xdotool key Tab space Tab Tab Return space Return
sleep 0.3
expect_running "Tab, Space and Return"
stray=$(cat "$SCRATCH/game.err")
[[ -z $stray ]] || fail "the game wrote to stderr: $stray"

kill -TERM "$GAME_PID"
expect_exit 1000 0 "SIGTERM"
echo "window_test: passed"
