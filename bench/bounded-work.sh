#!/usr/bin/env bash
# Times the two requests whose work must stay bounded, each against a named baseline in the same
# run, and prints the figures:
#   1. a segment of 300 digits over a dictionary of long words (every word spelt by key 2, 30 to
#      60 letters, and some of 300); baseline: the 44-digit segment, as deep as the queries can
#      reach, since only the low 8 bits of a segment's length (300 - 256 = 44) reach them;
#   2. a request whose output is a million lines, printed into a pipe; baseline: cat moving the
#      same bytes through a pipe. --count of the same request is timed beside it.
# Reading the output: each line a wall time in seconds with the lines the run wrote; the ratios
# at the end of each part set the request against its baseline (near 1: the work stays bounded).
# Its files are made in a temporary folder, removed at exit.
# Usage: bench/bounded-work.sh [PROGRAM]   (default build/bin/wendrake-cli)
#   LONG_WORDS=N sets the number of long words (default 20000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/wendrake-cli}
[ -x "$cli" ] || { echo "bounded-work.sh: no program at $cli (build first)" >&2; exit 1; }
longWords=${LONG_WORDS:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command with its standard output into the file OUT, and prints its wall time in
# seconds. Usage: seconds OUT COMMAND...
seconds() {
    local out=$1 start end
    shift
    start=$(date +%s%N)
    "$@" >"$out"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
repeat() { printf "%${2}s" "" | tr ' ' "$1"; }

# Words of the letters a, b and c, which key 2 spells: a fixed pseudo-random draw.
awk -v count="$longWords" 'BEGIN {
    srand(20240601)
    for (i = 0; i < count; i++) {
        length_ = i % 50 == 0 ? 300 : 30 + int(rand() * 31)
        word = ""
        for (j = 0; j < length_; j++) word = word substr("abc", 1 + int(rand() * 3), 1)
        print word
    }
}' >"$work/long.txt"
"$cli" --dictionary "$work/long.txt" --save "$work/long.dic"

deep=$(repeat 2 300)
reachable=$(repeat 2 44)
echo "== A segment of 300 digits over $longWords long words (30 to 60 letters, 1 in 50 of 300)"
t300=$(seconds "$work/deep.out" "$cli" --dictionary "$work/long.dic" "$deep")
t44=$(seconds "$work/reachable.out" "$cli" --dictionary "$work/long.dic" "$reachable")
tCount=$(seconds "$work/deep.count" "$cli" --dictionary "$work/long.dic" --count "$deep")
tLoad=$(seconds /dev/null "$cli" --dictionary "$work/long.dic" --count "")
printf '  %-40s %8s s  %s line(s)\n' "300 digits (load included)" "$t300" "$(wc -l <"$work/deep.out")"
printf '  %-40s %8s s  %s line(s)\n' "baseline: 44 digits" "$t44" "$(wc -l <"$work/reachable.out")"
printf '  %-40s %8s s  says %s\n' "--count, 300 digits" "$tCount" "$(cat "$work/deep.count")"
printf '  %-40s %8s s\n' "the load alone (--count of nothing)" "$tLoad"
printf '  ratio 300 digits / 44 digits: %s\n' "$(ratio "$t300" "$t44")"

# Ten words of 222 and a hundred of 22222: four segments of 222 and one of 22222 give 10^6 lines.
printf '%s\n' {a,b,c}{a,b,c}{a,b,c} | head -n 10 >"$work/million.txt"
printf '%s\n' {a,b,c}{a,b,c}{a,b,c}{a,b,c}{a,b,c} | head -n 100 >>"$work/million.txt"
request=222122212221222122222
echo "== A request whose output is a million lines ($request)"
tPrint=$(seconds "$work/million.out" sh -c '"$1" --dictionary "$2" "$3" | cat' sh "$cli" \
    "$work/million.txt" "$request")
tNull=$(seconds /dev/null "$cli" --dictionary "$work/million.txt" "$request")
tCat=$(seconds /dev/null sh -c 'cat "$1" | cat' sh "$work/million.out")
tCount=$(seconds "$work/million.count" "$cli" --dictionary "$work/million.txt" --count "$request")
lines=$(wc -l <"$work/million.out")
printf '  %-40s %8s s  %s lines, %s bytes\n' "printed into a pipe" "$tPrint" "$lines" \
    "$(wc -c <"$work/million.out")"
printf '  %-40s %8s s\n' "printed to /dev/null" "$tNull"
printf '  %-40s %8s s\n' "baseline: cat of the same bytes, a pipe" "$tCat"
printf '  %-40s %8s s  says %s\n' "--count" "$tCount" "$(cat "$work/million.count")"
printf '  per line into a pipe: %s ns; ratio to cat: %s; ratio printed / --count: %s\n' \
    "$(awk -v t="$tPrint" -v n="$lines" 'BEGIN { printf "%.0f", t * 1e9 / n }')" \
    "$(ratio "$tPrint" "$tCat")" "$(ratio "$tPrint" "$tCount")"
