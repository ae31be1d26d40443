#!/usr/bin/env bash
# compositor_narrow_test.sh -- on a Wayland compositor's own protocol (no DISPLAY) and a screen
# narrower than the window, the game shows its own message box, with zenity installed or out
# of reach, and never its window; OK, Return and Escape each end it with exit code 0.
#
#   compositor_narrow_test.sh COMPOSITOR ZOLVAR    (COMPOSITOR: mutter or weston)
COMPOSITOR=$1
ZOLVAR=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=compositor_lib.sh
source "$(dirname "$0")/compositor_lib.sh"
require_tools Xvfb xdotool convert
require_compositor "$COMPOSITOR"

# The game's box: the button face all over, the OK button's inner shadow under and right of it.
readonly BOX_FACE="srgb(212,208,200)"
readonly BUTTON_SHADOW="srgb(128,128,128)"

start_compositor "$COMPOSITOR" 1000x700

# Prints "W H X Y" of the region of COLOUR within the region GEOMETRY of the output, or nothing
# while there is none.
region_of() {
  local colour=$1 geometry=$2 bbox
  bbox=$(convert "xwd:$SCRATCH/Xvfb_screen0" -crop "$geometry" +repage -fill black \
    +opaque "$colour" -format '%@' info: 2>/dev/null)
  [[ $bbox =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  ((BASH_REMATCH[1] > 20 && BASH_REMATCH[2] > 10)) || return 0
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

box_on_output() { region_of "$BOX_FACE" 1000x700+0+0; }

# Each way: how zenity stands (PATH as it is, or out of reach) and how the box is closed.
for way in "installed|click" "out of reach|Return" "out of reach|Escape"; do
  IFS='|' read -r zenity close <<<"$way"
  path=$PATH
  [[ $zenity == installed ]] || path=/nonexistent
  env -u DISPLAY PATH="$path" "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  box=$(wait_for_found box_on_output "its message box ($close)")
  sleep 0.2  # let it draw in full
  read -r width height x y <<<"$box"
  ((width < 600 && height < 200)) || fail "the box is ${width}x${height}, not a small window"
  [[ -z $(region_of yellow 1000x700+0+0) ]] || fail "the game's score bar showed"
  screenshot_output "$SCRATCH/box.png" "${width}x${height}+${x}+${y}"
  read -r bw bh bx by < <(region_of "$BUTTON_SHADOW" "${width}x${height}+${x}+${y}") ||
    fail "no OK button in the box"
  case $close in
    click) outer_xdotool mousemove $((x + bx + bw / 2)) $((y + by + bh / 2)) sleep 0.1 click 1 ;;
    *) outer_xdotool mousemove $((x + width / 2)) $((y + 5)) sleep 0.1 key "$close" ;;
  esac
  expect_exit 5000 0 "closing the box by $close, zenity $zenity"
  expect_quiet_stderr "closing the box by $close"
done
echo "compositor_narrow_test ($COMPOSITOR): passed"
