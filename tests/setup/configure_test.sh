#!/usr/bin/env bash
# configure_test.sh SOURCE_DIR -- configures one scratch folder with run.sh's configure step,
# then with test.sh's, and checks that the second finds the tests the first switched off; an
# empty ctest run must fail, and a plain configure from source must not stop on warnings.
set -euo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-setup.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build with space"

# The configure step SCRIPT really runs, on the scratch folder: its scripts/configure.sh line
# with the build folder swapped.
configure_like() {
  local script=$1 line kind
  line=$(grep -m1 '^scripts/configure\.sh ' "$root/$script") ||
    { echo "FAIL: $script does not configure through scripts/configure.sh"; exit 1; }
  read -r _ kind _ <<<"$line"
  echo "== $script: scripts/configure.sh $kind"
  "$root/scripts/configure.sh" "$kind" "$build" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "FAIL: configuring like $script"; exit 1; }
}
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

configure_like run.sh
if ctest --test-dir "$build" --no-tests=error >"$scratch/ctest.log" 2>&1; then
  cat "$scratch/ctest.log"; echo "FAIL: ctest on a folder without tests passed"; exit 1
fi
echo "ctest on the game-only folder fails: ok"

configure_like test.sh
count=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
echo "tests found after test.sh's configure: $count"
[[ "$count" -gt 0 ]] || { echo "FAIL: test.sh's configure left the folder without tests"; exit 1; }
for setting in ZOLVAR_TESTS ZOLVAR_BENCH ZOLVAR_WERROR ZOLVAR_SDL2 ZOLVAR_PACKAGING; do
  [[ "$(cache_value "$setting")" == ON ]] ||
    { echo "FAIL: $setting is $(cache_value "$setting") after test.sh's configure"; exit 1; }
done

rm -rf "$build"
cmake -S "$root" -B "$build" >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
[[ "$(cache_value ZOLVAR_WERROR)" == OFF ]] ||
  { echo "FAIL: a plain configure treats warnings as errors"; exit 1; }
echo "a plain configure does not stop on warnings: ok"
