#!/usr/bin/env bash
# run-benchmarks.sh -- builds the benchmarks and runs them all under a private Xvfb, then prints
# one table of figures with their references, targets and pass/MISS.
#
#   bench/run-benchmarks.sh [--build-dir DIR] [--seconds S] [--startup-runs N]
#
# DIR defaults to build/ at the top of the tree (the one test.sh uses). S is the length of each
# timed run (default 60; there are ten of them, so the whole suite takes about eleven minutes).
# Exit code 0 when every target is met, 1 when one is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
suite_args=()
while (($#)); do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --seconds | --startup-runs) suite_args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--seconds S] [--startup-runs N]" >&2; exit 2 ;;
  esac
done

for tool in Xvfb xdotool cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (Debian packages: xvfb xdotool cmake)" >&2
    exit 2
  fi
done

cmake -S "$root" -B "$build" -DZOLVAR_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolvar zolvar-bench-game zolvar-bench-bare \
  zolvar-bench-headless zolvar-bench-compose zolvar-bench-suite >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-bench-xvfb.XXXXXX")
xvfb_pid=""
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it once it accepts clients.
: >"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$scratch/display" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
grep -q '^[0-9]' "$scratch/display" || { echo "$0: Xvfb gave no display within 10 s" >&2; exit 1; }
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY
unset WAYLAND_DISPLAY

echo "Zolvar benchmarks on $(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo |
  head -n1)), SDL $(sdl2-config --version 2>/dev/null || echo '?'), Xvfb $DISPLAY at 1024x768x24"
echo
"$build/bin/zolvar-bench-suite" --bin "$build/bin" --xvfb-pid "$xvfb_pid" "${suite_args[@]}"
