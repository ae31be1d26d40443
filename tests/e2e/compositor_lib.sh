# compositor_lib.sh -- a real Wayland compositor for the end-to-end tests: mutter or weston,
# nested in the private Xvfb of lib.sh, with Xwayland beside it.
#
# shellcheck shell=bash disable=SC2034 # variables shared between this file and the scripts
#
# Sourced after lib.sh. The compositor draws its output into a window of the outer Xvfb, which
# is where screenshots come from (grabbing the root window through Xwayland fails) and where
# the pointer and the keyboard are driven: the compositor passes them on as a seat would.
# Screenshots are read from the Xvfb's screen file (-fbdir): asking the server for its root
# window took seconds here while a nested compositor ran. Sets
#   OUTER_DISPLAY    the Xvfb the compositor's output is shown on
#   NESTED_DISPLAY   the compositor's Xwayland, for X11 clients
#   WAYLAND_DISPLAY  the compositor's Wayland socket (in XDG_RUNTIME_DIR, private to the test)
# and leaves DISPLAY at the outer Xvfb. Everything is stopped on exit. nested CMD... runs a
# command as a client of Xwayland.

COMPOSITOR_PID=""
SESSION_PID=""
REPORT_PID=""

# dbus-run-session ends its bus once its command (the compositor) has ended, but a SIGTERM to
# dbus-run-session itself leaves the bus running: so the compositor's client that holds the
# session open goes first, then the compositor and the bus, the session's own two children,
# and then dbus-run-session is awaited.
stop_compositor() {
  local deadline
  if [[ -n "$REPORT_PID" ]]; then kill -TERM "$REPORT_PID" 2>/dev/null || true; fi
  if [[ -n "$COMPOSITOR_PID" ]]; then kill -TERM "$COMPOSITOR_PID" 2>/dev/null || true; fi
  if [[ -n "$SESSION_PID" ]]; then
    pkill -TERM -P "$SESSION_PID" 2>/dev/null || true
    deadline=$(($(now_ms) + 5000))
    while kill -0 "$SESSION_PID" 2>/dev/null && (($(now_ms) < deadline)); do sleep 0.05; done
    pkill -KILL -P "$SESSION_PID" 2>/dev/null || true
    kill -KILL "$SESSION_PID" 2>/dev/null || true
    wait "$SESSION_PID" 2>/dev/null || true
  fi
  REPORT_PID=""
  COMPOSITOR_PID=""
  SESSION_PID=""
}
trap 'stop_compositor; cleanup' EXIT

require_compositor() {
  local tool
  for tool in "$@" Xwayland dbus-run-session; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (Debian packages: mutter weston xwayland dbus)" >&2
      exit 77
    fi
  done
  # Xwayland makes its socket in the system's X11 socket folder, whatever TMPDIR says; a fresh
  # container may not have the folder.
  if [[ ! -d /tmp/.X11-unix ]]; then
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || {
      echo "SKIP: /tmp/.X11-unix is missing and cannot be made" >&2
      exit 77
    }
  fi
}

# Starts COMPOSITOR (mutter or weston) nested in a new Xvfb of WIDTHxHEIGHT, its output the same
# size, in a D-Bus session of its own, and waits until it accepts Wayland and X11 clients.
# WESTON_INI, lines of weston.ini, goes into weston's configuration (its keyboard's layout and
# repeat, say).
start_compositor() {
  local compositor=$1 size=$2 weston_ini=${3:-} deadline
  start_xvfb "$size" -fbdir "$SCRATCH"
  OUTER_DISPLAY=$DISPLAY
  XDG_RUNTIME_DIR="$SCRATCH/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  # The compositor starts this once it is ready, with the displays of its session set; it
  # writes them down (and its own id, which stays when it becomes sleep) and then holds the
  # session open.
  local ready="$SCRATCH/compositor.ready"
  # shellcheck disable=SC2016 # expanded by the compositor's shell, not this one
  local report='echo "$PPID $$ ${DISPLAY:-} ${WAYLAND_DISPLAY:-} ${XAUTHORITY:-}" >"$0.tmp" && mv "$0.tmp" "$0" && exec sleep infinity'
  case $compositor in
    mutter)
      MUTTER_DEBUG_DUMMY_MODE_SPECS=$size dbus-run-session -- \
        mutter --nested --wayland --wayland-display=wayland-zolvar -- sh -c "$report" "$ready" \
        >"$SCRATCH/compositor.log" 2>&1 &
      ;;
    weston)
      # Headless weston has no input seat (the game would play without keys); the x11 backend
      # takes the outer Xvfb's pointer and keyboard. pixman: no GPU here.
      printf '#!/bin/sh\nexec sh -c %q %q\n' "$report" "$ready" >"$SCRATCH/report.sh"
      chmod +x "$SCRATCH/report.sh"
      # No animations: while a window zooms in, or the last one fades out, a click may land on
      # the wrong one.
      cat >"$SCRATCH/weston.ini" <<INI
[shell]
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[autolaunch]
path=$SCRATCH/report.sh
$weston_ini
INI
      dbus-run-session -- weston --backend=x11-backend.so --use-pixman --xwayland \
        --socket=wayland-zolvar --width="${size%x*}" --height="${size#*x}" \
        --config="$SCRATCH/weston.ini" >"$SCRATCH/compositor.log" 2>&1 &
      ;;
    *) fail "unknown compositor $compositor" ;;
  esac
  SESSION_PID=$!
  deadline=$(($(now_ms) + 30000))
  until [[ -s $ready ]]; do
    kill -0 "$SESSION_PID" 2>/dev/null ||
      fail "$compositor did not start: $(tail -n 20 "$SCRATCH/compositor.log")"
    (($(now_ms) < deadline)) || fail "$compositor was not ready within 30 s"
    sleep 0.1
  done
  read -r COMPOSITOR_PID REPORT_PID NESTED_DISPLAY WAYLAND_DISPLAY NESTED_XAUTHORITY <"$ready"
  export WAYLAND_DISPLAY
  [[ -n $NESTED_DISPLAY ]] || fail "$compositor started no Xwayland"
  # The first click after the compositor starts did not reach its client in every try here:
  # one on the bare desktop takes that place.
  outer_xdotool mousemove 1 1 sleep 0.1 click 1 sleep 0.2
}

# Runs a command with DISPLAY (and the X authority) of the compositor's Xwayland.
nested() {
  DISPLAY=$NESTED_DISPLAY XAUTHORITY=${NESTED_XAUTHORITY:-${XAUTHORITY:-}} "$@"
}

# Saves the compositor's output (the outer Xvfb's screen) as a PNG, or its region WxH+X+Y.
screenshot_output() {
  local file=$1 geometry=${2:-}
  if [[ -n $geometry ]]; then
    convert "xwd:$SCRATCH/Xvfb_screen0" -crop "$geometry" +repage "$file"
  else
    convert "xwd:$SCRATCH/Xvfb_screen0" "$file"
  fi
}

# Runs xdotool against the outer Xvfb: the compositor's own pointer and keyboard.
outer_xdotool() {
  DISPLAY=$OUTER_DISPLAY xdotool "$@"
}

# Prints "X Y" of the top-left corner of the game's window on the compositor's output, found
# by its yellow score bar in the top-left corner of the window; fails after 10 s. Works for the
# game on Xwayland as well as on the compositor's own protocol.
wait_for_native_window() {
  local deadline bbox
  deadline=$(($(now_ms) + 10000))
  for (( ; ; )); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(cat "$SCRATCH/game.err")"
    bbox=$(convert "xwd:$SCRATCH/Xvfb_screen0" -fill black +opaque yellow -format '%@' info: \
      2>/dev/null)
    # A bar is 1024 wide at least; a trim of nothing yellow reports a 0x0 or 1x1 box.
    if [[ $bbox =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] >= 1000)); then
      echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
      return
    fi
    (($(now_ms) < deadline)) || fail "no game window on the compositor's output within 10 s"
    sleep 0.05
  done
}

# Waits until the compositor's output shows no score bar any more; fails after 10 s. A loaded
# compositor may show the last frame of a window that is gone for a while, and a click there
# reaches nobody.
wait_for_no_window() {
  local deadline
  deadline=$(($(now_ms) + 10000))
  while convert "xwd:$SCRATCH/Xvfb_screen0" -fill black +opaque yellow -format '%@' info: \
    2>/dev/null | grep -Eq '^1[0-9]{3}x'; do
    (($(now_ms) < deadline)) || fail "the output still shows the game's window 10 s after it ended"
    sleep 0.05
  done
}

# Fails if the game wrote to stderr, leaving out what libdecor (which SDL's wayland driver
# loads for window frames) says when no frame plugin is installed, as on this test machine.
expect_quiet_stderr() {
  local stray
  stray=$(grep -v -e "^Couldn't open plugin directory" -e '^No plugins found, falling back' \
    "$SCRATCH/game.err" || true)
  [[ -z $stray ]] || fail "$1: the game wrote to stderr: $stray"
}
