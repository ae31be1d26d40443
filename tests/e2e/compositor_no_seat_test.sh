#!/usr/bin/env bash
# compositor_no_seat_test.sh -- on a Wayland compositor without an input seat (headless weston:
# no keyboard, no pointer), the game plays natively all the same, with nothing on stderr, until
# a signal ends it: never a crash of its own.
#
#   compositor_no_seat_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (Debian package weston)" >&2
  exit 77
fi

WESTON_PID=""
trap '[[ -z $WESTON_PID ]] || { kill -TERM "$WESTON_PID" 2>/dev/null; wait "$WESTON_PID"; }; cleanup' EXIT
XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
unset DISPLAY
export WAYLAND_DISPLAY=wayland-zolvar
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1280 \
  --height=800 --idle-time=0 >"$SCRATCH/compositor.log" 2>&1 &
WESTON_PID=$!
deadline=$(($(now_ms) + 10000))
until [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]]; do
  kill -0 "$WESTON_PID" 2>/dev/null || fail "weston did not start: $(tail -n 20 "$SCRATCH/compositor.log")"
  (($(now_ms) < deadline)) || fail "weston made no socket within 10 s"
  sleep 0.05
done

start_game
# Long enough for the course to move and the timers to tick many times over.
sleep 3
expect_running "without a seat"
[[ ! -s $SCRATCH/game.err ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"
grep -q '/zolvar' "/proc/$GAME_PID/maps" || fail "GAME_PID $GAME_PID is not the game"
kill -TERM "$GAME_PID"
expect_exit 5000 "$(died_of TERM)" "SIGTERM without a seat"
echo "compositor_no_seat_test: passed"
