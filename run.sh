#!/usr/bin/env bash
# run.sh -- installs what is missing, builds the game into build-play/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh play
# ./web.sh and ./windows.sh build into build-play/ too: one at a time, and never the game itself.
source scripts/lock.sh
lock_folder build-play
scripts/configure.sh play build-play
cmake --build build-play -j"$(nproc)" --target zolvar
unlock_folder build-play
exec build-play/bin/zolvar
