#!/usr/bin/env bash
# Builds the game and runs it: in a window when there is a display, else headless; arguments go to the game
# (see `match3 --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMATCH3_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target match3
exec build/release/match3 "$@"
