#!/usr/bin/env bash
# Makes an asset folder for trying levels that are not shipped: every entry of assets/ linked, except
# Data/Level, which is a real folder holding copies of the shipped level files (to overwrite freely).
# Usage: tools/levels/staging.sh DIR   (then MATCH3_ASSETS=DIR match3 --level N ...)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$1
rm -rf "$dir"
mkdir -p "$dir/Data/Level"
for e in "$root"/assets/*; do [[ $(basename "$e") == Data ]] || ln -s "$e" "$dir/"; done
for e in "$root"/assets/Data/*; do [[ $(basename "$e") == Level ]] || ln -s "$e" "$dir/Data/"; done
cp "$root"/assets/Data/Level/* "$dir/Data/Level/"
