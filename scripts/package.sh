#!/usr/bin/env bash
# Builds the Debian packages of the checked-out commit in build-package/ (or BUILD_DIR) with
# dpkg-buildpackage and debian/: the source package (wendrake_<version>.orig.tar.xz made from git
# without debian/, wendrake_<version>-<revision>.debian.tar.xz and the .dsc) and the binary
# packages wendrake-cli and wendrake, with their debug symbols. Changes to tracked files that are
# not committed yet are packaged too, with a note; untracked files never are.
# It builds them twice, the second time later, in another folder, in another time zone and with
# another umask, and fails unless both builds give the same bytes, or unless each package holds
# exactly the files it should. Then it installs both packages with apt-get, runs the installed
# programs (wendrake-cli 43556 and --to-digits, which loads the phone-number module, and the
# window under the offscreen platform for a few seconds), and checks every package, the source
# included, with lintian, whose report is kept in build-package/lintian.txt. Fails on any lintian
# error or warning. Needs root or sudo for apt-get.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh" package
fail() {
  echo "package.sh: $*" >&2
  exit 1
}

cd "$root"
git rev-parse --verify -q HEAD >/dev/null ||
  fail "$root is no git checkout: the source package is made from git"
# One version: the project's in CMakeLists.txt, which debian/changelog's must carry.
upstream=$(sed -n 's/^project(Wendrake VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "${version%-*}" = "$upstream" ] ||
  fail "debian/changelog's version $version is not CMakeLists.txt's $upstream"
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

# The tree to package: HEAD, or HEAD with the uncommitted changes of tracked files, as a commit
# that git stash create makes without touching the work tree or the stash.
commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  commit=$(git stash create)
  echo "package.sh: packaging HEAD with the uncommitted changes of tracked files" >&2
fi
# Every date that the build writes is the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

rm -rf "$build"
mkdir -p "$build/first" "$build/second"
orig=wendrake_$upstream.orig.tar.xz
# The upstream tarball, made as git archive makes it (file dates of the commit, names sorted) and
# compressed on one thread, so that the same commit gives the same bytes.
git archive --format=tar --prefix="wendrake-$upstream/" "$commit" -- . ':(exclude)debian' |
  xz -6 -T1 >"$build/$orig"

# Builds every package in WORK/wendrake-<version>/ and moves the results to $build/OUTPUT.
# Usage: build_once OUTPUT WORK [VAR=VALUE...], the variables set for dpkg-buildpackage.
build_once() {
  local out=$1 work=$2
  shift 2
  rm -rf "$work"
  mkdir -p "$work"
  cp "$build/$orig" "$work/"
  tar -xJf "$work/$orig" -C "$work"
  git archive --format=tar "$commit" debian | tar -x -C "$work/wendrake-$upstream"
  if ! (cd "$work/wendrake-$upstream" &&
    env "$@" dpkg-buildpackage -us -uc -J"$(nproc)" >"$build/$out/build.log" 2>&1); then
    tail -40 "$build/$out/build.log" >&2
    fail "dpkg-buildpackage failed; its whole output is in $build/$out/build.log"
  fi
  find "$work" -maxdepth 1 -type f ! -name "$orig" -exec mv -t "$build/$out" {} +
  cp "$build/$orig" "$build/$out/"
  rm -rf "$work"
}
echo "== building the packages of $(git rev-parse --short HEAD) twice (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
build_once first "$build/work"
(umask 0002 && build_once second "$build/work-second/elsewhere" TZ=Pacific/Kiritimati)
rm -rf "$build/work-second"

# The packages and the source package, byte for byte; the .buildinfo and .changes files record
# the build's own environment and are left out.
compared=0
different=()
for file in "$build"/first/*.deb "$build"/first/*.dsc "$build"/first/*.tar.xz; do
  name=$(basename "$file")
  compared=$((compared + 1))
  cmp -s "$file" "$build/second/$name" || different+=("$name")
done
[ "$(ls "$build"/first/*.deb | wc -l)" -eq "$(ls "$build"/second/*.deb | wc -l)" ] ||
  fail "the two builds made different sets of packages"
if [ ${#different[@]} -gt 0 ]; then
  fail "the two builds differ in ${different[*]} (kept in $build/first and $build/second;" \
    "diffoscope shows where)"
fi
echo "== the two builds gave the same bytes in all $compared files:"
mv "$build"/first/* "$build/"
rm -rf "$build/first" "$build/second"
(cd "$build" && sha256sum ./*.deb ./*.dsc ./*.tar.xz)
for package in "$build"/*.deb; do
  echo "== $(basename "$package")"
  dpkg-deb --field "$package" Package Version Architecture Depends Recommends
done

# What each package holds, file for file (compressed or not, as dh_compress finds their size):
# the command line's package must work alone, and the window's shares its files.
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
expected_cli=(
  usr/bin/wendrake-cli
  "usr/lib/$multiarch/wendrake/wendrake-phonenumber.so"
  usr/share/bash-completion/completions/wendrake-cli
  usr/share/doc/wendrake-cli/COPYING.SCOWL
  usr/share/doc/wendrake-cli/COPYING.naughty-words
  usr/share/doc/wendrake-cli/COPYING.subtlex
  usr/share/doc/wendrake-cli/README.md
  usr/share/doc/wendrake-cli/changelog.Debian
  usr/share/doc/wendrake-cli/copyright
  usr/share/lintian/overrides/wendrake-cli
  usr/share/man/man1/wendrake-cli.1
  usr/share/wendrake/Full.Dic
)
expected_window=(
  usr/bin/wendrake
  usr/share/applications/wendrake.desktop
  usr/share/doc/wendrake
  usr/share/icons/hicolor/scalable/apps/wendrake.svg
  usr/share/man/man1/wendrake.1
  usr/share/metainfo/org.example.wendrake.metainfo.xml
)
check_contents() {
  local package=$1; shift
  diff -u <(printf '%s\n' "$@" | LC_ALL=C sort) \
    <(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sed 's|^\./||; s|\.gz$||' |
      LC_ALL=C sort) || fail "$(basename "$package") holds other files (- expected, + held)"
}
check_contents "$build/wendrake-cli_${version}_$arch.deb" "${expected_cli[@]}"
check_contents "$build/wendrake_${version}_$arch.deb" "${expected_window[@]}"
[ "$(dpkg-deb --fsys-tarfile "$build/wendrake_${version}_$arch.deb" | tar -tv |
  awk '$6 == "./usr/share/doc/wendrake" { print $8 }')" = wendrake-cli ] ||
  fail "the window's documentation folder is not a link to wendrake-cli's"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt-get wants a path with a slash to take a file for a package name.
(cd "$build" && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --reinstall \
  -o DPkg::Lock::Timeout=600 "./wendrake-cli_${version}_$arch.deb" "./wendrake_${version}_$arch.deb")

work=$(mktemp -d)
windowPid=''
cleanup() {
  if [ -n "$windowPid" ]; then kill "$windowPid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
answer=$(/usr/bin/wendrake-cli 43556)
[ "$answer" = " HELLO" ] || fail "wendrake-cli 43556 gave '$answer'"
echo "== /usr/bin/wendrake-cli 43556:$answer"
# The phone-number module is found in the package's own library folder.
digits=$(/usr/bin/wendrake-cli --to-digits 1-800-FLOWERS)
[ "$digits" = "$(printf '1-800-3569377\t+1 800-356-9377')" ] ||
  fail "wendrake-cli --to-digits 1-800-FLOWERS gave '$digits'"
echo "== /usr/bin/wendrake-cli --to-digits 1-800-FLOWERS: $digits"
# The command line is linked to the shared C++ library, as Debian's programs are, and the
# command line's package pulls in no Qt.
ldd /usr/bin/wendrake-cli | grep -q 'libstdc++\.so' ||
  fail "/usr/bin/wendrake-cli is not linked to the shared C++ library"
if dpkg-deb --field "$build/wendrake-cli_${version}_$arch.deb" Depends | grep -qi qt; then
  fail "wendrake-cli depends on Qt"
fi
QT_QPA_PLATFORM=offscreen /usr/bin/wendrake >"$work/window.log" 2>&1 &
windowPid=$!
sleep 3
if ! kill -0 "$windowPid" 2>/dev/null; then
  cat "$work/window.log" >&2
  fail "the installed window ended early"
fi
kill "$windowPid"
wait "$windowPid" 2>/dev/null || true
windowPid=''
echo "== /usr/bin/wendrake ran for 3 s under the offscreen platform"

# Every package of the build, the source package included, as the .changes file lists them.
status=0
lintian --info --display-info --pedantic --fail-on error,warning \
  "$build/wendrake_${version}_$arch.changes" >"$build/lintian.txt" 2>&1 || status=$?
echo "== lintian (exit $status), kept in $build/lintian.txt:"
grep -v '^N:' "$build/lintian.txt" || true
exit $status
