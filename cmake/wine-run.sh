#!/usr/bin/env bash
# wine-run.sh -- runs a Windows program of the cross build under Wine in a Wine prefix of its
# own, made for this one run and removed after it: the build's CMAKE_CROSSCOMPILING_EMULATOR.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# With ZOLVAR_WINE_TEMPLATE naming a prefix made by tests/windows/wine_prefix.sh, the new prefix
# is a copy of it (a fraction of a second); without, it is made from scratch (some seconds).
set -euo pipefail
export WINEDEBUG=-all
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
if [[ -n "${ZOLVAR_WINE_TEMPLATE:-}" && -d "$ZOLVAR_WINE_TEMPLATE" ]]; then
  cp -a --reflink=auto "$ZOLVAR_WINE_TEMPLATE/." "$prefix/"
fi
export WINEPREFIX="$prefix"
code=0
wine "$@" || code=$?
exit "$code"
