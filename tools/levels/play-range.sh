#!/usr/bin/env bash
# One sweep job: plays level N with a policy over a range of seeds and prints one key=value line per play.
# Usage: tools/levels/play-range.sh MATCH3 LEVEL POLICY FIRST LAST [LEVEL_FILE] [EXTRA OPTIONS...]
# With a game that plays a seed range in one process (--seeds A-B --summary) it hands the range over, unless
# PLAY_TRACE is set: then, as with a game without it, it runs one process a seed and reads each run's lines,
# adding the target left after each move (trace=), which a probe's near-miss figures need.
set -uo pipefail
match3=$1 level=$2 policy=$3 first=$4 last=$5
file=${6:-}
shift $(( $# < 6 ? $# : 6 ))
fileopt=()
[[ -n $file ]] && fileopt=(--level-file "$file")
# (the help text is read whole first: grep -q's early exit would make the game's status a pipe failure)
help=$("$match3" --help 2>&1)
if [[ -z ${PLAY_TRACE:-} && $help == *--summary* ]]; then
  exec "$match3" --level "$level" --policy "$policy" --seeds "$first-$last" "${fileopt[@]}" --summary "$@"
fi
for ((seed = first; seed <= last; ++seed)); do
  out=$("$match3" --level "$level" --policy "$policy" --seed "$seed" "$@" 2>&1)
  status=$?
  moves=$(grep -c '] move [0-9]*:' <<<"$out")
  last_move=$(grep '] move [0-9]*:' <<<"$out" | tail -1)
  line=$(grep '] result ' <<<"$out" | tail -1)
  result=$(sed -n 's/.*] result \([a-z]*\):.*/\1/p' <<<"$line")
  left=$(sed -n 's/.*moves left \([0-9]*\).*/\1/p' <<<"$line")
  score=$(sed -n 's/.*score \([0-9]*\).*/\1/p' <<<"$line")
  stars=$(sed -n 's/.*stars \([0-9]*\).*/\1/p' <<<"$last_move")
  target=$(sed -n 's/.*target left \([0-9]*\).*/\1/p' <<<"$last_move")
  [[ $result == win ]] && target=0
  trace=$(sed -n 's/.*] move [0-9]*:.*target left \([0-9]*\).*/\1/p' <<<"$out" | paste -sd, -)
  echo "level=$level policy=$policy seed=$seed result=${result:-error} moves=$moves moves_left=${left:-0}" \
    "score=${score:-0} stars=${stars:-0} target_left=${target:-0} status=$status" \
    "trace=${trace:--}"
done
