#!/usr/bin/env bash
# Installs what building and running need when it is missing (the "run" packages of
# scripts/install-deps.sh), builds the programs without the tests, and starts the window on its
# bundled dictionary. Without a display the command line answers two sample requests instead,
# and says how to get the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" -DBUILD_TESTING=OFF
bin=$root/build/bin
if [ -x "$bin/wendrake" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/wendrake" "$@"
fi
if [ -x "$bin/wendrake" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset). To see the window, run this on"
  echo "a desktop, or under a virtual display: apt-get install xvfb && xvfb-run $bin/wendrake"
  echo "Meanwhile the command line answers 43556 and 6338196816618837329:"
fi
"$bin/wendrake-cli" 43556 6338196816618837329
