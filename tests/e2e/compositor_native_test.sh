#!/usr/bin/env bash
# compositor_native_test.sh -- the game on a Wayland compositor's own protocol, as
# SDL_VIDEODRIVER=wayland asks (sway users often export it): its window shows, wherever the
# compositor puts it, with the score bar as the headless frame draws it; Left and Right turn
# the rider; Quit ends it with exit code 0. Where no surface can be had (the texture framebuffer
# forbidden) it says so and exits 1 at once instead of running invisibly.
#
#   compositor_native_test.sh COMPOSITOR ZOLVAR ZOLVAR_REPLAY    (COMPOSITOR: mutter or weston)
COMPOSITOR=$1
ZOLVAR=$2
REPLAY=$3
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=compositor_lib.sh
source "$(dirname "$0")/compositor_lib.sh"
require_tools Xvfb xdotool import compare convert
require_compositor "$COMPOSITOR"

readonly QUIT_X=$((14520 / 15 + 615 / 15 / 2)) QUIT_Y=$((120 / 15 + 375 / 15 / 2))

headless_bar_and_rider
start_compositor "$COMPOSITOR" 1280x800

# Xwayland is there as well (DISPLAY set), as in a desktop session; the variable wins.
SDL_VIDEODRIVER=wayland nested start_game
read -r left top < <(wait_for_native_window)
echo "the compositor put the window at $left,$top"

# A region of the window, cut from the compositor's output.
window_shot() {
  screenshot_output "$2" "$(shifted "$1" "$left" "$top")"
}
expect_headless_bar window_shot

# The pointer over the window, as a player's would be; the compositor gave it the focus.
outer_xdotool mousemove $((left + 500)) $((top + 600))
rider_steers window_shot outer_xdotool

outer_xdotool mousemove $((left + QUIT_X)) $((top + QUIT_Y)) sleep 0.1 click 1
expect_exit 5000 0 "click on Quit"
expect_quiet_stderr "click on Quit"

# With the texture framebuffer forbidden, SDL's wayland driver gives the window no surface.
SDL_FRAMEBUFFER_ACCELERATION=0 SDL_VIDEODRIVER=wayland nested start_game
expect_exit 1000 1 "no surface to draw into"
grep -q 'no surface to draw into' "$SCRATCH/game.err" ||
  fail "no surface: unclear message: $(cat "$SCRATCH/game.err")"
echo "compositor_native_test ($COMPOSITOR): passed"
