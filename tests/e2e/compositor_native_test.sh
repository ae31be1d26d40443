#!/usr/bin/env bash
# compositor_native_test.sh -- the game on a Wayland compositor's own protocol, its native
# backend: where SDL_VIDEODRIVER=wayland asks for it (sway users often export it) while Xwayland
# is there too, and where there is no X server at all. Its window shows, wherever the compositor
# puts it, with the score bar as the headless frame draws it, and no EGL or OpenGL library in
# the process; Left held repeats until the rider stands across the slope, and Right turns it
# back; Quit ends it with exit code 0 and nothing on stderr, and so does the compositor's close
# request (mutter).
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
# Left pressed again and again: the rider turns past down and to the left to across the slope.
headless_frame across "at 400 key $KEY_LEFT" "at 420 key $KEY_LEFT" "at 440 key $KEY_LEFT" \
  "until 450"
convert "$SCRATCH/across.png" -crop "$RIDER" +repage "$SCRATCH/across-rider.png"
start_compositor "$COMPOSITOR" 1280x800

# A region of the window, cut from the compositor's output.
window_shot() {
  screenshot_output "$2" "$(shifted "$1" "$left" "$top")"
}

# Which of the headless poses the rider on the output shows now, by name, or "none of them".
rider_pose() {
  local pose
  window_shot "$RIDER" "$SCRATCH/pose-now.png"
  for pose in across left down fast; do
    if [[ $(pixels_differing "$SCRATCH/pose-now.png" "$SCRATCH/$pose-rider.png") == 0 ]]; then
      echo "$pose"
      return
    fi
  done
  echo "none of across, left, down and fast"
}

# The rider on the output is the headless one in POSE (headless_bar_and_rider), WHEN. Returns
# 2, without failing, when the course has reached the rider instead: the bar no longer shows
# the start's counters (a crash into a tree, or a gate passed).
rider_is() {
  local now
  if ! (expect_region_like window_shot "$RIDER" "$SCRATCH/$1-rider.png" "" 2>/dev/null); then
    window_shot "$BAR" "$SCRATCH/bar-now.png"
    [[ $(pixels_differing "$SCRATCH/bar-now.png" "$SCRATCH/start-bar.png") == 0 ]] || return 2
    now=$(rider_pose)
    fail "$what: $2 the rider is $now instead of $1"
  fi
}

# The keys of one game: Left held turns the rider by its repeats alone (one press turns it one
# step) to across the slope, where it stands still; then Right and Right turn it back step by
# step. Returns 2 when the course reached the rider on the way.
steer() {
  local status=0
  # The pointer over the window, as a player's would be; the compositor gave it the focus.
  outer_xdotool mousemove $((left + 500)) $((top + 600))
  # No pause before the first check, which awaits the straight-down pose the rider settles into
  # at 200 ms; Left follows 150 ms after it is seen. A Left that reaches the game between 300 and
  # 800 ms turns the rider clear of every tree however late its repeats come; one at 200 or at
  # 900 ms may not.
  rider_is down "after start-up" || return
  sleep 0.15
  # Held until the rider stands across (or the wait gives up), so that a compositor slowed by a
  # busy machine, which may pass the press on late, still has the key held when its first
  # repeat is due; further repeats leave the rider across.
  outer_xdotool keydown Left
  rider_is across "after Left held" || status=$?
  outer_xdotool keyup Left
  ((status == 0)) || return "$status"
  outer_xdotool key Right
  rider_is left "after Right" || return
  outer_xdotool key Right
  rider_is down "after Right again" || return
}

# One game, started by the command given (which execs the game, so that GAME_PID is the game's),
# steered and played to its Quit. The course's first seconds are the same in every game, but a
# key that a busy machine passes on late can turn the rider into a tree that an early one
# misses (tests/scenarios/crash_tree_2000ms.txt): such a game is played again, twice at most.
play_natively() {
  local what=$1 library try status
  shift
  for try in 1 2 3; do
    # The pointer off the window to be, so that the compositor draws no cursor over its bar.
    outer_xdotool mousemove 1 1
    "$@" "$ZOLVAR" 2>"$SCRATCH/game.err" &
    GAME_PID=$!
    read -r left top < <(wait_for_native_window)
    echo "$what: the compositor put the window at $left,$top"
    expect_headless_bar window_shot
    # Natively the frames reach the compositor in shared memory: neither EGL nor OpenGL (nor a
    # driver of Mesa's) is even loaded. (libSDL2, linked for the other backend, brings libgbm
    # and libwayland-egl's stub along, which stay unused.)
    grep -q '/zolvar' "/proc/$GAME_PID/maps" || fail "$what: GAME_PID $GAME_PID is not the game"
    library=$(grep -oE '/[^ ]*(lib(EGL|GL|GLX|GLESv2|OpenGL)[.-]|_dri\.so)[^ ]*' \
      "/proc/$GAME_PID/maps" | head -n1 || true)
    [[ -z $library ]] || fail "$what: the game has $library loaded"

    status=0
    steer || status=$?
    outer_xdotool mousemove $((left + QUIT_X)) $((top + QUIT_Y)) sleep 0.1 click 1
    expect_exit 5000 0 "$what: click on Quit"
    expect_quiet_stderr "$what: click on Quit"
    wait_for_no_window
    ((status != 0)) || return 0
    echo "$what: game $try: the course reached the rider (the bar counts it), a key having come" \
      "late; playing again"
  done
  fail "$what: the course reached the rider in each of three games"
}

# Xwayland is there as well (DISPLAY set), as in a desktop session; the variable wins.
play_natively "SDL_VIDEODRIVER=wayland" env SDL_VIDEODRIVER=wayland DISPLAY="$NESTED_DISPLAY" \
  XAUTHORITY="${NESTED_XAUTHORITY:-${XAUTHORITY:-}}"
play_natively "no X server" env -u DISPLAY
# The compositor's close request ends the game with 0, as on every desktop: mutter asks the
# window with the focus to close on Alt+F4 (weston has no key for it).
if [[ $COMPOSITOR == mutter ]]; then
  outer_xdotool mousemove 1 1
  env -u DISPLAY "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  read -r left top < <(wait_for_native_window)
  outer_xdotool mousemove $((left + 500)) $((top + 600)) sleep 0.3 key alt+F4
  expect_exit 5000 0 "Alt+F4"
  expect_quiet_stderr "Alt+F4"
fi
echo "compositor_native_test ($COMPOSITOR): passed"
