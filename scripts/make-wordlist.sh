#!/usr/bin/env bash
# Redraws the bundled English data in data/ (see data/README.md):
# - english.txt from Debian's scowl package: the common English and American lists up to size
#   50, entries of letters only, lower-cased, deduplicated, without one-letter words other than
#   a and i; each line "word<TAB>level", the smallest SCOWL size level that holds the word;
# - offensive-en.txt and COPYING.naughty-words from the npm package naughty-words: its English
#   entries that are one word of letters only, lower-cased and deduplicated.
# It needs scowl (apt-get install scowl) and npm with node, and the npm registry.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
scowl=/usr/share/dict/scowl
# Pinned, so that a redraw gives the committed list; raise it to take a newer one.
naughty=naughty-words@1.2.0
if [ ! -d "$scowl" ]; then
  echo "The scowl package is needed: apt-get install scowl" >&2
  exit 1
fi
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "npm and node are needed: apt-get install npm" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lists="english-words.10 english-words.20 english-words.35 english-words.50
american-words.10 american-words.20 american-words.35 american-words.50
english-upper.10 english-upper.35 american-upper.50"
for list in $lists; do
  level=${list##*.}
  LC_ALL=C grep -E '^[A-Za-z]+$' "$scowl/$list" |
    LC_ALL=C tr 'A-Z' 'a-z' |
    LC_ALL=C grep -v -E '^[b-hj-z]$' |
    LC_ALL=C sed "s/\$/	$level/"
done |
  LC_ALL=C sort -t '	' -k1,1 -k2,2n |
  LC_ALL=C awk -F '	' '$1 != previous { print; previous = $1 }' > "$work/english.txt"

(cd "$work" && npm pack --silent "$naughty" >/dev/null)
tar -xzf "$work"/naughty-words-*.tgz -C "$work" package/en.json package/LICENSE
# The package is data only: its JSON is parsed, and nothing of it runs.
node -e 'const fs = require("fs");
for (const entry of JSON.parse(fs.readFileSync(process.argv[1], "utf8"))) console.log(entry)' \
  "$work/package/en.json" > "$work/entries.txt"
LC_ALL=C grep -E '^[A-Za-z]+$' "$work/entries.txt" |
  LC_ALL=C tr 'A-Z' 'a-z' |
  LC_ALL=C sort -u > "$work/offensive-en.txt"
{
  cat <<EOF
data/offensive-en.txt is adapted from the English list of:

  Title:   List of Dirty, Naughty, Obscene, and Otherwise Bad Words
  Author:  Shutterstock, Inc. and the list's contributors (© 2012–2020 Shutterstock, Inc.)
  Source:  the npm package $naughty (en.json),
           https://www.npmjs.com/package/naughty-words and
           https://github.com/LDNOOBW/List-of-Dirty-Naughty-Obscene-and-Otherwise-Bad-Words
  Licence: Creative Commons Attribution 4.0 International (CC BY 4.0),
           https://creativecommons.org/licenses/by/4.0/ (full text below)
  Changes: only the entries that are one word of the letters a to z are kept (entries of
           several words, or holding digits, punctuation or other characters, are left out),
           lower-cased, sorted and deduplicated, one word a line.

Wendrake's build marks these words excluded in its bundled dictionary, Full.Dic.

EOF
  cat "$work/package/LICENSE"
} > "$work/COPYING.naughty-words"

mv "$work/english.txt" "$work/offensive-en.txt" "$work/COPYING.naughty-words" "$here/data/"
entries=$(wc -l < "$work/entries.txt")
kept=$(wc -l < "$here/data/offensive-en.txt")
listed=$(cut -f1 "$here/data/english.txt" | LC_ALL=C comm -12 - "$here/data/offensive-en.txt" | wc -l)
echo "english.txt: $(wc -l < "$here/data/english.txt") words"
for level in 10 20 35 50; do
  echo "  level $level: $(LC_ALL=C grep -c "	$level\$" "$here/data/english.txt")"
done
echo "offensive-en.txt: $kept words of $naughty's $entries English entries, $listed of them in english.txt"
