#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; then builds the
# developer-tools variant of the game and runs the tests that only exist there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# -O1 with line tables: what the sanitizers need, at half the compile time of -O2 -g.
flags=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMATCH3_SANITIZE=ON)
cmake -S . -B build/test "${flags[@]}" -DMATCH3_BUILD_BENCH=ON >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")
cmake -S . -B build/test-dev "${flags[@]}" -DMATCH3_DEV_TOOLS=ON >/dev/null
cmake --build build/test-dev -j"$jobs" --target test_game_framework test_game_board
(cd build/test-dev && ctest --output-on-failure -j"$jobs" -R "DevToolkit|DeveloperFolder")
