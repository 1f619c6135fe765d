#!/usr/bin/env bash
# Plays levels with the headless bot over many seeds, one process per level and seed range, spread over the
# cores (or machines) by GNU parallel. Prints one key=value line per play; merge them into the manifest with
# tools/levels/manifest.py merge.
#
#   scripts/level-sweep.sh [-j JOBS] [--policy rand|hint|greedy] [--seeds A-B] [--chunk K]
#                          [--match3 PATH] [--assets DIR] [--trace] [--sshlogin LOGINS] [--] LEVELS > results.txt
#
# LEVELS are numbers and ranges (1-60 61-1500 1500). Defaults: 8 jobs, policy rand, seeds 1-200, 50 seeds a
# job, build/rel/match3, the shipped assets (--assets: another asset folder, tools/levels/staging.sh makes
# one). --trace adds each play's target left after every move (one process a play: slower), which probes
# need for their near-miss figures. Options after -- go to every play (--streak 3, --boosters 1,2,3, ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=8 policy=rand seeds=1-200 chunk=50 match3="$root/build/rel/match3" ssh=() levels=() extra=()
while (($#)); do
  case $1 in
    -j) jobs=$2; shift 2 ;;
    --policy) policy=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --chunk) chunk=$2; shift 2 ;;
    --match3) match3=$2; shift 2 ;;
    --sshlogin) ssh=(--sshlogin "$2" --env MATCH3_ASSETS --env PLAY_TRACE); shift 2 ;;
    --trace) export PLAY_TRACE=1; shift ;;
    --assets) export MATCH3_ASSETS=$(cd "$2" && pwd); shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) levels+=("$1"); shift ;;
  esac
done
[[ ${#levels[@]} -gt 0 ]] || { echo "usage: $0 [options] LEVELS (see the script's head)" >&2; exit 2; }
command -v parallel >/dev/null || { echo "GNU parallel is missing: apt-get install parallel" >&2; exit 2; }
[[ -x $match3 ]] || { echo "no game at $match3 (cmake --build build/rel --target match3)" >&2; exit 2; }
first=${seeds%-*} last=${seeds#*-}
for range in "${levels[@]}"; do
  lo=${range%-*} hi=${range#*-}
  for ((n = lo; n <= hi; ++n)); do
    for ((s = first; s <= last; s += chunk)); do
      e=$((s + chunk - 1)); ((e > last)) && e=$last
      echo "$n $s $e"
    done
  done
done | nice parallel -j "$jobs" "${ssh[@]}" --colsep ' ' \
  "$root/tools/levels/play-range.sh" "$match3" {1} "$policy" {2} {3} "''" "${extra[@]}"
