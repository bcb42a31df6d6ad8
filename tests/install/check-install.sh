#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR and checks what an install gives: the tree, file for
# file; the installed programs running from it (the command line finds the bundled dictionary
# in ../share/wendrake/, the window stays up under the offscreen platform); one version in
# --version, the manual pages, the metadata and the changelog; the validators on the desktop
# entry and the metadata; the manual pages without groff warnings; the bash completion.
# Usage: tests/install/check-install.sh BUILD_DIR [--no-gui]
set -euo pipefail
build=$1
gui=yes
[ "${2:-}" = --no-gui ] && gui=no
work=$(mktemp -d)
windowPid=''
cleanup() {
  if [ -n "$windowPid" ]; then kill "$windowPid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "the install failed"; }
usr=$work/root/usr
[ "$(cd "$work/root" && ls)" = usr ] || fail "the install wrote outside the prefix"

expected=(
  bin/wendrake-cli
  lib/wendrake/wendrake-phonenumber.so
  share/bash-completion/completions/wendrake-cli
  share/doc/wendrake/COPYING.SCOWL
  share/doc/wendrake/COPYING.naughty-words
  share/doc/wendrake/COPYING.subtlex
  share/doc/wendrake/LICENSE
  share/doc/wendrake/README.md
  share/doc/wendrake/changelog
  share/doc/wendrake/copyright
  share/man/man1/wendrake-cli.1
  share/wendrake/Full.Dic
)
if [ $gui = yes ]; then
  expected+=(
    bin/wendrake
    share/applications/wendrake.desktop
    share/icons/hicolor/scalable/apps/wendrake.svg
    share/man/man1/wendrake.1
    share/metainfo/org.example.wendrake.metainfo.xml
  )
fi
diff -u <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
  <(cd "$usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed tree differs from the expected one (- expected, + installed)"
for program in "$usr"/bin/*; do
  [ -x "$program" ] || fail "$program is not executable"
done

# The installed programs, with a home of their own so that nothing of the user's is read.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
answer=$("$usr/bin/wendrake-cli" 43556) || fail "the installed wendrake-cli failed"
[ "$answer" = " HELLO" ] || fail "the installed wendrake-cli answered '$answer' to 43556"

# The phone-number module is found where the install put it.
digits=$("$usr/bin/wendrake-cli" --to-digits 1-800-FLOWERS) || fail "the installed --to-digits failed"
[ "$digits" = "$(printf '1-800-3569377\t+1 800-356-9377')" ] ||
  fail "the installed wendrake-cli answered '$digits' to --to-digits 1-800-FLOWERS"

version=$("$usr/bin/wendrake-cli" --version)
version=${version#wendrake-cli }
manuals=("$usr/share/man/man1/wendrake-cli.1")
[ $gui = yes ] && manuals+=("$usr/share/man/man1/wendrake.1")
for manual in "${manuals[@]}"; do
  grep -q "^\.TH .* \"Wendrake $version\"" "$manual" || fail "$manual does not show version $version"
  warnings=$(groff -man -ww -z "$manual" 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about $manual: $warnings"
done
head -1 "$usr/share/doc/wendrake/changelog" | grep -q "^wendrake ($version) " ||
  fail "the changelog does not start with version $version"

if [ $gui = yes ]; then
  metainfo=$usr/share/metainfo/org.example.wendrake.metainfo.xml
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not show $version"
  command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing (apt-get install desktop-file-utils)"
  desktop-file-validate "$usr/share/applications/wendrake.desktop" ||
    fail "desktop-file-validate refuses the desktop entry"
  command -v appstreamcli >/dev/null || fail "appstreamcli is missing (apt-get install appstream)"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli refuses the metadata"; }
  # A software centre and the manual show the window's second question by the box's name.
  grep -q "Phone number mode" "$metainfo" || fail "the metadata does not describe Phone number mode"
  grep -q '^\.SH PHONE NUMBER MODE' "$usr/share/man/man1/wendrake.1" ||
    fail "wendrake(1) does not describe phone number mode"

  windowVersion=$(QT_QPA_PLATFORM=offscreen "$usr/bin/wendrake" --version) ||
    fail "the installed window's --version failed"
  [ "$windowVersion" = "Wendrake $version" ] || fail "the window shows version '$windowVersion'"

  # The window stays up for a few seconds under the offscreen platform.
  QT_QPA_PLATFORM=offscreen "$usr/bin/wendrake" >"$work/window.log" 2>&1 &
  windowPid=$!
  sleep 3
  kill -0 "$windowPid" 2>/dev/null || { cat "$work/window.log" >&2; fail "the installed window ended"; }
  kill "$windowPid"
  wait "$windowPid" 2>/dev/null || true
  windowPid=''
fi

# The completion, as bash-completion loads it, offers the options and file names after --dictionary.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir "$work/files" && touch "$work/files/Mine.Dic"
  completions=$(cd "$work/files" && PATH=$usr/bin:$PATH bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
      COMP_LINE=$1 COMP_POINT=${#1}
      read -ra COMP_WORDS <<<"$1"
      [[ $1 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMPREPLY=()
      _wendrake_cli wendrake-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      echo "${COMPREPLY[*]}"
    }
    complete_line "wendrake-cli --dict"
    complete_line "wendrake-cli --phone --who"
    complete_line "wendrake-cli --dictionary M"
    complete_line "wendrake-cli -cd "
  ' bash "$usr/share/bash-completion/completions/wendrake-cli")
  [ "$completions" = $'--dictionary\n--whole\nMine.Dic\nMine.Dic' ] ||
    fail "the completion gave: $completions"
fi
echo "check-install: the install of $build is whole and runs"
