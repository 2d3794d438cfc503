#!/usr/bin/env bash
# Configures and builds every target of the Release build with the system's default compiler,
# in build/release, through the compiler cache: the build tools/run.sh starts the program from,
# and the one tools/test.sh compiles too, so that what users build is what every landing built.
# Fails when any target does not build. Installs nothing (the callers do).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVALDRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
