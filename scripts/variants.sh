#!/usr/bin/env bash
# Builds the variants that the main build does not cover, each in build-<variant>/ with warnings
# as errors, and runs the core tests (core-tests and phone-tests) in each:
#   no-gui   without the window (-DWENDRAKE_GUI=OFF); its install is checked too
#   clang    every target built with clang and libstdc++
#   no-simd  the word list's scans on their plain paths (-DWENDRAKE_SIMD=OFF), without the window
# Usage: scripts/variants.sh [VARIANT...]; without a variant, all of them. A variant that fails
# to build or whose tests fail stops the script with a non-zero status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test variants

variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(no-gui clang no-simd)

# Runs the core tests of the build in $1. They are run directly rather than through ctest so that
# each variant pays only for the tests it is there for.
run_core_tests() {
  local tests=$1/tests
  "$tests/core-tests" --gtest_brief=1
  "$tests/phone-tests" --gtest_brief=1
}

for variant in "${variants[@]}"; do
  build=$root/build-$variant
  echo "== variant $variant in $build"
  case $variant in
    no-gui)
      BUILD_DIR=$build "$root/scripts/build.sh" -DWENDRAKE_WERROR=ON -DWENDRAKE_GUI=OFF
      run_core_tests "$build"
      "$root/tests/install/check-install.sh" "$build" --no-gui
      ;;
    clang)
      CC=clang CXX=clang++ BUILD_DIR=$build "$root/scripts/build.sh" -DWENDRAKE_WERROR=ON
      run_core_tests "$build"
      ;;
    no-simd)
      BUILD_DIR=$build "$root/scripts/build.sh" -DWENDRAKE_WERROR=ON -DWENDRAKE_SIMD=OFF \
        -DWENDRAKE_GUI=OFF
      run_core_tests "$build"
      ;;
    *)
      echo "variants.sh: unknown variant $variant (no-gui, clang, no-simd)" >&2
      exit 2
      ;;
  esac
done
