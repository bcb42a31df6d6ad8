#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or BUILD_DIR) and runs each for
# SECONDS (default 60) over a copy of its seed corpus in fuzz/corpus/<target>, with the limits
# CI uses. Fails when any target reports a crash, a failed check, a leak, a timeout or running
# out of memory; the input that did it is kept in build-fuzz/runs/<target>/ (copy it into
# fuzz/regressions/<target>/ once the fault is fixed, so that ctest replays it from then on).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(open-dictionary ini-file word-finder)
build=${BUILD_DIR:-$root/build-fuzz}
"$root/scripts/install-deps.sh" fuzz
compiler=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$compiler" ] || { echo "fuzz.sh: clang++ is needed (apt-get install clang libclang-rt-dev)" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWENDRAKE_FUZZ=ON -DBUILD_TESTING=OFF -DWENDRAKE_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz-}"

# The targets write their scratch files to TMPDIR: a memory file system keeps that fast.
scratch=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/wendrake-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The runtime of clang 14 can take a block of dynamic thread-local storage for an old glibc
# header, and the leak check then dies at exit although nothing leaked; intercept_tls_get_addr=0
# keeps it off that guess.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
summary=()
for target in "${targets[@]}"; do
    run=$build/runs/$target
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/findings"
    cp "$root/fuzz/corpus/$target/." "$run/corpus/" -r
    echo "== $target: ${seconds} s"
    status=0
    TMPDIR=$scratch "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$run/findings/" "$run/corpus" \
        >"$run/log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
    # Slow units are written there too; only these name faults.
    findings=$(find "$run/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o \
        -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    summary+=("$(printf '%-16s %12s executions  %s findings  exit %s' "$target" "${executions:-?}" "$findings" "$status")")
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
        failed+=("$target")
        tail -n 40 "$run/log" >&2
    fi
done

echo "== fuzzing summary (${seconds} s each)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: faults found by ${failed[*]}; inputs in $build/runs/<target>/findings/" >&2
    exit 1
fi
