#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that build their own network
# namespaces need root; under CI=true they fail rather than skip without it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${NETVELL_BUILD_DIR:-$here/../build}
"$here/install-deps.sh"
"$here/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
