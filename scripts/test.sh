#!/usr/bin/env bash
# Checks the layer rules, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. The developer-tools files are a library of their own (match3_devtools, with MATCH3_DEV_TOOLS
# on) that this build compiles and tests next to the rest, so no second build of the game is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layers.sh
# The window tests run under xvfb-run, which needs xauth (only recommended by xvfb).
scripts/deps.sh xvfb xauth
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# -Og with line tables: the tests run as fast as at -O1 (the sanitizers' checks dominate) and compile in about
# two thirds of its time.
flags=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DMATCH3_SANITIZE=ON)
cmake -S . -B build/test "${flags[@]}" -DMATCH3_BUILD_BENCH=ON >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs")
