#!/usr/bin/env bash
# Formats every C++ source and header of the repository with the committed .clang-format.
#   scripts/format.sh          rewrites the files that differ
#   scripts/format.sh --check  changes nothing; lists each difference and fails if there is one
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" variants
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${sources[@]}"
  echo "format.sh: ${#sources[@]} files match .clang-format"
else
  clang-format -i "${sources[@]}"
fi
