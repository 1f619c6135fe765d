#!/usr/bin/env bash
# scripts/check-layers.sh on small planted trees: a clean tree passes, each upward include and each header that
# breaks a header rule, and each file outside the developer-tools list that reads their define, fails and is named.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# plant <case> <file> <line>: a tree whose engine/ and platform/ are clean, plus one file holding <line>.
plant() {
  local dir="$tmp/$1"
  mkdir -p "$dir/engine/ui" "$dir/platform" "$dir/game/app"
  printf '#include "engine/Object.h"\n#include <vector>\n' >"$dir/engine/ui/Widget.h"
  printf '#include "engine/Object.h"\n' >"$dir/platform/Sdk.cpp"
  printf '#include "platform/Sdk.h"\n#include "engine/Object.h"\n' >"$dir/game/app/Game.cpp"
  printf 'set(MATCH3_DEV_TOOLS_SOURCES game/dev/Panel.cpp game/dev/Switches.cpp)\n' >"$dir/CMakeLists.txt"
  if [[ -n $2 ]]; then
    mkdir -p "$(dirname "$dir/$2")"
    printf '%s\n' "$3" >>"$dir/$2"
  fi
  echo "$dir"
}

expect() {  # expect <pass|fail> <case> <file> <line>
  local dir out rc=0
  dir=$(plant "$2" "$3" "$4")
  out=$("$check" "$dir" 2>&1) || rc=$?
  if [[ $1 == pass && $rc -ne 0 ]] || [[ $1 == fail && $rc -eq 0 ]]; then
    echo "FAIL $2: expected $1, got rc=$rc: $out"
    failures=$((failures + 1))
  elif [[ $1 == fail && $out != *"$3"* ]]; then
    echo "FAIL $2: the report does not name $3: $out"
    failures=$((failures + 1))
  else
    echo "ok   $2"
  fi
}

expect pass clean "" ""
expect pass game-uses-both game/app/Other.cpp '#include "engine/Engine.h"'
expect pass comment-only engine/Doc.h '// the game/ folder includes this header'
expect fail engine-includes-game engine/ui/Widget.h '#include "game/framework/ui/UIBase.h"'
expect fail engine-includes-platform engine/Core.cpp '#include "platform/NativeBridge.h"'
expect fail engine-angled engine/Core.cpp '#include <game/app/GameEntry.h>'
expect fail engine-relative engine/ui/Widget.h '#  include "../game/app/GameEntry.h"'
expect fail platform-includes-game platform/Sdk.cpp '#include "game/sdk/AdManager.h"'
expect fail platform-includes-app platform/Sdk.h '#include "apps/match3/Main.h"'
expect pass tables-in-a-cpp game/app/Game.cpp '#include "game/gamedata/ConfigTables.h"'
expect pass one-table-in-a-header game/ui/Window.h '#include "game/gamedata/tables/DataAudio.h"'
expect fail all-tables-in-a-header game/ui/Window.h '#include "game/gamedata/ConfigTables.h"'
expect pass json-in-a-cpp game/app/Game.cpp '#include "engine/Json.h"'
expect pass json-in-the-json-tool game/framework/records/JsonTool.h '#include "engine/Json.h"'
expect pass json-declared-in-a-header game/ui/Window.h '#include "engine/JsonFwd.h"'
expect fail json-in-a-header game/ui/Window.h '#include "engine/Json.h"'
expect fail nlohmann-in-a-header platform/Sdk.h '#include <nlohmann/json.hpp>'
expect pass dev-tools-source game/dev/Switches.cpp '#if MATCH3_DEV_TOOLS'
expect pass dev-tools-header game/dev/Panel.h '#if MATCH3_DEV_TOOLS'
expect fail dev-define-elsewhere game/app/Game.cpp '#if MATCH3_DEV_TOOLS'
expect fail dev-define-in-a-header game/dev/Other.h '#ifdef MATCH3_DEV_TOOLS'

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
