#!/usr/bin/env bash
# Configures the project into build/ (or $NETVELL_BUILD_DIR) and builds the given targets, or
# every target (the program, the tools, the tests, the benchmarks) when none is given.
# Usage: scripts/build.sh [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_BUILD_DIR:-$top/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Optimised, with line tables only (-g1): backtraces keep their files and lines, and the build
# takes about a third less time than with full debug information.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DNETVELL_WERROR=$werror
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
