#!/usr/bin/env bash
# no_display_test.sh -- with no desktop to show a window on, the game says so in one line on
# stderr and exits with code 1 at once: never a crash, a hang or a window drawn nowhere. A video
# driver asked for in SDL_VIDEODRIVER that SDL does not have is named as the reason, not the
# display, which may be fine. Where a Wayland display is named but its socket cannot be looked
# for (a remote shell has no XDG_RUNTIME_DIR), that one line is still the game's, never the
# Wayland library's own complaint.
#
#   no_display_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Each case: a name, the environment changes that take the display away, and what the message
# must say about it. SDL's "offscreen" driver is what Debian's SDL falls back to by itself when it
# finds no display.
cases=(
  "no DISPLAY|-u DISPLAY|no display is set"
  "empty DISPLAY|DISPLAY=|no display is set"
  "DISPLAY pointing nowhere|DISPLAY=:99999|could not open the display \":99999\" (DISPLAY)"
  "offscreen driver|DISPLAY=:99999 SDL_VIDEODRIVER=offscreen|\"offscreen\" video driver"
  "dummy driver|DISPLAY=:99999 SDL_VIDEODRIVER=dummy|\"dummy\" video driver"
  "driver SDL does not have|SDL_VIDEODRIVER=nonsense|the video driver \"nonsense\", which is not available"
  "drivers SDL does not have|DISPLAY=:99999 SDL_VIDEODRIVER=nonsense,bogus|\"nonsense,bogus\", which is not available"
  "one driver of the list SDL has|DISPLAY=:99999 SDL_VIDEODRIVER=nonsense,X11|could not open the display \":99999\" (DISPLAY)"
  "a remote shell|-u DISPLAY -u XDG_RUNTIME_DIR|no display is set"
  "Wayland asked for in a remote shell|-u DISPLAY -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland|no display is set"
  "a Wayland name without its folder|-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0|\"wayland-0\" (WAYLAND_DISPLAY, a socket in XDG_RUNTIME_DIR, which is not set)"
  "Wayland asked for, its name without its folder|-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 SDL_VIDEODRIVER=wayland,x11|XDG_RUNTIME_DIR, which is not set"
  "a relative runtime folder|-u DISPLAY WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=run/user|XDG_RUNTIME_DIR, which is not an absolute path"
  "an X display as well|-u XDG_RUNTIME_DIR DISPLAY=:99999 WAYLAND_DISPLAY=wayland-0|\":99999\" (DISPLAY) nor \"wayland-0\" (WAYLAND_DISPLAY, a socket in XDG_RUNTIME_DIR, which is not set)"
)
for case_line in "${cases[@]}"; do
  IFS='|' read -r what environment says <<<"$case_line"
  # shellcheck disable=SC2086 # the environment changes are separate words
  env -u WAYLAND_DISPLAY $environment "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  expect_exit 1000 1 "$what"
  lines=$(wc -l <"$SCRATCH/game.err")
  message=$(cat "$SCRATCH/game.err")
  [[ $lines -eq 1 ]] || fail "$what: expected one line on stderr, got: $message"
  grep -q 'needs a graphical display' <<<"$message" || fail "$what: unclear message: $message"
  grep -qF "$says" <<<"$message" || fail "$what: the message does not say '$says': $message"
done
echo "no_display_test: passed"
