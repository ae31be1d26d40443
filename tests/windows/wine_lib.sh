# wine_lib.sh -- what the Windows tests share on top of tests/e2e/lib.sh: a Wine prefix of the
# test's own, the game under Wine, and closing its window the way Windows does.
#
# shellcheck shell=bash disable=SC2034 # variables shared between this file and the scripts
#
# Sourced by the *_test.sh scripts of this folder, after setting ZOLVAR (the .exe). The prefix is
# a copy of the run's template (ZOLVAR_WINE_TEMPLATE, made by wine_prefix.sh) in the scratch
# folder, so the test has a Wine session of its own; it ends with the script.
# shellcheck source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

export WINEDEBUG=-all
if [[ -z "${ZOLVAR_WINE_TEMPLATE:-}" || ! -d "$ZOLVAR_WINE_TEMPLATE" ]]; then
  echo "SKIP: no Wine prefix template (ZOLVAR_WINE_TEMPLATE); run the tests through ctest" >&2
  exit 77
fi
export WINEPREFIX="$SCRATCH/wine"
mkdir -p "$WINEPREFIX"
cp -a --reflink=auto "$ZOLVAR_WINE_TEMPLATE/." "$WINEPREFIX/"

# The Wine session first (it holds the X connections), then the X server and the scratch folder.
end_wine_session() { wineserver -k 2>/dev/null || true; }
wine_cleanup() {
  end_wine_session
  cleanup
}
trap wine_cleanup EXIT

# Skips the test (exit code 77) when the path given, the native build's zolvar-replay that the Windows
# programs are compared with, is not there.
require_native_replay() {
  [[ -x "$1" ]] && return
  echo "SKIP: no native zolvar-replay at '$1' (ZOLVAR_NATIVE_REPLAY)" >&2
  exit 77
}

# Starts the game under Wine in the background with its stderr in $SCRATCH/game.err; sets
# GAME_PID. Wine's loader becomes the Windows process, so its exit code is the game's.
start_wine_game() {
  wine "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
}

# Asks the game's windows to close, as the desktop does when a player closes them. (A SIGTERM
# kills a process under Wine rather than closing it: exit code 143.)
close_wine_game() {
  wine taskkill /im "$(basename "$ZOLVAR")" >/dev/null
}

# The game's process's windows (Wine's unmanaged windows carry no name, only their program's
# class), one "ID WIDTHxHEIGHT" a line.
game_windows() {
  xwininfo -root -children |
    awk '/"zolvar.exe" "zolvar.exe"/ {split($(NF-1), size, "+"); print $1, size[1]}'
}

# The first window of the game's process larger than a pixel: the box it shows.
box_window() { game_windows | awk '$2 != "1x1" {print $1; exit}'; }

# Prints the id of the box the game shows once it maps; fails if the game ends first or after
# 10 s.
wait_for_wine_box() { wait_for_found box_window "message box"; }

# The box BOX has been drawn: more than two colours in it.
expect_box_drawn() {
  local box=$1 geometry colours
  sleep 0.3
  geometry=$(xwininfo -id "$box" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF}
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print w "x" h "+" x "+" y}')
  screenshot "$geometry" "$SCRATCH/box.png"
  colours=$(convert "$SCRATCH/box.png" -format '%k' info:)
  ((colours > 2)) || fail "the box ($geometry) shows $colours colours: nothing drawn in it"
}
