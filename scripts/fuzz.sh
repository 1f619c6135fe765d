#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for the given number of seconds (default 60) from its seed corpus in fuzz/corpus/<target>. Not part of
# CI. New corpus inputs go to build/fuzz/corpus/<target>; an input that crashes, leaks or hangs a target is
# kept in build/fuzz/findings/<target>/ and named at the end. JOBS sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh clang-14 libclang-rt-14-dev
CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DMATCH3_FUZZ=ON -DMATCH3_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"${JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for src in fuzz/*_fuzz.cpp; do
  target=$(basename "$src" .cpp)
  name=${target%_fuzz}
  work=build/fuzz/corpus/$name findings=build/fuzz/findings/$name
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  if ! build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" >"build/fuzz/$target.log" 2>&1; then
    failed+=("$target")
    grep -E "^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|artifact_prefix|Test unit written)" "build/fuzz/$target.log" || true
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added)" "build/fuzz/$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (logs: build/fuzz/<target>.log)"
  exit 1
fi
echo "no findings"
