# lib.sh -- shared steps of the end-to-end tests: a private Xvfb, the game under it, screenshots.
#
# shellcheck shell=bash disable=SC2034 # variables shared between this file and the scripts
#
# Sourced by the *_test.sh scripts. Every script gets its own X server on a free display number
# and its own scratch folder, both removed on exit however the script ends.

set -euo pipefail

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-e2e.XXXXXX")
XVFB_PID=""
GAME_PID=""

cleanup() {
  if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then kill -KILL "$GAME_PID" 2>/dev/null || true; fi
  if [[ -n "$XVFB_PID" ]]; then
    kill -TERM "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$SCRATCH"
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
      echo "SKIP: $tool is not installed (Debian packages: xvfb xfonts-base xdotool imagemagick x11-utils)" >&2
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
