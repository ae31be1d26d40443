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
