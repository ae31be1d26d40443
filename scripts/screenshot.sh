#!/usr/bin/env bash
# screenshot.sh -- regenerates docs/screenshot.png with the headless frame capture: the exact
# picture a player sees at the end of docs/screenshot-scenario.txt. Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/configure.sh test build >/dev/null
cmake --build build -j"$(nproc)" --target zolvar-replay
build/bin/zolvar-replay docs/screenshot-scenario.txt --no-trace --png docs/screenshot.png
echo "wrote docs/screenshot.png"
