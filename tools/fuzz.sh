#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer, AddressSanitizer and UBSan in
# build/fuzz and runs one target, or every target in turn, for the given seconds each.
#
#   tools/fuzz.sh [target|all] [seconds]      e.g. tools/fuzz.sh nodegraph 600
#   tools/fuzz.sh --list                      prints the targets, one a line, and builds nothing
#
# The targets are those that fuzz/CMakeLists.txt declares with ovaldra_add_fuzz_target(<name> ...),
# so a target added there is known here at once.
#
# Each target runs on its working corpus build/fuzz/corpus/<target>, which starts as a copy of
# fuzz/corpus/<target> and keeps what earlier runs found; the repository's corpus is never
# written. An input that crashes, hangs (10 s) or takes more than 2 GB is left in
# build/fuzz/artifacts/<target>/: copy it into fuzz/corpus/<target>/ once the reader is mended.
#
# Each target runs held to one processor that this script may use (taskset -c), so the worker
# pools, which count the processors the process may run on, start no worker: a target whose input
# runs a pool of all the machine's threads under the fuzzer's instrumentation runs ten times
# slower. Runs of this script side by side take a processor each while one is free (a lock per
# processor in build/fuzz/processors, held for the whole run); when none is free they share one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The first argument of every ovaldra_add_fuzz_target call (CMake's command names ignore case; the
# call may be indented or spread over lines), comments dropped, each name once in file order.
fuzz_targets() {
    sed 's/#.*//' "$root/fuzz/CMakeLists.txt" | tr '\n' ' ' \
        | grep -oiE '(^|[^A-Za-z0-9_])ovaldra_add_fuzz_target[[:space:]]*\([[:space:]]*[A-Za-z0-9_]+' \
        | sed -E 's/.*\([[:space:]]*//' | awk '!seen[$0]++'
}
mapfile -t targets < <(fuzz_targets)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets found in $root/fuzz/CMakeLists.txt" >&2
    exit 2
fi
if [ "${1:-}" = --list ]; then
    printf '%s\n' "${targets[@]}"
    exit 0
fi

which=${1:-all}
seconds=${2:-60}
if [ "$which" = all ]; then
    run=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $which "* ]]; then
    run=("$which")
else
    echo "unknown fuzz target '$which'; one of: ${targets[*]} all" >&2
    exit 2
fi

"$root/tools/install-deps.sh"

build="$root/build/fuzz"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# -O1 with assertions on: fast enough to explore, and an assertion that fails is a finding.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOVALDRA_FUZZ=ON -DOVALDRA_SANITIZE=OFF -DOVALDRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${run[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp"
export QT_QPA_PLATFORM=offscreen

# The processors this script may run on, one a line, from its affinity list ("0-3,8").
allowed_processors() {
    local list range ranges
    list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
    IFS=, read -ra ranges <<< "$list"
    for range in "${ranges[@]}"; do
        if [[ $range == *-* ]]; then
            seq "${range%-*}" "${range#*-}"
        else
            echo "$range"
        fi
    done
}
mapfile -t processors < <(allowed_processors)
if [ ${#processors[@]} -eq 0 ]; then
    echo "cannot read the processors this process may run on from /proc/self/status" >&2
    exit 2
fi
mkdir -p "$build/processors"
processor=""
for candidate in "${processors[@]}"; do
    exec {lock}>"$build/processors/$candidate.lock"
    if flock -n "$lock"; then
        processor=$candidate
        break
    fi
    exec {lock}>&-
done
[ -n "$processor" ] || processor=${processors[$(($$ % ${#processors[@]}))]}

status=0
for target in "${run[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/"
    echo "== fuzz_$target for $seconds s on processor $processor (corpus $corpus)"
    taskset -c "$processor" "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" || status=1
done
exit $status
