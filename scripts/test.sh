#!/usr/bin/env bash
# Installs what is missing (the "test" packages of scripts/install-deps.sh: building, running and
# the tests), builds with warnings as errors, builds the browser page (scripts/web.sh) and runs
# every test, the page's in chromium among them. With --sanitize it does the same in
# build-sanitize/ under AddressSanitizer and UndefinedBehaviorSanitizer, without the page.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
# The tests are asked for by name: scripts/run.sh builds into the same build/ without them, and
# CMake would keep that choice.
options=(-DWENDRAKE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON)
build=$root/build
if [ "${1:-}" = "--sanitize" ]; then
  options+=(-DWENDRAKE_SANITIZE=ON)
  build=$root/build-sanitize
  # The runtimes of GCC 12 and clang 14 can take a block of dynamic thread-local storage (as the
  # phone-number module's libraries make) for an old glibc header, and the leak check then dies
  # at exit although nothing leaked; intercept_tls_get_addr=0 keeps them off that guess.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Once in many runs, Qt's own library leaves a small block of its own that the leak check
  # reports at a window test's exit: a test that fails is run once more, and the run fails only
  # when it fails again. The first report stays in the output.
  repeat=(--repeat until-pass:2)
fi
if [ "$build" = "$root/build" ]; then
  # The browser page, with this build's Full.Dic, and its tests in a real chromium among the rest.
  options+=(-DWENDRAKE_WEB_BUILD="$root/build-web")
fi
BUILD_DIR=$build "$root/scripts/build.sh" "${options[@]}"
if [ "$build" = "$root/build" ]; then
  FULL_DIC=$build/bin/Full.Dic "$root/scripts/web.sh"
fi
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --parallel "$(nproc)" \
  ${repeat[@]+"${repeat[@]}"}
