#!/usr/bin/env bash
# Every C++ file the repository tracks is as the repository's .clang-format
# lays it out; names the files that are not.
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found under $1" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
