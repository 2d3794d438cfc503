#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and starts the application.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"

build="$root/build/release"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVALDRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

app="$build/ovaldra"
if [ -x "$app" ]; then
    exec "$app" "$@"
fi
echo "Built the libraries in $build. The application itself does not exist yet; nothing to start."
