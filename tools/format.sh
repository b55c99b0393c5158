#!/usr/bin/env bash
# Formats every C++ source of the tree in place with the style in .clang-format.
# With --check it changes nothing and fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
CF=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
if [[ "${1:-}" == "--check" ]]; then
    "$CF" --dry-run --Werror "${files[@]}"
else
    "$CF" -i "${files[@]}"
fi
