#!/usr/bin/env bash
# Each library's include root holds what its row of scripts/check-layers names
# and nothing else: a header of a folder the row names is found through it, a
# header of any other folder (another scene, app/, a backend, the hosts) is not,
# so including it does not compile.
#   layer_roots_test.sh COMPILER SOURCE_DIR TARGET=LAYER=DIR:DIR... ...
set -euo pipefail
compiler=$1 src=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
# Run from a folder of its own, so the compiler names every file it finds in full.
cd "$(mktemp -d)"
trap 'rmdir "$PWD"' EXIT
folders=(platform/engine platform/engine/core platform/engine/devices platform/engine/media
  platform/engine/graph platform/engine/particles platform/engine/frame platform/ads platform/sdl platform/gl platform/web game scenes/activity
  scenes/loading scenes/title scenes/spa scenes/makeup scenes/dressup app hosts)

# The file the compiler finds for "header" through the dirs, or nothing.
found() {
  local dirs=$1 header=$2 flags=()
  IFS=: read -r -a list <<<"$dirs"
  for d in "${list[@]}"; do flags+=(-I "$d"); done
  printf '#include "%s"\n' "$header" |
    "$compiler" -x c++ -std=c++20 -MM -MG "${flags[@]}" - 2>/dev/null |
    tr ' \\' '\n\n' | grep -F "/$header" | grep -v "^$header\$" | head -n1 || true
}

for entry in "$@"; do
  IFS='=' read -r target layer dirs <<<"$entry"
  row=$("$src/scripts/check-layers" --cmake | awk -v l="$layer" '$1 == l { $1 = ""; print }')
  [ -n "$row" ] || fail "$target: no row for $layer"
  for folder in "${folders[@]}"; do
    header=$(cd "$src" && ls "$folder"/*.h | sort | head -n1)
    allowed=no
    for use in $row; do [[ $folder == "$use" || $folder == "$use"/* ]] && allowed=yes; done
    at=$(found "$dirs" "$header")
    if [ $allowed = yes ] && [ -z "$at" ]; then fail "$target ($layer) does not find $header"; fi
    if [ $allowed = no ] && [ -n "$at" ]; then fail "$target ($layer) finds $header at $at"; fi
  done
done
echo ok
