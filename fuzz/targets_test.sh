#!/usr/bin/env bash
# Checks the target list of tools/fuzz.sh: "--list" must name exactly the targets that
# fuzz/CMakeLists.txt declares, one for every fuzz/<name>_fuzz.cpp and each with a corpus, and must
# neither install nor configure anything. A made-up project in a scratch folder shows the forms of
# declaration the list must follow.
#
#   fuzz/targets_test.sh [project root]
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- The project's own targets against its sources -----------------------------------------------
listed=$("$root/tools/fuzz.sh" --list | sort)
sources=$(cd "$root/fuzz" && for source in *_fuzz.cpp; do echo "${source%_fuzz.cpp}"; done | sort)
[ -n "$listed" ] || fail "tools/fuzz.sh --list names no target"
missing=$(comm -13 <(echo "$listed") <(echo "$sources"))
[ -z "$missing" ] || fail "sources without a target in tools/fuzz.sh --list:" $missing
unbacked=$(comm -23 <(echo "$listed") <(echo "$sources"))
[ -z "$unbacked" ] || fail "targets in tools/fuzz.sh --list without fuzz/<name>_fuzz.cpp:" $unbacked
for target in $listed; do
    compgen -G "$root/fuzz/corpus/$target/*" >/dev/null || fail "target $target has no fuzz/corpus/$target/ inputs"
done

# --- A made-up project: the declaration forms, and nothing built ---------------------------------
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tools" "$scratch/fuzz" "$scratch/bin"
cp "$root/tools/fuzz.sh" "$scratch/tools/fuzz.sh"
# Whatever would install or configure leaves a mark.
for tool in "$scratch/tools/install-deps.sh" "$scratch/bin/cmake" "$scratch/bin/ninja"; do
    printf '#!/bin/sh\necho "$0" >> "%s/ran"\nexit 1\n' "$scratch" > "$tool"
    chmod +x "$tool"
done
cat > "$scratch/fuzz/CMakeLists.txt" <<'EOF'
# ovaldra_add_fuzz_target(name SOURCES ... LIBS ...): commented out, no target.
function(ovaldra_add_fuzz_target name)
endfunction()
ovaldra_add_fuzz_target(alpha SOURCES alpha_fuzz.cpp LIBS lt_utils)
    ovaldra_add_fuzz_target( beta_2 SOURCES beta_2_fuzz.cpp)
if(WITH_GAMMA)
	ovaldra_add_fuzz_target(gamma
        SOURCES gamma_fuzz.cpp LIBS nodes)
endif()
ovaldra_add_fuzz_target(
    delta SOURCES delta_fuzz.cpp)
OVALDRA_ADD_FUZZ_TARGET(epsilon SOURCES epsilon_fuzz.cpp)
my_ovaldra_add_fuzz_target(notone SOURCES x.cpp)
#ovaldra_add_fuzz_target(commented SOURCES commented_fuzz.cpp)
ovaldra_add_fuzz_target(zeta SOURCES zeta_fuzz.cpp) # ovaldra_add_fuzz_target(trailing)
EOF
expected=$(printf '%s\n' alpha beta_2 gamma delta epsilon zeta)
got=$(PATH="$scratch/bin:$PATH" "$scratch/tools/fuzz.sh" --list) || fail "--list failed on the made-up project"
[ "$got" = "$expected" ] || fail "--list of the made-up project:" $got "(expected:" $expected ")"
[ ! -e "$scratch/ran" ] || fail "--list ran:" $(cat "$scratch/ran")

# An unknown target is refused before anything is installed or built.
if PATH="$scratch/bin:$PATH" "$scratch/tools/fuzz.sh" omega 1 2>/dev/null; then
    fail "an unknown target was accepted"
fi
[ ! -e "$scratch/ran" ] || fail "an unknown target ran:" $(cat "$scratch/ran")

# No declaration at all is an error, not an empty list.
echo '# nothing here' > "$scratch/fuzz/CMakeLists.txt"
if "$scratch/tools/fuzz.sh" --list >/dev/null 2>&1; then
    fail "--list succeeded without any declared target"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "fuzz targets: $(echo $listed)"
