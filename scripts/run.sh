#!/usr/bin/env bash
# Installs what is missing, builds the desktop program (only it and what it needs: the tests
# and benchmarks are scripts/test.sh's), and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install-deps.sh"
"$here/build.sh" netvell
exec "${NETVELL_BUILD_DIR:-$here/../build}/app/netvell"
