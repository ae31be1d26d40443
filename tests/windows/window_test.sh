#!/usr/bin/env bash
# window_test.sh -- the Windows game under Wine in Xvfb: its window at 0,0 and 1024 x 768, the
# score bar as the headless frame of zolvar-replay.exe draws it, Left turning the rider, closing
# the window, and one click on Quit ending it with exit code 0.
#
#   window_test.sh ZOLVAR.EXE ZOLVAR_REPLAY.EXE
ZOLVAR=$1
REPLAY=$2
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
require_tools Xvfb xdotool import compare convert wine wineserver

# Window layout in pixels: the bar's top 49 rows, the rider's box, the Quit button's middle.
readonly BAR="1024x49+0+0"
readonly RIDER="15x35+496+280"
readonly QUIT_X=$((14520 / 15 + 615 / 30)) QUIT_Y=$((120 / 15 + 375 / 30))
readonly KEY_LEFT=37

# The headless phase, with no display: the frames the Windows replay runner draws.
headless_frame() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$SCRATCH/$name.txt"
  (cd "$SCRATCH" && env -u DISPLAY wine "$REPLAY" "$name.txt" --no-trace --png "$name.png") ||
    fail "zolvar-replay.exe could not draw $name"
}
headless_frame start "until 0"
headless_frame down "until 400"
headless_frame left "at 400 key $KEY_LEFT" "until 450"
for name in start down left; do
  convert "$SCRATCH/$name.png" -crop "$BAR" +repage "$SCRATCH/$name-bar.png"
  convert "$SCRATCH/$name.png" -crop "$RIDER" +repage "$SCRATCH/$name-rider.png"
done
# A Wine session that began without a display never gets one: the windowed phase starts anew.
end_wine_session

start_xvfb 1024x768
start_wine_game
window=$(wait_for_game_window)
screenshot "$BAR" "$SCRATCH/real-bar.png"
differing=$(pixels_differing "$SCRATCH/real-bar.png" "$SCRATCH/start-bar.png")
[[ $differing == 0 ]] || fail "the score bar differs from the headless frame in $differing pixels"
geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Position: 0,0 ' <<<"$geometry" || fail "window not at 0,0: $geometry"
grep -q 'Geometry: 1024x768' <<<"$geometry" || fail "window not 1024x768: $geometry"

# The game asked Windows for the foreground, which gives it the keys.
sleep 0.4
screenshot "$RIDER" "$SCRATCH/real-down.png"
xdotool key Left
sleep 0.1
screenshot "$RIDER" "$SCRATCH/real-left.png"
for shot in down:down left:left; do
  differing=$(pixels_differing "$SCRATCH/real-${shot%%:*}.png" "$SCRATCH/${shot##*:}-rider.png")
  [[ $differing == 0 ]] ||
    fail "the rider ($shot) differs from the headless frame in $differing pixels"
done

close_wine_game
expect_exit 3000 0 "closing the window"

start_wine_game
wait_for_game_window >/dev/null
xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1
expect_exit 3000 0 "one click on Quit"
stray=$(cat "$SCRATCH/game.err")
[[ -z $stray ]] || fail "the game wrote to stderr: $stray"
echo "windows window_test: passed"
