#!/usr/bin/env bash
# web.sh -- installs what is missing, builds the game as a web page and serves it on 127.0.0.1.
# Usage: ./web.sh [--build]
#   (none)   builds, then serves the page at http://127.0.0.1:PORT/ until Ctrl+C
#            (PORT: the environment's ZOLVAR_WEB_PORT, default 8024)
#   --build  only builds, and prints the site folder to put on any static host
set -euo pipefail
cd "$(dirname "$0")"
build_only=false
case "${1:-}" in
  "") ;;
  --build) build_only=true ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac
port=${ZOLVAR_WEB_PORT:-8024}
# A port that is no port is refused before anything is installed or built, by the server's own
# rule; where node is not installed yet, right after installing it.
check_port() { $build_only || node tools/serve/serve.mjs --check-port "$port"; }
if command -v node >/dev/null; then check_port; fi
# What building says goes to stderr: with --build, stdout holds the site folder alone, so
# site=$(./web.sh --build) is the path.
scripts/install-deps.sh web >&2
check_port
# The host tools (artwork, finish drawing, fonts, icon) come from run.sh's native build, which
# ./run.sh and ./windows.sh build too: one of them at a time (scripts/lock.sh), as in build-web/.
source scripts/lock.sh
lock_folder build-play
scripts/configure.sh play build-play >/dev/null
cmake --build build-play -j"$(nproc)" --target zolvar-host-tools >&2
unlock_folder build-play
lock_folder build-web
scripts/build-web.sh build-play/zolvar-host-tools.cmake build-web >/dev/null
unlock_folder build-web
site="$PWD/build-web/site"
if $build_only; then
  echo "$site"
  exit 0
fi
exec node tools/serve/serve.mjs "$site" "$port"
