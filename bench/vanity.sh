#!/usr/bin/env bash
# How often the phone finder's ranking puts first what businesses advertise: over the table of
# advertised vanity numbers in bench/vanity-numbers.txt, with the default settings and the
# bundled dictionary, the share whose advertised rendering comes first, within the best 3 and
# within the best 10, beside the goals (85%, 95%, 97%).
#   bench/vanity.sh [PROGRAM [DICTIONARY]]   default build/bin/wendrake-cli and its Full.Dic
# Each number's place is printed too ("-" when it is not among the best 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/wendrake-cli}
dictionary=${2:-$(dirname "$cli")/Full.Dic}
table=$root/bench/vanity-numbers.txt
for file in "$cli" "$dictionary"; do
  if [ ! -e "$file" ]; then
    echo "vanity.sh: $file is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each region's numbers as one batch: "number<TAB>rendering" lines, the best 10 of each.
grep -v '^#' "$table" | cut -f1 | sort -u | while read -r region; do
  awk -F '\t' -v region="$region" '!/^#/ && $1 == region { print $2 }' "$table" |
    "$cli" --dictionary "$dictionary" --phone --region "$region" --top 10 2>/dev/null
done >"$work/renderings.txt"

awk -F '\t' '
  FILENAME == ARGV[1] { place[$1 "\t" $2] = ++seen[$1]; next }
  /^#/ { next }
  {
    rank = place[$2 "\t" $3]
    printf "%-18s %-20s %s\n", $2, $3, rank ? rank : "-"
    ++count
    if (rank == 1) ++first
    if (rank && rank <= 3) ++best3
    if (rank && rank <= 10) ++best10
  }
  function report(what, n, total, goal,    share) {
    share = total ? 100 * n / total : 0
    printf "  %-22s %3d of %3d: %5.1f%% (goal %d%%, %s)\n", what, n, total, share, goal,
      (share >= goal ? "meets" : "MISSES")
  }
  END {
    print "every number of the table:"
    report("advertised first", first, count, 85)
    report("within the best 3", best3, count, 95)
    report("within the best 10", best10, count, 97)
  }' "$work/renderings.txt" "$table"
