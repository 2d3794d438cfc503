#!/usr/bin/env bash
# Installs what is missing, builds every target of the run command's Release build with the
# system's default compiler (tools/build-release.sh: a target that does not build there fails the
# run before any test), builds every library and test with clang (Debug, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs all tests. CTest's summary is the last thing printed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build-release.sh"

build="$root/build/test"
jobs=$(nproc)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

# Clang: it compiles the sanitized Debug build in about half of GCC's time, and its sanitizers
# check at least as much (enumeration loads among them).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOVALDRA_SANITIZE=ON -DOVALDRA_SHARED_LIBS=ON -DOVALDRA_BUILD_TESTS=ON \
    -DOVALDRA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

# A sanitizer report ends the test with an error; leaks count as failures too. Each test suite runs
# as one CTest test (all its cases in one process of its program).
# The runtime's record of dynamic thread-local blocks (those of libraries loaded later, such as Qt's
# plugins) guesses a block's bounds from a header that this C library no longer writes: now and
# then the guess is garbage, and the leak checker's thread walk at exit dies on it ("Tracer caught
# signal 11"), failing a test that passed. The record is left off; the leak checker counts those
# blocks (allocated by the loader) as reachable anyway.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp"
export QT_QPA_PLATFORM=offscreen

cd "$build"
# Tests that need a display (OpenGL) run under a virtual X server with Mesa's software renderer.
run=(ctest --parallel "$jobs" --output-on-failure --timeout 600)
if command -v xvfb-run >/dev/null 2>&1; then
    export LIBGL_ALWAYS_SOFTWARE=1
    # Mesa's software renderer draws on the calling thread alone: the tiny pictures of the tests
    # gain nothing from its worker threads, and parallel suites would only share the cores with
    # them. The suites that draw through Mesa run without the leak checker (see ovaldra_add_tests).
    export LP_NUM_THREADS=0
    xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
    "${run[@]}"
fi
