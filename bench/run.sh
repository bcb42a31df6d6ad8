#!/usr/bin/env bash
# Reproduces every performance figure: builds with benchmarks in build-bench/, installs Debian's
# wamerican-huge, runs the Google Benchmark binary (queries against std::lower_bound and the plain
# scan, requests, loads, memory), then times the real programs against their baselines and
# prints each ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test bench
words=/usr/share/dict/american-english-huge
if [ ! -f "$words" ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq wamerican-huge
fi
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWENDRAKE_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null 2>&1
cli=$build/bin/wendrake-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Google Benchmark (queries, requests, loads, memory) on $words"
WENDRAKE_BENCH_WORDS=$words "$build/bench/wendrake-bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark' |
  tee "$work/bench.txt"
# Both loads are timed in milliseconds.
median_of() { awk -v name="$1_median" '$1 == name { print $2 }' "$work/bench.txt"; }
echo "in process: compressed load $(median_of LoadCompressed) ms, text load $(median_of LoadText)" \
  "ms, ratio $(awk -v a="$(median_of LoadCompressed)" -v b="$(median_of LoadText)" \
    'BEGIN { printf "%.3f", a / b }')"

# The median wall time in milliseconds of a command, over runs.
median_ms() {
  local runs=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

LC_ALL=C tr -cs 'A-Za-z' '\n' <"$words" | LC_ALL=C tr 'A-Z' 'a-z' | grep . >"$work/extracted.txt"
"$cli" --dictionary "$words" --save "$work/huge.Dic"

echo
echo "== Loading (process wall time, median of 15)"
sort_ms=$(median_ms 15 env LC_ALL=C sort -u "$work/extracted.txt" -o "$work/sorted.txt")
text_ms=$(median_ms 15 "$cli" --dictionary "$words" --count 2)
compressed_ms=$(median_ms 15 "$cli" --dictionary "$work/huge.Dic" --count 2)
echo "LC_ALL=C sort -u of the $(wc -l <"$work/extracted.txt") extracted words: $sort_ms ms"
echo "wendrake-cli, word-list text:   $text_ms ms   ratio to sort -u: $(ratio "$text_ms" "$sort_ms")"
echo "wendrake-cli, compressed file:  $compressed_ms ms   ratio to the text load: $(ratio "$compressed_ms" "$text_ms")"
echo "compressed file: $(stat -c %s "$work/huge.Dic") bytes, $(awk -v b="$(stat -c %s "$work/huge.Dic")" -v w="$(wc -l <"$work/huge.Dic")" 'BEGIN { printf "%.2f", b / w }') bytes a word"

echo
echo "== Requests through the command line, with the text load (median of 7)"
awk 'BEGIN { srand(3); for (i = 0; i < 2000; ++i) { n = 3 + int(rand() * 10); s = ""; for (j = 0; j < n; ++j) s = s (2 + int(rand() * 8)); print s } }' >"$work/requests.txt"
one_ms=$(median_ms 7 "$cli" --dictionary "$words" 43556)
many_ms=$(median_ms 7 sh -c "'$cli' --dictionary '$words' <'$work/requests.txt'")
echo "one request: $one_ms ms   2,000 random requests: $many_ms ms   ratio: $(ratio "$many_ms" "$one_ms")"

echo
echo "== Output to a pipe"
big=76737176737176737176737176737
lines=$("$cli" --dictionary "$work/huge.Dic" --count "$big")
count_ms=$(median_ms 7 "$cli" --dictionary "$work/huge.Dic" --count "$big")
print_ms=$(median_ms 7 sh -c "'$cli' --dictionary '$work/huge.Dic' '$big' | cat >/dev/null")
echo "$lines lines: printed $print_ms ms, counted only $count_ms ms:" \
  "$(awk -v p="$print_ms" -v c="$count_ms" -v n="$lines" 'BEGIN { printf "%.1f", (p - c) * 1e6 / n }') ns a line"

echo
echo "== The phone-number finder in process (Google Benchmark, median of 3) on $words"
WENDRAKE_BENCH_WORDS=$words "$build/bench/phone-bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark' |
  tee "$work/phone.txt"
phone_median() { awk -v name="$1_median" '$1 == name { print $2 }' "$work/phone.txt"; }
phone_counter() {
  awk -v name="$1_median" -v counter="$2" '$1 == name {
    for (i = 1; i <= NF; ++i) if (index($i, counter "=") == 1) print substr($i, length(counter) + 2) }' \
    "$work/phone.txt"
}
echo "top 10 of a random ten-digit number: $(phone_median BM_PhoneTop10) ns, the 55 table lookups:" \
  "$(phone_median BM_PhoneBaselineLookups) ns, ratio $(ratio "$(phone_median BM_PhoneTop10)" \
    "$(phone_median BM_PhoneBaselineLookups)") (goal: at most 2)"
echo "every rendering: $(phone_counter BM_PhoneAllRenderings/0 ns_per_line) ns a line over" \
  "$(phone_counter BM_PhoneAllRenderings/0 lines) lines (goal: at most 50), fixed lines" \
  "$(phone_counter BM_PhoneAllBaselineLines ns_per_line) ns; peak heap growth" \
  "$(phone_counter BM_PhoneAllRenderings/0 peak_heap_growth_bytes) bytes, and" \
  "$(phone_counter BM_PhoneAllRenderings/1 peak_heap_growth_bytes) bytes over" \
  "$(phone_counter BM_PhoneAllRenderings/1 lines) lines"
echo "phone index: $(phone_counter BM_PhoneIndexMemory key_table_bytes_per_word) bytes a word" \
  "for the key table (goal: at most 4), $(phone_counter BM_PhoneIndexMemory all_bytes_per_word)" \
  "with the digit-key index"

echo
RUNS=5 "$root/bench/phone-jobs.sh" "$cli" "$words"

fill=$build/tests/gui/wendrake-memo-fill
if [ -x "$fill" ]; then
  echo
  echo "== The window's result box with the same request"
  QT_QPA_PLATFORM=offscreen "$fill" "$words" "$big"
fi
