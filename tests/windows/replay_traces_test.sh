#!/usr/bin/env bash
# replay_traces_test.sh -- zolvar-replay.exe under Wine prints, for every scenario of the tests,
# the very bytes the native runner prints: the same trace, and no CR before a line end.
#
#   replay_traces_test.sh ZOLVAR_REPLAY.EXE NATIVE_ZOLVAR_REPLAY SCENARIO_DIR
REPLAY=$1
NATIVE=$2
SCENARIOS=$3
ZOLVAR=$REPLAY
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
require_tools wine wineserver cmp
require_native_replay "$NATIVE"

compared=0
for scenario in "$SCENARIOS"/*.txt; do
  name=$(basename "$scenario" .txt)
  native_code=0 windows_code=0
  "$NATIVE" "$scenario" >"$SCRATCH/$name.native" 2>/dev/null || native_code=$?
  env -u DISPLAY wine "$REPLAY" "$scenario" >"$SCRATCH/$name.windows" 2>"$SCRATCH/$name.err" ||
    windows_code=$?
  [[ $windows_code == "$native_code" ]] ||
    fail "$name: exit code $windows_code on Windows, $native_code natively: $(cat "$SCRATCH/$name.err")"
  [[ -s "$SCRATCH/$name.native" ]] || fail "$name: the native runner printed no trace"
  cmp "$SCRATCH/$name.native" "$SCRATCH/$name.windows" ||
    fail "$name: the Windows trace differs (CR bytes: $(tr -cd '\r' <"$SCRATCH/$name.windows" | wc -c))"
  compared=$((compared + 1))
done
((compared > 0)) || fail "no scenario in $SCENARIOS"
echo "windows replay_traces_test: $compared traces byte for byte equal"
