#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its bundled dictionary. Without a
# display the command line answers a sample request instead, and says how to get the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin=$root/build/bin
if [ -x "$bin/Wendrake" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/Wendrake" "$@"
fi
if [ -x "$bin/Wendrake" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset). To see the window, run this on"
  echo "a desktop, or under a virtual display: apt-get install xvfb && xvfb-run $bin/Wendrake"
  echo "Meanwhile the command line answers 43556 and 6338196816618837329:"
fi
"$bin/wendrake-cli" 43556 6338196816618837329
