#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when they are missing. Runs apt-get as root, or
# through sudo. Usage: scripts/install-deps.sh [GROUP...], where each group adds its packages to
# those of the groups it builds on:
#   run      building the programs and running them (scripts/run.sh)
#   web      what building the browser page needs: emscripten, node and npm (scripts/web.sh)
#   test     run and web, and what the tests need (scripts/test.sh)
#   bench    run, and what the benchmarks need (bench/run.sh)
#   fuzz     run, and clang for the libFuzzer targets (scripts/fuzz.sh)
#   variants run, and clang and clang-format for the other builds and the format check
#            (scripts/variants.sh, which adds the test group, and scripts/format.sh)
#   package  run, and what building, installing and checking the Debian packages needs
#            (scripts/package.sh): dpkg-buildpackage, debhelper, lintian and the build's own
#            dependencies of debian/control
# Without a group, every group's packages.
set -euo pipefail
run=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev libjpeg62-turbo-dev fonts-liberation2
  libphonenumber-dev
)
# The window's screenshot test runs it under Xvfb (xvfb), finds it (x11-utils), takes the picture
# (imagemagick) and clicks (xdotool); a command-line test splits a batch with GNU parallel; the
# phone finder's accent folding is tried on Debian's French, German and Spanish word lists; the
# page's tests drive Debian's chromium.
test=(googletest libgtest-dev libgmock-dev desktop-file-utils appstream bash-completion
  xvfb x11-utils imagemagick xdotool parallel wfrench wngerman wspanish chromium)
web=(emscripten nodejs npm)
bench=(libbenchmark-dev)
fuzz=(clang libclang-rt-dev)
variants=(clang clang-format)
package=(dpkg-dev debhelper file git lintian libjpeg-dev xz-utils)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(run web test bench fuzz variants package)
packages=("${run[@]}")
for group in "${groups[@]}"; do
  case $group in
    run) ;;
    web) packages+=("${web[@]}") ;;
    test) packages+=("${web[@]}" "${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    variants) packages+=("${variants[@]}") ;;
    package) packages+=("${package[@]}") ;;
    *) echo "install-deps.sh: unknown group $group (run, web, test, bench, fuzz, variants, package)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  # A Node.js package from outside Debian (NodeSource's) brings its own npm, and Debian's npm
  # would conflict with it.
  if [ "$package" = npm ] && command -v npm >/dev/null; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
