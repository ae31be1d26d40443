#!/usr/bin/env bash
# compositor_no_seat_test.sh -- on a Wayland compositor without an input seat (headless weston:
# no keyboard, no pointer), the game plays natively all the same, with nothing on stderr, until
# a signal ends it: never a crash of its own. The screen it checks is the output's width in
# logical pixels: an output of 800 at a scale of 2 (1600 pixels of its mode) is too narrow. Once
# weston has gone idle and hides the window, the game hands it no frame more.
#
#   compositor_no_seat_test.sh ZOLVAR ZOLVAR_LIVE_TRACE
ZOLVAR=$1
LIVE_TRACE=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (Debian package weston)" >&2
  exit 77
fi

WESTON_PID=""
stop_weston() {
  [[ -n $WESTON_PID ]] || return 0
  kill -TERM "$WESTON_PID" 2>/dev/null || true
  wait "$WESTON_PID" 2>/dev/null || true
  WESTON_PID=""
}
trap 'stop_weston; cleanup' EXIT
XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
unset DISPLAY
export WAYLAND_DISPLAY=wayland-zolvar

# Starts headless weston with an output of WIDTHxHEIGHT logical pixels at SCALE, going idle after
# IDLE seconds (0: never).
start_weston() {
  local size=$1 scale=$2 idle=${3:-0} deadline
  weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" \
    --width="${size%x*}" --height="${size#*x}" --scale="$scale" --idle-time="$idle" \
    >"$SCRATCH/compositor.log" 2>&1 &
  WESTON_PID=$!
  deadline=$(($(now_ms) + 10000))
  until [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]]; do
    kill -0 "$WESTON_PID" 2>/dev/null ||
      fail "weston did not start: $(tail -n 20 "$SCRATCH/compositor.log")"
    (($(now_ms) < deadline)) || fail "weston made no socket within 10 s"
    sleep 0.05
  done
}

start_weston 1280x800 1
start_game
# Long enough for the course to move and the timers to tick many times over.
sleep 3
expect_running "without a seat"
[[ ! -s $SCRATCH/game.err ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"
grep -q '/zolvar' "/proc/$GAME_PID/maps" || fail "GAME_PID $GAME_PID is not the game"
kill -TERM "$GAME_PID"
expect_exit 5000 "$(died_of TERM)" "SIGTERM without a seat"
stop_weston

# The width the game saw is the recording's screen line. On the narrow output the game shows
# its message box, which no one can close without a seat.
for output in "1280x800 1 1280" "800x600 2 800"; do
  read -r size scale expected <<<"$output"
  start_weston "$size" "$scale"
  "$LIVE_TRACE" --trace "$SCRATCH/live.trace" --record "$SCRATCH/recording.txt" \
    2>"$SCRATCH/game.err" &
  GAME_PID=$!
  sleep 1.5
  expect_running "output $size at scale $scale"
  kill -TERM "$GAME_PID"
  expect_exit 5000 "$(died_of TERM)" "output $size at scale $scale"
  grep -qx "screen $expected" "$SCRATCH/recording.txt" ||
    fail "output $size at scale $scale: the game saw $(grep '^screen' "$SCRATCH/recording.txt" ||
      echo 'no screen'), not a screen $expected wide"
  stop_weston
done
# Idle after 2 s, weston locks its screen: the window shows no more and the compositor asks for
# no frame. The game plays on but commits nothing, where it committed a frame a tick before.
# Its requests, as libwayland's debug output lists them, are counted a second at a time; the
# idle seconds counted start four seconds after weston's idle time, since on a busy machine its
# lock (a fade) may come a second or two late.
start_weston 1280x800 1 2
WAYLAND_DEBUG=client "$ZOLVAR" 2>"$SCRATCH/requests.txt" &
GAME_PID=$!
sleep 9
expect_running "weston idle"
kill -TERM "$GAME_PID"
expect_exit 5000 "$(died_of TERM)" "weston idle"
stop_weston
read -r first last < <(awk '/ -> wl_surface@[0-9]+\.commit\(\)/ {
    t = substr($1, 2) + 0; if (!start) start = t; n[int((t - start) / 1000)]++ }
  END { print n[0] + 0, n[6] + n[7] + n[8] + 0 }' "$SCRATCH/requests.txt")
((first >= 5)) || fail "the game committed $first frames in its first second; 5 or more expected"
((last == 0)) || fail "the game committed $last frames while weston was idle, none expected"
echo "compositor_no_seat_test: passed"
