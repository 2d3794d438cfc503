#!/usr/bin/env bash
# Checks the scratch directories of the mesh_import target in a temporary folder of its own: a run
# removes those of processes that no longer run (left by killed or timed-out runs), keeps those of
# running processes and names that carry no process id, and removes its own when it ends.
#
#   fuzz/mesh_import_scratch_test.sh <fuzz_mesh_import program> <corpus input>
set -euo pipefail
program=$1
input=$2

temp=$(mktemp -d)
sleeper=
cleanup() {
    [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true
    rm -rf "$temp"
}
trap cleanup EXIT

# The id of a process that has ended, and one of a process that runs throughout.
dead=$(sh -c 'echo $$')
sleep 600 &
sleeper=$!
for name in "$dead" "$sleeper" "notapid" "0$dead" ""; do
    mkdir -p "$temp/ovaldra-fuzz-import-$name"
    echo left > "$temp/ovaldra-fuzz-import-$name/input.obj"
done
mkdir "$temp/unrelated-$dead"
# A link of an ended process's name: the link goes, what it points at stays.
dead2=$(sh -c 'echo $$')
mkdir "$temp/target"
echo kept > "$temp/target/input.obj"
ln -s "$temp/target" "$temp/ovaldra-fuzz-import-$dead2"

TMPDIR=$temp "$program" "$input" 2>/dev/null

failures=0
expect() { # expect present|absent name
    if { [ "$1" = present ] && [ ! -e "$temp/$2" ]; } || { [ "$1" = absent ] && [ -e "$temp/$2" ]; }; then
        echo "FAIL: $2 should be $1" >&2
        failures=$((failures + 1))
    fi
}
expect absent "ovaldra-fuzz-import-$dead"
expect present "ovaldra-fuzz-import-$sleeper/input.obj"
expect present "ovaldra-fuzz-import-notapid/input.obj"
expect present "ovaldra-fuzz-import-0$dead/input.obj"
expect present "ovaldra-fuzz-import-/input.obj"
expect present "unrelated-$dead"
expect absent "ovaldra-fuzz-import-$dead2"
expect present "target/input.obj"
# Nothing else: the run's own directory is gone.
left=$(cd "$temp" && ls -A | sort | tr '\n' ' ')
want=$(printf '%s\n' "ovaldra-fuzz-import-" "ovaldra-fuzz-import-0$dead" "ovaldra-fuzz-import-$sleeper" \
    "ovaldra-fuzz-import-notapid" "unrelated-$dead" target | sort | tr '\n' ' ')
if [ "$left" != "$want" ]; then
    echo "FAIL: left in the temporary folder: $left(expected: $want)" >&2
    failures=$((failures + 1))
fi
exit $((failures != 0))
