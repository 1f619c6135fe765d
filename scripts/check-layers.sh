#!/usr/bin/env bash
# Fails on an include that breaks the layer rules: engine/ includes nothing of platform/, game/ or apps/, and
# platform/ nothing of game/ or apps/. Also holds two header rules of the layers above the engine: no header
# includes all configuration tables (game/gamedata/ConfigTables.h), and none but the JSON tool includes the
# full JSON header; and only the developer-tools files (MATCH3_DEV_TOOLS_SOURCES in CMakeLists.txt, with their
# headers) read MATCH3_DEV_TOOLS, the one define the rest of the game is not built with.
# Usage: scripts/check-layers.sh [root] (default: the repository).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
status=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*'

# report <what> <grep output>: one line per offending include.
report() {
  while IFS= read -r line; do echo "$1: $line" >&2; done <<<"$2"
  status=1
}

# layer <folder> <forbidden folder>...
layer() {
  local dir=$1 hits
  shift
  [[ -d $dir ]] || return 0
  local alternatives
  alternatives=$(printf '|%s/' "$@")
  if hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
    "${include}(${alternatives#|})" "$dir"); then
    report "layer violation" "$hits"
  fi
}

# header <pattern> <allowed files, blank-separated> <folder>...: no other header of these folders includes
# the pattern.
header() {
  local pattern=$1 allowed=$2 hits f
  shift 2
  local dirs=()
  for d in "$@"; do [[ -d $d ]] && dirs+=("$d"); done
  ((${#dirs[@]})) || return 0
  hits=$(grep -rnE --include='*.h' --include='*.hpp' "${include}${pattern}" "${dirs[@]}" || true)
  for f in $allowed; do hits=$(grep -v "^${f}:" <<<"$hits" || true); done
  if [[ -n $hits ]]; then report "header rule" "$hits"; fi
}

layer engine platform game apps
layer platform game apps
header 'game/gamedata/ConfigTables\.h' "" platform game apps
# JsonTool.h: its templates read and write JSON for any type (only .cpp files include it).
header '(engine/Json\.h|nlohmann/json\.hpp)' "game/framework/records/JsonTool.h" \
  platform game apps
# The developer-tools files: each listed .cpp file and the header of the same name.
dev_files=()
if [[ -f CMakeLists.txt ]]; then
  for f in $(sed -n 's/^[[:space:]]*set(MATCH3_DEV_TOOLS_SOURCES[[:space:]]*\([^)]*\)).*/\1/p' CMakeLists.txt); do
    dev_files+=("$f" "${f%.cpp}.h")
  done
fi
dirs=()
for d in engine platform game apps; do [[ -d $d ]] && dirs+=("$d"); done
if ((${#dirs[@]})) && hits=$(grep -rnw --include='*.h' --include='*.hpp' --include='*.cpp' MATCH3_DEV_TOOLS "${dirs[@]}"); then
  for f in "${dev_files[@]}"; do hits=$(grep -v "^${f}:" <<<"$hits" || true); done
  if [[ -n $hits ]]; then report "developer-tools define outside MATCH3_DEV_TOOLS_SOURCES" "$hits"; fi
fi

if ((status == 0)); then echo "layers and header rules hold"; fi
exit $status
