#!/usr/bin/env bash
# Fails when a layer includes a layer above it: engine/ includes nothing of platform/ or game/, and
# platform/ nothing of game/. Usage: scripts/check-layers.sh [root] (default: the repository).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
status=0
# check <layer> <forbidden prefix>...: every quoted or angled include of a forbidden folder is a violation.
check() {
  local layer=$1
  shift
  [[ -d $layer ]] || return 0
  local pattern
  pattern=$(printf '|%s/' "$@")
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*(${pattern#|})"
  local hits
  if hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "$pattern" "$layer"); then
    while IFS= read -r line; do echo "layer violation: $line" >&2; done <<<"$hits"
    status=1
  fi
}
check engine platform game apps
check platform game apps
if ((status == 0)); then echo "layers: engine/ and platform/ include nothing above them"; fi
exit $status
