#!/usr/bin/env bash
# Builds the browser page into build-web/site/ (or the folder in WEB_BUILD_DIR): the core as
# WebAssembly with Debian's emscripten, the page's files, the bundled Full.Dic and libphonenumber's
# JavaScript build from npm (pinned in src/web/package-lock.json). It installs what is missing
# (the "run" and "web" packages of scripts/install-deps.sh). Full.Dic is the one in FULL_DIC when
# that is set, else encoded by a native build of its tool in build-web/native/.
#   scripts/web.sh                 build the site
#   scripts/web.sh --serve [PORT]  build it, then serve it on 127.0.0.1 (default port 8000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
serve=0
port=8000
case "${1:-}" in
  "") ;;
  --serve)
    serve=1
    port=${2:-8000}
    if ! [[ $port =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
      echo "web.sh: --serve needs a port from 1 to 65535, not \"$port\"" >&2
      exit 2
    fi
    ;;
  *) echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;;
esac

# The native build of Full.Dic needs the "run" packages (the compiler, CMake, libphonenumber).
"$root/scripts/install-deps.sh" run web
for tool in emcmake em++ node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "web.sh: $tool is missing after the install of the web packages" >&2
    exit 1
  fi
done
# Debian's emscripten finds its Node modules (acorn and the like) where Debian installs them.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
web=${WEB_BUILD_DIR:-$root/build-web}
mkdir -p "$web"

full_dic=${FULL_DIC:-}
if [ -z "$full_dic" ]; then
  cmake -S "$root" -B "$web/native" -DWENDRAKE_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$web/native" --target full-dic --parallel "$(nproc)"
  full_dic=$web/native/bin/Full.Dic
fi
if [ ! -f "$full_dic" ]; then
  echo "web.sh: no Full.Dic at $full_dic" >&2
  exit 1
fi

# The npm packages of the page (src/web) and of its tests (tests/web), each exactly as locked,
# in a folder of the build; no package runs a script of its own.
npm_install() {
  local from=$1 to=$2
  mkdir -p "$to"
  if ! cmp -s "$from/package-lock.json" "$to/package-lock.json" || [ ! -d "$to/node_modules" ]; then
    cp "$from/package.json" "$from/package-lock.json" "$to/"
    (cd "$to" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
}
npm_dir=$web/npm
npm_install "$root/src/web" "$npm_dir"
npm_install "$root/tests/web" "$web/npm-tests"

emcmake cmake -S "$root" -B "$web/wasm" -DCMAKE_BUILD_TYPE=Release -DWENDRAKE_WERROR=ON \
  -DWENDRAKE_FULL_DIC="$full_dic" \
  -DWENDRAKE_PHONENUMBER_JS="$npm_dir/node_modules/google-libphonenumber/dist/libphonenumber.js" \
  -DWENDRAKE_SITE_DIR="$web/site" >/dev/null
cmake --build "$web/wasm" --parallel "$(nproc)"
echo "web.sh: the site is in $web/site"

if [ "$serve" -eq 1 ]; then
  exec node "$root/src/web/serve.mjs" "$web/site" "$port"
fi
