#!/usr/bin/env bash
# The browser page's figures (bench/web-bench.mjs): a digit request in the page against one of the
# native program on one thread over the same thousand requests, the page ready after navigation,
# the 537,824-line result counted, shown and scrolled, and the compressed sizes of a first visit.
# It builds the native command line (Release, without the window) in build-web/native-release/,
# the page with that build's Full.Dic (scripts/web.sh), then measures both in this run.
#   bench/web.sh            REPS=N sets the runs of each figure (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
native=$root/build-web/native-release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DWENDRAKE_GUI=OFF \
  -DBUILD_TESTING=OFF >"$work/build.log" ||
  ! cmake --build "$native" --target wendrake-cli full-dic --parallel "$(nproc)" \
    >>"$work/build.log" 2>&1 ||
  ! FULL_DIC=$native/bin/Full.Dic "$root/scripts/web.sh" >>"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "web.sh: the build failed" >&2
  exit 1
fi
exec node "$root/bench/web-bench.mjs" --site "$root/build-web/site" --cli "$native/bin/wendrake-cli" \
  --modules "$root/build-web/npm-tests/node_modules" --words "$root/data/english.txt"
