#!/usr/bin/env bash
# Redraws data/english.txt, the bundled English word list, from Debian's scowl package: the
# common English and American lists up to size 50, entries of letters only, lower-cased,
# deduplicated, without one-letter words other than a and i.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
scowl=/usr/share/dict/scowl
if [ ! -d "$scowl" ]; then
  echo "The scowl package is needed: apt-get install scowl" >&2
  exit 1
fi
lists="english-words.10 english-words.20 english-words.35 english-words.50
american-words.10 american-words.20 american-words.35 american-words.50
english-upper.10 english-upper.35 american-upper.50"
for list in $lists; do cat "$scowl/$list"; done |
  LC_ALL=C grep -E '^[A-Za-z]+$' |
  LC_ALL=C tr 'A-Z' 'a-z' |
  LC_ALL=C grep -v -E '^[b-hj-z]$' |
  LC_ALL=C sort -u > "$here/data/english.txt"
wc -l "$here/data/english.txt"
