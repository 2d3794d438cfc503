#!/bin/bash
# Compiles every header of the project's libraries and of the application on its own: a
# translation unit that holds nothing but the include, with the flags, include folders and
# definitions of its target and without the precompiled header (target check_headers,
# cmake/OvaldraHeaderCheck.cmake). Syntax only, so it runs afresh each time; the libraries are
# built first where they are not yet. Lists every header that does not compile and ends with
# status 1 then.
#
# usage: tools/check-headers.sh [build folder (build/test)] [jobs (6)]
set -e
build=${1:-build/test}
jobs=${2:-6}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "no configured build in $build (tools/test.sh makes build/test)" >&2
    exit 2
fi
keep_going=-k
[ -f "$build/build.ninja" ] && keep_going="-k 0"
cmake --build "$build" --target check_headers --parallel "$jobs" -- $keep_going
