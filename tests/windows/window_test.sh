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

# The Quit button's middle in window pixels.
readonly QUIT_X=$((14520 / 15 + 615 / 30)) QUIT_Y=$((120 / 15 + 375 / 30))

# The headless phase, with no display: the frames of the Windows replay runner (lib.sh's
# headless_frame runs $REPLAY with Linux paths, which Wine finds on its drive Z:).
windows_replay=$REPLAY
REPLAY="$SCRATCH/replay.sh"
printf '#!/usr/bin/env bash\nexec env -u DISPLAY wine %q "$@"\n' "$windows_replay" >"$REPLAY"
chmod +x "$REPLAY"
headless_bar_and_rider
# A Wine session that began without a display never gets one: the windowed phase starts anew.
end_wine_session

start_xvfb 1024x768
start_wine_game
window=$(wait_for_game_window)
window_placed_with_headless_bar "$window"

# The game asked Windows for the foreground, which gives it the keys.
rider_steers screenshot xdotool Down:fast

close_wine_game
expect_exit 3000 0 "closing the window"

start_wine_game
wait_for_game_window >/dev/null
xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1
expect_exit 3000 0 "one click on Quit"
stray=$(cat "$SCRATCH/game.err")
[[ -z $stray ]] || fail "the game wrote to stderr: $stray"
echo "windows window_test: passed"
