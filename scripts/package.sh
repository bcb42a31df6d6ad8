#!/usr/bin/env bash
# Builds the Debian package in build-package/ (or BUILD_DIR) with Debian's build flags, installs
# it with apt-get, runs the installed programs (wendrake-cli 43556 and --to-digits, which loads
# the phone-number module, and the window under the offscreen platform for a few seconds), and
# checks the package with lintian, whose report is kept in build-package/lintian.txt. Fails on
# any lintian error. Needs root or sudo for apt-get.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh" package

# The hardening and optimisation flags a Debian package is built with, given on the command line:
# CMake reads CXXFLAGS and LDFLAGS only into a new build folder, and CPPFLAGS never.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
flags=(-DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS")
for kind in EXE SHARED MODULE; do flags+=(-DCMAKE_${kind}_LINKER_FLAGS="$LDFLAGS"); done
# Build type None: the flags are dpkg-buildflags' alone, as Debian builds CMake projects.
# The prefix is the package's, so that the library folder is Debian's multiarch one and the
# manual pages name the installed dictionary where the package puts it.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DWENDRAKE_WERROR=OFF "${flags[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/wendrake_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/wendrake_*_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || {
  echo "package.sh: cpack made no single wendrake_<version>_<arch>.deb" >&2
  exit 1
}
package=${packages[0]}
echo "== $(basename "$package")"
dpkg-deb --field "$package" Package Version Architecture Depends Recommends

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt-get wants a path with a slash to take a file for a package name.
(cd "$build" && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    -o DPkg::Lock::Timeout=600 "./$(basename "$package")")

work=$(mktemp -d)
windowPid=''
cleanup() {
  if [ -n "$windowPid" ]; then kill "$windowPid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
answer=$(/usr/bin/wendrake-cli 43556)
[ "$answer" = " HELLO" ] || { echo "package.sh: wendrake-cli 43556 gave '$answer'" >&2; exit 1; }
echo "== /usr/bin/wendrake-cli 43556:$answer"
# The phone-number module is found in the package's own library folder.
digits=$(/usr/bin/wendrake-cli --to-digits 1-800-FLOWERS)
[ "$digits" = "$(printf '1-800-3569377\t+1 800-356-9377')" ] ||
  { echo "package.sh: wendrake-cli --to-digits 1-800-FLOWERS gave '$digits'" >&2; exit 1; }
echo "== /usr/bin/wendrake-cli --to-digits 1-800-FLOWERS: $digits"
QT_QPA_PLATFORM=offscreen /usr/bin/wendrake >"$work/window.log" 2>&1 &
windowPid=$!
sleep 3
if ! kill -0 "$windowPid" 2>/dev/null; then
  echo "package.sh: the installed window ended early:" >&2
  cat "$work/window.log" >&2
  exit 1
fi
kill "$windowPid"
wait "$windowPid" 2>/dev/null || true
windowPid=''
echo "== /usr/bin/wendrake ran for 3 s under the offscreen platform"

status=0
lintian --info --display-info --pedantic --fail-on error "$package" >"$build/lintian.txt" 2>&1 ||
  status=$?
echo "== lintian (exit $status), kept in $build/lintian.txt:"
grep -v '^N:' "$build/lintian.txt" || true
exit $status
