#!/usr/bin/env bash
# run-benchmarks.sh -- builds the benchmarks and runs them all under a private Xvfb, then prints
# one table of figures with their references, targets and pass/MISS; then the game natively on a
# Wayland desktop beside the way through Xwayland (bench/wayland-cpu.sh, under weston), and the web
# page in headless Chromium beside a floor page (bench/web/web-bench.mjs), a table each.
#
#   bench/run-benchmarks.sh [--build-dir DIR] [--seconds S] [--startup-runs N] [--web-only]
#
# DIR defaults to build/ at the top of the tree (the one test.sh uses). S is the length of each
# timed run (default 60; there are ten of them, four on Wayland and three in the browser, so the
# whole suite takes about twenty minutes). --web-only runs only the browser rows. The page is
# built into DIR/web and playwright-core installed into DIR/web-npm, as the browser tests do.
# Exit code 0 when every target is met, 1 when one is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
suite_args=()
seconds=60
web_only=false
while (($#)); do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --seconds) seconds=$2; suite_args+=("$1" "$2"); shift 2 ;;
    --startup-runs) suite_args+=("$1" "$2"); shift 2 ;;
    --web-only) web_only=true; shift ;;
    *) echo "usage: $0 [--build-dir DIR] [--seconds S] [--startup-runs N] [--web-only]" >&2; exit 2 ;;
  esac
done

# The browser rows: the page built with the host tools of DIR, played in the machine's Chromium.
web_rows() {
  for tool in em++ node /usr/bin/chromium; do
    if ! command -v "$tool" >/dev/null; then
      echo "$0: $tool is missing (Debian packages: emscripten chromium; or scripts/install-deps.sh test)" >&2
      return 2
    fi
  done
  "$root/scripts/configure.sh" test "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target zolvar-host-tools zolvar-replay >/dev/null
  "$root/scripts/build-web.sh" "$build/zolvar-host-tools.cmake" "$build/web" >/dev/null
  "$root/tests/web/install-npm.sh" "$build/web-npm" >/dev/null
  echo "Browser: $(/usr/bin/chromium --version 2>/dev/null | head -n1), headless, page served" \
    "gzip-compressed from 127.0.0.1"
  echo
  ZOLVAR_SITE="$build/web/site" ZOLVAR_REPLAY="$build/bin/zolvar-replay" \
    ZOLVAR_NPM="$build/web-npm" node "$root/bench/web/web-bench.mjs" --seconds "$seconds"
}
if $web_only; then
  web_rows
  exit
fi

for tool in Xvfb xdotool cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (Debian packages: xvfb xdotool cmake)" >&2
    exit 2
  fi
done

"$root/scripts/configure.sh" test "$build" >/dev/null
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
status=0
"$build/bin/zolvar-bench-suite" --bin "$build/bin" --xvfb-pid "$xvfb_pid" "${suite_args[@]}" ||
  status=$?
echo
if command -v weston >/dev/null && command -v Xwayland >/dev/null; then
  "$root/bench/wayland-cpu.sh" --build-dir "$build" --seconds "$seconds" --runs 2 || status=$?
else
  echo "$0: weston or Xwayland is missing (Debian packages weston xwayland): no Wayland rows" >&2
fi
echo
web_rows || status=$?
exit "$status"
