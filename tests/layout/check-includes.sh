#!/usr/bin/env bash
# Holds src/ to its layout, from the #include lines of its sources:
# - an include names its folder ("dictionary/UDict.h"), and a folder includes only from itself,
#   its own subfolders and the folders below it in Order, so the arrows between folders run one
#   way and no two units include each other through folders;
# - a header included by its bare name ("FileDescriptor.h") is private to its folder: no other
#   folder includes it, and its own folder never names it by path;
# - no folder holds more than 16 units (a unit is a name with its .h and .cpp).
# Usage: check-includes.sh ROOT [--graph]; --graph also prints the arrows between folders.
set -euo pipefail
root=$1
graph=${2:-}
cd "$root/src"
# From the bottom up: a folder may include only those before it.
Order=(base platform dictionary/list dictionary/text dictionary/index dictionary words phone/module
       phone cli/batch cli gui/lines gui web)
declare -A rank
for i in "${!Order[@]}"; do rank[${Order[$i]}]=$i; done

failures=0
fail() {
  echo "check-includes: $*" >&2
  failures=$((failures + 1))
}

declare -A private arrows
mapfile -t sources < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.inc' | sed 's|^\./||' | sort)
# The private headers: those their own folder includes by bare name.
for file in "${sources[@]}"; do
  folder=$(dirname "$file")
  while IFS= read -r name; do
    [[ $name == */* ]] || private[$folder/$name]=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

for file in "${sources[@]}"; do
  folder=$(dirname "$file")
  if [ -z "${rank[$folder]+set}" ]; then
    fail "$file: the folder $folder is not in the layout's order"
    continue
  fi
  while IFS= read -r name; do
    if [[ $name != */* ]]; then
      [ -f "$folder/$name" ] || fail "$file: \"$name\" is no header of $folder/"
      continue
    fi
    target=$(dirname "$name")
    if [ ! -f "$name" ]; then
      fail "$file: \"$name\" names no file under src/"
      continue
    fi
    if [ -n "${private[$name]+set}" ]; then
      fail "$file: \"$name\" is private to $target/ and included there by its bare name"
    fi
    [ "$target" = "$folder" ] && continue
    arrows["$folder -> $target"]=1
    if [ -z "${rank[$target]+set}" ] || { [[ $target != $folder/* ]] &&
                                           [ "${rank[$target]}" -ge "${rank[$folder]}" ]; }; then
      fail "$file: $folder/ includes \"$name\" of $target/, which stands above it"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

for folder in "${Order[@]}"; do
  [ -d "$folder" ] || continue
  units=$(find "$folder" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' \) -printf '%f\n' |
          sed 's/\.[^.]*$//' | sort -u | wc -l)
  [ "$units" -le 16 ] || fail "$folder/ holds $units units, more than 16"
done

if [ "$graph" = "--graph" ]; then
  printf '%s\n' "${!arrows[@]}" | sort
fi
if [ "$failures" -gt 0 ]; then
  echo "check-includes: $failures include(s) break the layout" >&2
  exit 1
fi
echo "check-includes: ${#sources[@]} sources keep the layout"
