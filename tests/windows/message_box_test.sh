#!/usr/bin/env bash
# message_box_test.sh -- the Windows game's two message boxes under Wine in Xvfb, each closed
# with Return: on a screen one pixel narrower than its window the game asks for 1024 by 768 and
# ends with exit code 0; when it cannot open its window (SDL made to pick its "dummy" video
# driver, which shows nothing) it says why, since a Windows program has no console, and ends
# with 1. In neither case does the game's own window appear.
#
#   message_box_test.sh ZOLVAR.EXE
ZOLVAR=$1
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
require_tools Xvfb xdotool xwininfo import convert wine wineserver

# Each case: what, the screen, the video driver SDL is asked for ("" for the game's choice),
# the exit code once the box is closed.
cases=(
  "narrow screen|1023x768||0"
  "no window|1024x768|dummy|1"
)
for case in "${cases[@]}"; do
  IFS='|' read -r what screen driver code <<<"$case"
  start_xvfb "$screen"
  if [[ -n $driver ]]; then
    SDL_VIDEODRIVER=$driver start_wine_game
  else
    start_wine_game
  fi
  box=$(wait_for_wine_box)
  if game_windows | grep -q ' 1024x768$'; then fail "$what: the game's window was made"; fi
  expect_box_drawn "$box"
  xdotool key Return
  expect_exit 3000 "$code" "$what: Return on the message box"
  # A Wine session keeps the screen it began with: a new one for the next X server.
  end_wine_session
  stop_xvfb
done
echo "windows message_box_test: passed"
