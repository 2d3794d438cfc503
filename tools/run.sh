#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and starts the application with the
# given arguments (for example --nosplash, or a project file to open). Without a display (no
# DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) it runs on a virtual X server through xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build-release.sh"

app="$root/build/release/bin/ovaldra"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset): running under xvfb-run."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
fi
exec "$app" "$@"
