#!/usr/bin/env bash
# Configures and builds the project into build/ (or $NETVELL_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_BUILD_DIR:-$top/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETVELL_WERROR=$werror "$@"
cmake --build "$build" -j "$(nproc)"
