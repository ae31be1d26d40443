#!/usr/bin/env bash
# run.sh -- installs what is missing, builds the game into build-play/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh play
scripts/configure.sh play build-play
cmake --build build-play -j"$(nproc)" --target zolvar
exec build-play/bin/zolvar
