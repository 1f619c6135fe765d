#!/usr/bin/env bash
# tools/levels/play-range.sh on a stand-in game: a game whose usage names --summary gets the seed range in one
# batch run, however long its usage text; one without it (or PLAY_TRACE set) is run once a seed.
set -euo pipefail
range="$(cd "$(dirname "$0")/../.." && pwd)/tools/levels/play-range.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# game <name> <usage first line>: a stand-in that prints that line and a long usage text after it (long
# enough that a reader leaving at the first line makes the rest of the write fail), and one line a run.
game() {
  cat >"$tmp/$1" <<GAME
#!/usr/bin/env bash
if [[ \$1 == --help ]]; then echo "$2"; for ((i = 0; i < 20000; ++i)); do echo "usage line \$i"; done; exit 0; fi
if [[ " \$* " == *" --summary "* ]]; then echo "batch \$*"; else echo "[0.000s] result lose: out of moves"; fi
GAME
  chmod +x "$tmp/$1"
}

expect() {  # expect <case> <game> <pattern> [env...]
  local out
  out=$(env "${@:4}" "$range" "$tmp/$2" 7 rand 1 3 2>&1)
  if [[ $out == $3 ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: got: $out"
    failures=$((failures + 1))
  fi
}

game batch "  --summary [--seeds A-B]"
game plain "  --level N"
expect "batch game with a long usage" batch "batch --level 7 --policy rand --seeds 1-3 --summary"
expect "game without a batch mode" plain "level=7 policy=rand seed=1 result=lose"*"seed=3 result=lose"*
expect "trace asked for" batch "level=7 policy=rand seed=1 result=lose"*"seed=3 result=lose"* PLAY_TRACE=1

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
