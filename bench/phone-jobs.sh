#!/usr/bin/env bash
# Times wendrake-cli --phone over 100,000 random ten-digit numbers from standard input, with one
# job and with more, against a one-number run of the same settings (the load of the dictionary
# and the phone index), and prints the speedup of the time beyond that load beside its goal of
# 0.7 per job (up to 8 jobs). Beside each job count, the same number of separate one-job
# processes, each on its share of the numbers, shows what the machine gives when the workers
# share nothing; the ratio of the two is the cost of sharing one program. The same batch of
# digit requests (two words of five digits each) follows, whose answers never call libphonenumber.
# Reading the output: a line a job count, its median time, the speedup beyond the load and its
# ratio to the goal (1 or more meets it); the line under it is the separate processes. Its files
# are made in a temporary folder, removed at exit.
# Usage: bench/phone-jobs.sh [PROGRAM [DICTIONARY]]
#   (defaults: build/bin/wendrake-cli and /usr/share/dict/american-english-huge)
#   NUMBERS=N sets how many numbers (default 100000), REQUESTS=N how many digit requests
#   (default 1000000: each costs a microsecond), RUNS=N the runs per figure (default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/wendrake-cli}
words=${2:-/usr/share/dict/american-english-huge}
numbers=${NUMBERS:-100000}
requests=${REQUESTS:-1000000}
runs=${RUNS:-5}
[ -x "$cli" ] || { echo "phone-jobs.sh: no program at $cli (build first)" >&2; exit 1; }
[ -f "$words" ] || { echo "phone-jobs.sh: no word list at $words" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# nproc counts the processors of this process's affinity mask, as the default of --jobs does.
cores=$(nproc)
"$cli" --dictionary "$words" --save "$work/words.Dic"
# COUNT lines of ten random digits from FIRST to 9, with SEPARATOR after the fifth.
# Usage: random_numbers COUNT FIRST [SEPARATOR]
random_numbers() {
    awk -v count="$1" -v low="$2" -v separator="${3:-}" 'BEGIN {
        srand(20261222)
        for (i = 0; i < count; i++) {
            number = ""
            for (j = 0; j < 10; j++) {
                number = number (low + int(rand() * (10 - low)))
                if (j == 4) number = number separator
            }
            print number
        }
    }'
}

# The median wall time in milliseconds of a run with standard input from the file IN.
# Usage: median_ms IN ARGUMENTS...
median_ms() {
    local in=$1 times=() start end
    shift
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$cli" --dictionary "$work/words.Dic" "$@" <"$in" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n |
        awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

# The median wall time in milliseconds of JOBS one-job processes at once, each on its share of
# the file IN. Usage: processes_ms IN JOBS ARGUMENTS...
processes_ms() {
    local in=$1 jobs=$2 times=() start end part
    shift 2
    rm -f "$work"/part.*
    split -n "l/$jobs" -d -a 4 "$in" "$work/part."
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        for part in "$work"/part.*; do
            "$cli" --dictionary "$work/words.Dic" "$@" --jobs 1 <"$part" >/dev/null 2>&1 &
        done
        wait
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n |
        awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

# Prints the figures of one mode. Usage: scaling IN ARGUMENTS...
scaling() {
    local in=$1 load one t p jobs goalJobs numbers
    shift
    numbers=$(wc -l <"$in")
    head -n 1 "$in" >"$work/one.txt"
    load=$(median_ms "$work/one.txt" "$@" --jobs 1)
    printf '  %-28s %10s ms\n' "one number (the load)" "$load"
    one=$(median_ms "$in" "$@" --jobs 1)
    printf '  %-28s %10s ms   %s us a number beyond the load\n' "--jobs 1" "$one" \
        "$(awk -v t="$one" -v l="$load" -v n="$numbers" 'BEGIN { printf "%.2f", (t - l) * 1000 / n }')"
    for jobs in $(printf '%s\n' 2 4 8 "$cores" | awk -v c="$cores" '$1 <= c' | sort -nu); do
        t=$(median_ms "$in" "$@" --jobs "$jobs")
        p=$(processes_ms "$in" "$jobs" "$@")
        goalJobs=$((jobs < 8 ? jobs : 8))
        awk -v t="$t" -v p="$p" -v one="$one" -v l="$load" -v j="$jobs" -v g="$goalJobs" 'BEGIN {
            s = (one - l) / (t - l)
            printf "  %-28s %10s ms   speedup beyond the load %.2f, goal %.1f, ratio to goal %.2f\n",
                "--jobs " j, t, s, 0.7 * g, s / (0.7 * g)
            printf "  %-28s %10s ms   speedup beyond the load %.2f; --jobs / separate processes %.2f\n",
                "  " j " processes, --jobs 1", p, (one - l) / (p - l), (t - l) / (p - l)
        }'
    done
    # Every job count gives the same bytes.
    "$cli" --dictionary "$work/words.Dic" "$@" --jobs 1 <"$in" >"$work/one.out" 2>"$work/one.err" || true
    "$cli" --dictionary "$work/words.Dic" "$@" --jobs "$cores" <"$in" >"$work/all.out" 2>"$work/all.err" || true
    if cmp -s "$work/one.out" "$work/all.out" && cmp -s "$work/one.err" "$work/all.err"; then
        echo "  --jobs 1 and --jobs $cores wrote the same bytes ($(wc -l <"$work/one.out") lines)"
    else
        echo "  --jobs 1 and --jobs $cores wrote different bytes" >&2
        exit 1
    fi
}

echo "== wendrake-cli --phone, top 10, $numbers random ten-digit numbers on standard input"
echo "   dictionary: $words as a compressed file; $cores cores available; median of $runs runs"
random_numbers "$numbers" 0 >"$work/numbers.txt"
scaling "$work/numbers.txt" --phone
echo "== The same batch engine on $requests digit requests of two words of five digits 2 to 9" \
    "(no libphonenumber)"
random_numbers "$requests" 2 1 >"$work/requests.txt"
scaling "$work/requests.txt"
