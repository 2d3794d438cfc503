#!/usr/bin/env bash
# Measures what a cold build costs: builds a configuration afresh in build/cost-<configuration>,
# without the compiler cache, timing every compile and link step, and prints the CPU time
# (user + system) per target, the ten costliest steps and the total. The configurations: "test",
# the sanitized one tools/test.sh builds and runs the tests of (the default), and "release", the
# one tools/build-release.sh builds for the run command.
# Usage: tools/build-cost.sh [test|release] [jobs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
configuration=${1:-test}
jobs=${2:-$(nproc)}
case "$configuration" in
    test)
        flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
            -DOVALDRA_SANITIZE=ON -DOVALDRA_SHARED_LIBS=ON -DOVALDRA_BUILD_TESTS=ON
            -DOVALDRA_WARNINGS_AS_ERRORS=ON) ;;
    release)
        flags=(-DCMAKE_BUILD_TYPE=Release -DOVALDRA_BUILD_TESTS=OFF) ;;
    *)
        echo "usage: tools/build-cost.sh [test|release] [jobs]" >&2
        exit 2 ;;
esac
build="$root/build/cost-$configuration"
log="$build/steps.txt"

rm -rf "$build"
mkdir -p "$build"
# The launcher runs one step under /usr/bin/time and appends "user system output" to the log.
launcher="$build/timed-step.sh"
cat >"$launcher" <<'STEP'
#!/usr/bin/env bash
out=""
previous=""
for argument in "$@"; do
    [ "$previous" = "-o" ] && out="$argument"
    previous="$argument"
done
times=$(mktemp)
/usr/bin/time -f "%U %S" -o "$times" "$@"
status=$?
echo "$(tail -1 "$times") $out" >>"$BUILD_COST_LOG"
rm -f "$times"
exit $status
STEP
chmod +x "$launcher"

cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" \
    -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_C_LINKER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" >/dev/null
BUILD_COST_LOG="$log" /usr/bin/time -f "build: %e s wall, %U s user, %S s system" \
    cmake --build "$build" --parallel "$jobs" >"$build/build.log"

# A step's target: the CMakeFiles/<target>.dir of its object, or the file it links.
echo "CPU seconds per target (compile, link):"
awk '{
    cost = $1 + $2
    if (match($3, /CMakeFiles\/[^\/]+\.dir/)) {
        target = substr($3, RSTART + 11, RLENGTH - 15); compile[target] += cost
    } else {
        n = split($3, parts, "/"); target = parts[n]
        sub(/^lib/, "", target); sub(/\.so.*$/, "", target); link[target] += cost
    }
    seen[target] = 1
} END {
    for (t in seen) printf "%8.1f %6.1f  %s\n", compile[t], link[t], t
}' "$log" | sort -rn
echo
echo "The ten costliest steps (CPU seconds):"
awk '{ printf "%8.2f  %s\n", $1 + $2, $3 }' "$log" | sort -rn | head -10
echo
awk '{ total += $1 + $2; steps++ } END { printf "%d steps, %.0f CPU seconds\n", steps, total }' "$log"
