#!/usr/bin/env bash
# run.sh -- installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLVAR_TESTS=OFF -DZOLVAR_BENCH=OFF
cmake --build build -j"$(nproc)" --target zolvar
exec build/bin/zolvar
