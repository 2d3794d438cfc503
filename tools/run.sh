#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and starts the application with the
# given arguments (for example --nosplash, or a project file to open). Without a display (no
# DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) it runs on a virtual X server through xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"

build="$root/build/release"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVALDRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

app="$build/bin/ovaldra"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset): running under xvfb-run."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
fi
exec "$app" "$@"
