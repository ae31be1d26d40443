#!/usr/bin/env bash
# signals_test.sh -- SIGTERM, SIGINT, SIGHUP and SIGKILL end the game within a second whatever
# the display does: an X server stalled (SIGSTOP) before the game connects or while it plays,
# and the narrow-screen message box up, SDL's own or the one shown when SDL cannot draw its own
# (a server without core fonts). The game dies of the signal, and no process it started (SDL's
# box runs in one of its own) and no window of it is left behind.
#
#   signals_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xwininfo perl pgrep

readonly LIMIT_MS=1000

# The processes the game started, killed whatever the outcome.
LEFT_BEHIND=()
kill_left_behind() {
  local pid
  for pid in "${LEFT_BEHIND[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  cleanup
}
trap kill_left_behind EXIT

# True while process PID exists and has not ended (a zombie has ended).
running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [[ -n $state && $state != Z ]]
}

# The mapped top-level windows other than the root, one id a line.
mapped_windows() {
  xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | grep -vx "$ROOT_ID" || true
}

# Each situation: the screen and further arguments of the X server, then what brings the game
# into it.
start_stalled() {
  # The server is stopped before the game starts: the game hangs in its first round trip.
  kill -STOP "$XVFB_PID"
  start_game_interruptible
  sleep 0.5
}
start_playing_then_stall() {
  start_game_interruptible
  wait_for_game_window >/dev/null
  sleep 0.3
  kill -STOP "$XVFB_PID"
  # Long enough for the game to draw a frame and wait for the server's answer to it.
  sleep 0.5
}
start_with_box() {
  local deadline
  start_game_interruptible
  deadline=$(($(now_ms) + 10000))
  until [[ -n $(mapped_windows) ]]; do
    running "$GAME_PID" || fail "the game ended before its message box came up: $(cat "$SCRATCH/game.err")"
    (($(now_ms) < deadline)) || fail "no message box within 10 s"
    sleep 0.05
  done
}
situations=(
  "X server stalled at start-up|1024x768|start_stalled"
  "X server stalled while playing|1024x768|start_playing_then_stall"
  "narrow-screen message box up|1023x768|start_with_box"
  "narrow-screen message box up without core fonts|1023x768 -fp built-ins|start_with_box"
)

for situation in "${situations[@]}"; do
  IFS='|' read -r what size enter <<<"$situation"
  for signal in TERM INT HUP KILL; do
    # shellcheck disable=SC2086 # the size and the server's arguments, split on purpose
    start_xvfb $size
    ROOT_ID=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
    "$enter"
    running "$GAME_PID" || fail "$what: the game ended before SIG$signal: $(cat "$SCRATCH/game.err")"
    mapfile -t children < <(pgrep -P "$GAME_PID" || true)
    LEFT_BEHIND+=("${children[@]}")

    kill -"$signal" "$GAME_PID"
    sent=$(now_ms)
    expect_exit "$LIMIT_MS" "$(died_of "$signal")" "$what, SIG$signal"
    game_ms=$(($(now_ms) - sent))
    for child in "${children[@]}"; do
      while running "$child"; do
        (($(now_ms) < sent + LIMIT_MS)) ||
          fail "$what, SIG$signal: process $child of the game still runs ${LIMIT_MS} ms later"
        sleep 0.02
      done
    done

    kill -CONT "$XVFB_PID"
    while [[ -n $(mapped_windows) ]]; do
      (($(now_ms) < sent + LIMIT_MS)) ||
        fail "$what, SIG$signal: a window is still up ${LIMIT_MS} ms later: $(mapped_windows)"
      sleep 0.02
    done
    echo "$what, SIG$signal: the game was gone after ${game_ms} ms," \
      "with ${#children[@]} process(es) of its own"
    stop_xvfb
  done
done
echo "signals_test: passed"
