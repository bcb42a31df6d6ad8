#!/usr/bin/env bash
# Reproduces every performance figure: builds with benchmarks in build-bench/, installs Debian's
# wamerican-huge, makes two synthetic lists of 2 and 5 million words with its length and letter
# distribution and the same words in a random order (fixed seeds, kept in build-bench/lists/), runs the Google Benchmark binary, then
# times the real programs against their baselines, each side measured in this run, and prints
# each ratio beside its goal.
# Reading the output: a section a goal ("== Goal N: ..."), each line a measured figure, its
# baseline from the same run and their ratio, with "(goal at most G, meets)" or "MISSES"; the
# Google Benchmark table comes first when it runs. A failed build prints the build's output and
# stops the script.
#   bench/run.sh            everything
#   QUICK=1 bench/run.sh    fewer repetitions, no Google Benchmark
#   GOALS="3 6" bench/run.sh  only the goals named: 1 to 4, 6, cores (two cores against one),
#                           phone, window (and bench, the Google Benchmark run); unset runs them all
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test bench
huge=/usr/share/dict/american-english-huge
if [ ! -f "$huge" ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq wamerican-huge
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$root/build-bench
# The build's output is shown only when it fails.
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWENDRAKE_BENCH=ON >"$work/build.log" ||
  ! cmake --build "$build" --parallel "$(nproc)" >>"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "run.sh: the build in $build failed" >&2
  exit 1
fi
cli=$build/bin/wendrake-cli
baseline=$build/bench/wendrake-baseline
minimal=$build/bench/wendrake-minimal
minimal_shared=$build/bench/wendrake-minimal-shared
tool=$build/bench/wendrake-bench-tool
quick=${QUICK:-}
reps=${REPS:-$([ -n "$quick" ] && echo 3 || echo 7)}

lists=$build/lists
mkdir -p "$lists"
[ -s "$lists/words-2M.txt" ] || "$tool" words 2 2000000 "$huge" >"$lists/words-2M.txt"
[ -s "$lists/words-5M.txt" ] || "$tool" words 5 5000000 "$huge" >"$lists/words-5M.txt"
declare -A list=([huge]=$huge [2M]=$lists/words-2M.txt [5M]=$lists/words-5M.txt)
sizes=(huge 2M 5M)
# The same words in a random order, as a list made by a script, merged from several sources or
# exported from a database stands.
[ -s "$lists/random-2M.txt" ] || "$tool" shuffle 2 "$lists/words-2M.txt" >"$lists/random-2M.txt"
[ -s "$lists/random-5M.txt" ] || "$tool" shuffle 5 "$lists/words-5M.txt" >"$lists/random-5M.txt"
declare -A random_list=([2M]=$lists/random-2M.txt [5M]=$lists/random-5M.txt)
random_sizes=(2M 5M)

# The median wall time in milliseconds of a command over $reps runs, its standard input from the
# file IN and its standard output to /dev/null. Usage: median_ms IN COMMAND...
median_ms() {
  local in=$1; shift
  local times=() start end
  for _ in $(seq "$reps"); do
    start=$(date +%s%N)
    "$@" <"$in" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}
# The same for a shell command line.
median_sh_ms() { median_ms /dev/null sh -c "$1"; }
# The median peak resident size in kB of a command over $reps runs, its input from IN: one run's
# peak moves by a hundred kB or so with where the system places the program. Usage: peak_kb IN
# COMMAND...
peak_kb() {
  local in=$1; shift
  local peaks=()
  for _ in $(seq "$reps"); do
    /usr/bin/time -f %M -o "$work/rss" "$@" <"$in" >/dev/null
    peaks+=($(cat "$work/rss"))
  done
  printf '%s\n' "${peaks[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
# True when the section named $1 is to run.
wanted() { [ -z "${GOALS:-}" ] || [[ " $GOALS " == *" $1 "* ]]; }
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "meets" : "MISSES") }'; }

big=76737176737176737176737176737 # goal 4's request, and the window's
declare -A word_count index_bytes
for size in "${sizes[@]}"; do
  word_count[$size]=$(wc -l <"${list[$size]}")
done
# The compressed files of the lists, which goals 3, 4 and 6 read.
for size in "${sizes[@]}"; do
  "$cli" --dictionary "${list[$size]}" --save "$work/$size.Dic"
done

if [ -z "$quick" ] && wanted bench; then
  echo "== Google Benchmark (queries, requests, loads, memory) on $huge"
  WENDRAKE_BENCH_WORDS=$huge "$build/bench/wendrake-bench" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark' |
    tee "$work/bench.txt"
  median_of() { awk -v name="$1_median" '$1 == name { print $2 }' "$work/bench.txt"; }
  echo "in process: compressed load $(median_of LoadCompressed) ms, bare read() of the file" \
    "$(median_of ReadCompressedFile) ms from the page cache (goal 6 is timed as processes below)"
  echo
fi

if wanted 1; then
echo "== Goal 1: 100,000 real-word requests, whole process (median of $reps; bytes checked equal)"
declare -A per_request per_batch base_batch one_thread words_found lines_found
for size in "${sizes[@]}"; do
  file=${list[$size]}
  "$tool" requests 1 100000 "$file" >"$work/requests-$size.txt"
  "$baseline" "$file" <"$work/requests-$size.txt" >"$work/baseline.out"
  "$cli" --dictionary "$file" <"$work/requests-$size.txt" >"$work/wendrake.out"
  cmp -s "$work/baseline.out" "$work/wendrake.out" ||
    { echo "$size: the lines differ from the baseline's" >&2; exit 1; }
  lines=$(wc -l <"$work/wendrake.out")
  base_ms=$(median_ms "$work/requests-$size.txt" "$baseline" "$file")
  ours_ms=$(median_ms "$work/requests-$size.txt" "$cli" --dictionary "$file")
  ratio=$(calc "$ours_ms / $base_ms")
  # A request's own time in a batch, as the command line runs one on every core: what 10,000,000
  # requests more add to the same run (its first 100,000 are the requests above), so that the
  # load and the index's build fall out. That many, because a run's load and build move by a
  # tenth of a second from one run to the next, which would move 2,000,000 more by a fifth.
  "$tool" requests 1 10100000 "$file" >"$work/batch-$size.txt"
  head -n 100000 "$work/batch-$size.txt" | cmp -s - "$work/requests-$size.txt" ||
    { echo "$size: the batch does not begin with the 100,000 requests" >&2; exit 1; }
  batch_ms=$(median_ms "$work/batch-$size.txt" "$cli" --dictionary "$file")
  per_batch[$size]=$(calc "($batch_ms - $ours_ms) / 10000" 3)
  # The same for the baseline, which answers on one thread (2,000,000 more, which take it
  # seconds): how much more its requests cost on the larger list shows how much more the
  # requests themselves ask for there.
  head -n 2100000 "$work/batch-$size.txt" >"$work/baseline-batch-$size.txt"
  base_batch_ms=$(median_ms "$work/baseline-batch-$size.txt" "$baseline" "$file")
  base_batch[$size]=$(calc "($base_batch_ms - $base_ms) / 2000" 3)
  # The command line on one thread (--jobs 1) over the same 2,000,000 more: a request against the
  # baseline's, the load out of both.
  one_ms=$(median_ms "$work/requests-$size.txt" "$cli" --jobs 1 --dictionary "$file")
  one_batch_ms=$(median_ms "$work/baseline-batch-$size.txt" "$cli" --jobs 1 --dictionary "$file")
  one_thread[$size]=$(calc "($one_batch_ms - $one_ms) / 2000" 3)
  rm -f "$work/batch-$size.txt" "$work/baseline-batch-$size.txt"
  # The time of one request alone, and the index's size, in process on one thread.
  WENDRAKE_BENCH_WORDS=$file "$build/bench/wendrake-bench" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_filter='Requests/words_digit_index$|BuildDigitIndex' 2>/dev/null >"$work/in-process.txt"
  # Google Benchmark gives the counter with its own unit: ns below a microsecond, else us.
  per_request[$size]=$(awk '$1 == "Requests/words_digit_index_median" {
    sub(/.* per_request=/, ""); sub(/ .*/, "")
    value = $0 + 0; if ($0 ~ /ns$/) value /= 1000; else if ($0 ~ /ms$/) value *= 1000
    printf "%.3f", value }' "$work/in-process.txt")
  index_bytes[$size]=$(awk '$1 == "BuildDigitIndex_median" { sub(/.*bytes_per_word=/, ""); print $1 }' "$work/in-process.txt")
  build_ms=$(awk '$1 == "BuildDigitIndex_median" { print $2 }' "$work/in-process.txt")
  words_found[$size]=$(awk '$1 == "Requests/words_digit_index_median" { sub(/.*words_per_request=/, ""); print $1 }' "$work/in-process.txt")
  lines_found[$size]=$(awk '$1 == "Requests/words_digit_index_median" { sub(/.*lines_per_request=/, ""); print $1 }' "$work/in-process.txt")
  echo "$size: baseline $base_ms ms, wendrake-cli $ours_ms ms ($lines lines): ratio $ratio" \
    "(goal at most 1.5, $(verdict "$ratio" 1.5)); in a batch a request adds ${per_batch[$size]} us" \
    "(the baseline's ${base_batch[$size]} us), on one thread ${one_thread[$size]} us: ratio" \
    "$(calc "${one_thread[$size]} / ${base_batch[$size]}") (goal at most 1.0," \
    "$(verdict "$(calc "${one_thread[$size]} / ${base_batch[$size]}")" 1.0));" \
    "in process ${per_request[$size]} us a request alone, finding ${words_found[$size]} words" \
    "and ${lines_found[$size]} lines;" \
    "the digit-key index builds in $build_ms ms and holds ${index_bytes[$size]} bytes a word" \
    "(at most 4, $(verdict "${index_bytes[$size]}" 4))"
done
flat=$(calc "${per_batch[5M]} / ${per_batch[huge]}")
echo "time a request at 5M against huge, in a batch: $flat (at most 1.5, $(verdict "$flat" 1.5));" \
  "the baseline's: $(calc "${base_batch[5M]} / ${base_batch[huge]}")"
alone=$(calc "${per_request[5M]} / ${per_request[huge]}")
echo "one request alone at 5M against huge, in process: $alone (at most 1.5, $(verdict "$alone" 1.5));" \
  "the requests at 5M find $(calc "${words_found[5M]} / ${words_found[huge]}") times the words" \
  "and $(calc "${lines_found[5M]} / ${lines_found[huge]}") times the lines, so that a word found" \
  "costs $(calc "(${per_request[5M]} / ${words_found[5M]}) / (${per_request[huge]} / ${words_found[huge]})")" \
  "times as much"
# What a read costs once the data outgrow the caches: huge's list and index fit, 5M's do not.
echo "a read that waits for the one before, by the size of memory it reads:" \
  "$("$tool" latency | paste -sd ';' - | sed 's/;/; /g')"
echo
fi

if wanted 2; then
echo "== Goal 2: text load, whole process, one request that needs no index (--count 2; median of $reps)"
declare -A load_ms
for size in "${sizes[@]}"; do
  file=${list[$size]}
  base_ms=$(median_ms /dev/null "$baseline" "$file")
  load_ms[$size]=$(median_ms /dev/null "$cli" --dictionary "$file" --count 2)
  ratio=$(calc "${load_ms[$size]} / $base_ms")
  echo "$size: baseline load $base_ms ms, wendrake-cli ${load_ms[$size]} ms: ratio $ratio" \
    "$([ "$size" = huge ] || echo "(goal at most 1.5, $(verdict "$ratio" 1.5))");" \
    "$(calc "${load_ms[$size]} * 1000000 / ${word_count[$size]}" 0) ns a word"
done
per_word=$(calc "(${load_ms[5M]} / ${word_count[5M]}) / (${load_ms[huge]} / ${word_count[huge]})")
echo "cost a word at 5M against huge: $per_word (goal at most 1.3, $(verdict "$per_word" 1.3))"
# A list in a random order is sorted by the load; the hash map needs no order.
for size in "${random_sizes[@]}"; do
  file=${random_list[$size]}
  base_ms=$(median_ms /dev/null "$baseline" "$file")
  ours_ms=$(median_ms /dev/null "$cli" --dictionary "$file" --count 2)
  ratio=$(calc "$ours_ms / $base_ms")
  echo "$size in a random order: baseline load $base_ms ms, wendrake-cli $ours_ms ms: ratio" \
    "$ratio (goal at most 1.0, $(verdict "$ratio" 1.0)); in order it loads in ${load_ms[$size]} ms"
done
echo
fi

printf 'a\n' >"$work/one-word.txt"
if wanted 3; then
echo "== Goal 3: memory (peak resident size above a one-word run, each with one request; median of $reps)"
base_kb=$(peak_kb /dev/null "$cli" --dictionary "$work/one-word.txt" 43556)
echo "one-word run: $base_kb kB"
for size in "${sizes[@]}"; do
  file=${list[$size]}
  dic=$work/$size.Dic
  bytes=$(stat -c %s "$dic")
  entries=$(wc -l <"$dic")
  asked_kb=$(peak_kb /dev/null "$cli" --dictionary "$dic" 43556)
  above=$(( (asked_kb - base_kb) * 1024 ))
  limit=$(( bytes + entries ))
  echo "$size compressed: file $bytes bytes, $entries words; $above bytes above, limit" \
    "$limit: $(calc "$above / $limit") ($(verdict "$above" "$limit"))$([ -z "${index_bytes[$size]:-}" ] ||
      echo "; with the digit-key index built it would add ${index_bytes[$size]} bytes a word")"
  text_bytes=$(stat -c %s "$file")
  text_kb=$(peak_kb /dev/null "$cli" --dictionary "$file" 43556)
  ratio=$(calc "($text_kb - $base_kb) * 1024 / $text_bytes")
  echo "$size text: file $text_bytes bytes, the load peaks $(( (text_kb - base_kb) * 1024 )) bytes" \
    "above: $ratio times the file (goal at most 2, $(verdict "$ratio" 2))"
done
for size in "${random_sizes[@]}"; do
  file=${random_list[$size]}
  text_bytes=$(stat -c %s "$file")
  text_kb=$(peak_kb /dev/null "$cli" --dictionary "$file" 43556)
  ratio=$(calc "($text_kb - $base_kb) * 1024 / $text_bytes")
  echo "$size text in a random order: the load peaks $(( (text_kb - base_kb) * 1024 )) bytes" \
    "above: $ratio times the file (goal at most 2, $(verdict "$ratio" 2))"
done
head -c 200000000 /dev/zero | tr '\0' 'a' >"$work/enormous.txt"
enormous_kb=$(peak_kb /dev/null "$cli" --dictionary "$work/enormous.txt" 43556)
ratio=$(calc "($enormous_kb - $base_kb) * 1024 / 200000000")
echo "one word of 200,000,000 letters: peaks $(( (enormous_kb - base_kb) * 1024 )) bytes above:" \
  "$ratio times the file (goal: the file's size again, at most 2, $(verdict "$ratio" 2))"
rm -f "$work/enormous.txt"
echo
fi

if wanted 4; then
echo "== Goal 4: output to a pipe (median of $reps)"
"$cli" --dictionary "$work/huge.Dic" "$big" >"$work/big.out"
count_ms=$(median_ms /dev/null "$cli" --dictionary "$work/huge.Dic" --count "$big")
print_ms=$(median_sh_ms "'$cli' --dictionary '$work/huge.Dic' '$big' | cat >/dev/null")
read_ms=$(median_ms /dev/null "$tool" read "$work/big.out")
blocks_ms=$(median_sh_ms "'$tool' blocks '$work/big.out' | cat >/dev/null")
ours=$(calc "$print_ms - $count_ms" 1)
floor=$(calc "$blocks_ms - $read_ms" 1)
ratio=$(calc "$ours / $floor")
echo "$(wc -l <"$work/big.out") lines, $(stat -c %s "$work/big.out") bytes: printing costs $ours ms" \
  "(printed $print_ms less counted $count_ms), writing them in 1 MiB blocks $floor ms" \
  "(written $blocks_ms less read $read_ms): ratio $ratio (goal at most 1.5, $(verdict "$ratio" 1.5))"
echo
fi

if wanted 6; then
echo "== Goal 6: compressed load against the bare read() of the file, whole processes (median of $reps)"
for size in "${sizes[@]}"; do
  dic=$work/$size.Dic
  load=$(median_ms /dev/null "$cli" --dictionary "$dic" --count 2)
  bare=$(median_ms /dev/null "$tool" read "$dic")
  ratio=$(calc "$load / $bare")
  echo "$size: wendrake-cli --count 2 $load ms, read() in 1 MiB blocks $bare ms: ratio $ratio" \
    "(goal at most 2.5, $(verdict "$ratio" 2.5))"
done
echo
# Starts last a few milliseconds, which the machine's other work moves by as much: the programs
# take turns, 20 times reps runs each, so that all meet the same moments. Beside this build's
# command line, the packaged one (Debian's build flags, hardened) when scripts/package.sh has made
# it, unpacked here and run from there, and the smallest program that loads the shared C++ library
# as every C++ program of Debian's does.
starts=$(( reps * 20 ))
echo "== Goal 6: process start (median of $starts, the programs in turn)"
packaged=''
for deb in "$root"/build-package/wendrake-cli_*.deb; do
  [ -f "$deb" ] || continue
  dpkg-deb -x "$deb" "$work/package"
  packaged=$work/package/usr/bin/wendrake-cli
done
: >"$work/start.txt"
: >"$work/packaged.txt"
: >"$work/minimal.txt"
: >"$work/minimal-shared.txt"
# Appends the wall time in microseconds of a command, no input, output to /dev/null, to FILE.
# Usage: time_us FILE COMMAND...
time_us() {
  local file=$1 start end; shift
  start=$(date +%s%N)
  "$@" </dev/null >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 )) >>"$file"
}
for _ in $(seq "$starts"); do
  time_us "$work/start.txt" "$cli" --dictionary "$work/one-word.txt" 2
  if [ -n "$packaged" ]; then
    time_us "$work/packaged.txt" "$packaged" --dictionary "$work/one-word.txt" 2
  fi
  time_us "$work/minimal.txt" "$minimal"
  time_us "$work/minimal-shared.txt" "$minimal_shared"
done
median_of_file() {
  sort -n "$1" | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] / 1000 }'
}
start_ms=$(median_of_file "$work/start.txt")
minimal_ms=$(median_of_file "$work/minimal.txt")
shared_ms=$(median_of_file "$work/minimal-shared.txt")
ratio=$(calc "$start_ms / $minimal_ms")
echo "one-word run $start_ms ms, minimal C++ program $minimal_ms ms: ratio $ratio" \
  "(goal at most 1.3, $(verdict "$ratio" 1.3))"
echo "minimal C++ program loading the shared C++ library $shared_ms ms:" \
  "ratio $(calc "$shared_ms / $minimal_ms") to the minimal one;" \
  "the one-word run $(calc "$start_ms / $shared_ms") times it"
if [ -n "$packaged" ]; then
  packaged_ms=$(median_of_file "$work/packaged.txt")
  ratio=$(calc "$packaged_ms / $minimal_ms")
  echo "packaged build's one-word run $packaged_ms ms: ratio $ratio to the minimal C++ program" \
    "(goal at most 1.3, $(verdict "$ratio" 1.3)), $(calc "$packaged_ms / $shared_ms") times" \
    "the one loading the shared C++ library"
else
  echo "packaged build: none in build-package/ (scripts/package.sh makes it)"
fi
echo
fi

if wanted cores; then
echo "== Two cores against one: each under taskset -c 0,1 against taskset -c 0 (median of $reps)"
# No load and no request may be slower on two cores than on one: the threads a load starts are as
# many as the processors it may run on.
for size in huge 5M; do
  [ -s "$work/requests-$size.txt" ] || "$tool" requests 1 100000 "${list[$size]}" >"$work/requests-$size.txt"
done
cores_case() {
  local what=$1 in=$2; shift 2
  local one two ratio
  one=$(median_ms "$in" taskset -c 0 "$@")
  two=$(median_ms "$in" taskset -c 0,1 "$@")
  ratio=$(calc "$two / $one")
  echo "$what: one core $one ms, two cores $two ms: ratio $ratio (goal at most 1.0, $(verdict "$ratio" 1.0))"
}
cores_case "5M text load in order" /dev/null "$cli" --dictionary "${list[5M]}" --count 2
cores_case "5M text load in a random order" /dev/null "$cli" --dictionary "${random_list[5M]}" --count 2
cores_case "5M compressed load" /dev/null "$cli" --dictionary "$work/5M.Dic" --count 2
cores_case "100,000 requests on huge" "$work/requests-huge.txt" "$cli" --dictionary "$work/huge.Dic"
cores_case "100,000 requests at 5M" "$work/requests-5M.txt" "$cli" --dictionary "$work/5M.Dic"
echo
fi

ratio2() { calc "$1 / $2" 3; }
if wanted phone; then
echo "== The phone-number finder in process (Google Benchmark, median of 3) on $huge"
WENDRAKE_BENCH_WORDS=$huge "$build/bench/phone-bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|^-|Benchmark' |
  tee "$work/phone.txt"
phone_median() { awk -v name="$1_median" '$1 == name { print $2 }' "$work/phone.txt"; }
phone_counter() {
  awk -v name="$1_median" -v counter="$2" '$1 == name {
    for (i = 1; i <= NF; ++i) if (index($i, counter "=") == 1) print substr($i, length(counter) + 2) }' \
    "$work/phone.txt"
}
phone_ratio=$(ratio2 "$(phone_median BM_PhoneTop10)" "$(phone_median BM_PhoneBaselineLookups)")
echo "top 10 of a random ten-digit number: $(phone_median BM_PhoneTop10) ns, the 55 table lookups:" \
  "$(phone_median BM_PhoneBaselineLookups) ns, ratio $phone_ratio (goal at most 1.0," \
  "$(verdict "$phone_ratio" 1.0); at most 2 at the first)"
# Counters carry their own units (ns, k for thousands).
echo "every rendering: $(phone_counter BM_PhoneAllRenderings/0 ns_per_line) a line over" \
  "$(phone_counter BM_PhoneAllRenderings/0 lines) lines (goal: at most 50), fixed lines" \
  "$(phone_counter BM_PhoneAllBaselineLines ns_per_line); peak heap growth" \
  "$(phone_counter BM_PhoneAllRenderings/0 peak_heap_growth_bytes) bytes, and" \
  "$(phone_counter BM_PhoneAllRenderings/1 peak_heap_growth_bytes) bytes over" \
  "$(phone_counter BM_PhoneAllRenderings/1 lines) lines"
echo "phone index: $(phone_counter BM_PhoneIndexMemory key_table_bytes_per_word) bytes a word" \
  "for the key table and the words' costs (goal: at most 5); the digit-key index it shares with the" \
  "requests:" \
  "$(phone_counter BM_PhoneIndexMemory shared_index_bytes_per_word)"

echo
echo "== The ranking against advertised vanity numbers (bench/vanity-numbers.txt), bundled dictionary"
"$root/bench/vanity.sh" "$cli" | tail -n 8

echo
RUNS=5 "$root/bench/phone-jobs.sh" "$cli" "$huge"
echo
fi

fill=$build/tests/gui/wendrake-memo-fill
if [ -x "$fill" ] && wanted window; then
  echo "== The window's result box with the same request"
  QT_QPA_PLATFORM=offscreen "$fill" "$huge" "$big"
fi
