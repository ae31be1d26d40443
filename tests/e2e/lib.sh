# lib.sh -- shared steps of the end-to-end tests: a private Xvfb, the game under it, screenshots.
#
# shellcheck shell=bash disable=SC2034 # variables shared between this file and the scripts
#
# Sourced by the *_test.sh scripts. Every script gets its own X server on a free display number
# and its own scratch folder, both removed on exit however the script ends (KEEP_SCRATCH=1
# keeps the folder, to look at what a failed test saw).

set -euo pipefail

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-e2e.XXXXXX")
XVFB_PID=""
GAME_PID=""

cleanup() {
  if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then kill -KILL "$GAME_PID" 2>/dev/null || true; fi
  if [[ -n "$XVFB_PID" ]]; then
    # A test may have stopped the server (SIGSTOP); a stopped process holds SIGTERM back.
    kill -CONT "$XVFB_PID" 2>/dev/null || true
    kill -TERM "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [[ -n ${KEEP_SCRATCH:-} ]] || rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Exit code 77 tells ctest the test was skipped, not failed: the machine lacks a tool.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (Debian packages: xvfb xfonts-base xdotool imagemagick x11-utils openbox procps)" >&2
      exit 77
    fi
  done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts Xvfb with one screen of WIDTHxHEIGHT at 24 bits and exports DISPLAY for it; further
# arguments go to Xvfb. The server picks a free display number itself (-displayfd) and writes it
# once it accepts clients.
start_xvfb() {
  local size=$1 fd_file="$SCRATCH/displayfd" deadline
  shift
  : >"$fd_file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$fd_file" \
    >"$SCRATCH/xvfb.log" 2>&1 &
  XVFB_PID=$!
  deadline=$(($(now_ms) + 10000))
  until grep -q '^[0-9]' "$fd_file"; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
    (($(now_ms) < deadline)) || fail "Xvfb gave no display number within 10 s"
    sleep 0.05
  done
  DISPLAY=":$(head -n1 "$fd_file")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

stop_xvfb() {
  kill -TERM "$XVFB_PID"
  wait "$XVFB_PID" || true
  XVFB_PID=""
}

# Starts the game in the background with its stderr in $SCRATCH/game.err; sets GAME_PID.
start_game() {
  "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
}

# start_game with SIGINT at its default action. A bash script's background jobs ignore SIGINT,
# and the game leaves an ignored signal ignored; a player's terminal would deliver it.
start_game_interruptible() {
  perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "exec: $!"' "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
}

# The exit code the shell gives a process that died of signal NAME (TERM, INT, HUP, KILL).
died_of() { echo $((128 + $(kill -l "$1"))); }

# Prints the id of the game's window once it is mapped; fails after 10 s.
wait_for_game_window() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zolvar$' | head -n1) ||
    fail "no window named Zolvar was mapped within 10 s; stderr: $(cat "$SCRATCH/game.err")"
  echo "$id"
}

# Waits for the game to end by itself within LIMIT_MS and checks its exit code.
expect_exit() {
  local limit_ms=$1 expected=$2 what=$3 deadline code=0
  deadline=$(($(now_ms) + limit_ms))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    (($(now_ms) < deadline)) || fail "$what: the game still runs ${limit_ms} ms later"
    sleep 0.02
  done
  wait "$GAME_PID" || code=$?
  GAME_PID=""
  [[ $code -eq $expected ]] || fail "$what: exit code $code, expected $expected"
}

expect_running() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game ended"
}

# Saves the screen's region WxH+X+Y as a PNG.
screenshot() {
  local geometry=$1 file=$2
  import -window root -crop "$geometry" +repage "$file"
}

# Number of pixels that differ between two images of the same size.
pixels_differing() {
  # compare prints the count on stderr and exits 1 when the images differ; only 2 is an error.
  compare -metric AE "$1" "$2" null: 2>&1 || [[ $? -eq 1 ]]
}

# Window layout in pixels: the bar's top 49 rows, the rider's box.
readonly BAR="1024x49+0+0"
readonly RIDER="15x35+496+280"
readonly KEY_LEFT=37 KEY_DOWN=40

# What the headless backend ($REPLAY, zolvar-replay) draws after the scenario lines given, as
# $SCRATCH/NAME.png.
headless_frame() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$SCRATCH/$name.txt"
  "$REPLAY" "$SCRATCH/$name.txt" --no-trace --png "$SCRATCH/$name.png" ||
    fail "zolvar-replay could not draw $name"
}

# The headless frames a real window is compared with, cut to the bar and to the rider:
# $SCRATCH/start-bar.png, and down-rider.png, left-rider.png, fast-rider.png. The rider has
# settled into the straight-down pose (the first flip tick, at 200 ms) and then turned left, or
# tucked (Down); nothing of the course is in its box this early.
headless_bar_and_rider() {
  headless_frame start "until 0"
  headless_frame down "until 400"
  headless_frame left "at 400 key $KEY_LEFT" "until 450"
  headless_frame fast "at 400 key $KEY_DOWN" "until 450"
  local name
  for name in start down left fast; do
    convert "$SCRATCH/$name.png" -crop "$BAR" +repage "$SCRATCH/$name-bar.png"
    convert "$SCRATCH/$name.png" -crop "$RIDER" +repage "$SCRATCH/$name-rider.png"
  done
}

# The window WINDOW sits at 0,0, is 1024x768, and shows the score bar exactly as the headless
# start frame has it (headless_bar_and_rider first). The bar shows nothing that changes in the
# first seconds: counters stay "00" until a gate, a crash or a jump, and the course passes
# behind the bar.
window_placed_with_headless_bar() {
  local window=$1 geometry
  expect_headless_bar screenshot
  geometry=$(xdotool getwindowgeometry "$window")
  grep -q 'Position: 0,0 ' <<<"$geometry" || fail "window not at 0,0: $geometry"
  grep -q 'Geometry: 1024x768' <<<"$geometry" || fail "window not 1024x768: $geometry"
}

# The score bar on screen is the headless start frame's (headless_bar_and_rider first); SHOOT
# GEOMETRY FILE saves a region of the window. Awaited: a loaded compositor may show a window
# before it shows the whole of its first frame.
expect_headless_bar() {
  expect_region_like "$1" "$BAR" "$SCRATCH/start-bar.png" "the score bar"
}

# The region GEOMETRY of the window shows EXPECTED, a PNG cut from a headless frame, pixel for
# pixel, within 2 s; SHOOT GEOMETRY FILE saves a region of the window. WHAT names the region in
# the failure.
expect_region_like() {
  local shoot=$1 geometry=$2 expected=$3 what=$4 deadline differing
  deadline=$(($(now_ms) + 2000))
  for (( ; ; )); do
    "$shoot" "$geometry" "$SCRATCH/real-region.png"
    differing=$(pixels_differing "$SCRATCH/real-region.png" "$expected")
    [[ $differing != 0 ]] || return 0
    (($(now_ms) < deadline)) || fail "$what differs from the headless frame in $differing pixels"
    sleep 0.05
  done
}

# Geometry WxH+X+Y moved by DX, DY: where a region of the window is on a screen that shows the
# window's top-left corner at DX, DY.
shifted() {
  local geometry=$1 dx=$2 dy=$3 size x y
  size=${geometry%%+*}
  IFS=+ read -r _ x y <<<"$geometry"
  echo "${size}+$((x + dx))+$((y + dy))"
}

# Left and then Right turn the rider on screen as the headless frames of headless_bar_and_rider
# show it, and so do the further steps given, each KEY:POSE (the xdotool key, then the headless
# frame of the pose it turns the rider to from the one before). SHOOT GEOMETRY FILE saves a
# region of the window; XDOTOOL is the xdotool command that reaches the window, which has the
# keyboard focus. Each pose is awaited for up to 2 s: a compositor in software may take a while
# to show a frame.
rider_steers() {
  local shoot=$1 xdotool=$2 step key expected shot deadline differing
  shift 2
  sleep 0.4
  for step in -:down Left:left Right:down "$@"; do
    IFS=: read -r key expected <<<"$step"
    [[ $key == - ]] || "$xdotool" key "$key"
    shot=${key/#-/start-up}
    deadline=$(($(now_ms) + 2000))
    for (( ; ; )); do
      sleep 0.05
      "$shoot" "$RIDER" "$SCRATCH/real-$shot.png"
      differing=$(pixels_differing "$SCRATCH/real-$shot.png" "$SCRATCH/$expected-rider.png")
      [[ $differing != 0 ]] || break
      (($(now_ms) < deadline)) ||
        fail "after $shot the rider differs from the headless frame ($expected) in $differing pixels"
    done
  done
  differing=$(pixels_differing "$SCRATCH/real-start-up.png" "$SCRATCH/real-Left.png")
  [[ $differing != 0 ]] || fail "Left did not change the rider on screen"
}

# Prints what FINDER prints once it prints something, calling it every 0.1 s; fails when the
# game ends first or after 10 s. WHAT names the awaited thing in the failure.
wait_for_found() {
  local finder=$1 what=$2 deadline found=""
  deadline=$(($(now_ms) + 10000))
  until [[ -n $found ]]; do
    kill -0 "$GAME_PID" 2>/dev/null ||
      fail "the game ended before $what came up: $(cat "$SCRATCH/game.err")"
    (($(now_ms) < deadline)) || fail "no $what within 10 s"
    sleep 0.1
    found=$("$finder")
  done
  echo "$found"
}
