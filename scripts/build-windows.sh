#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with mingw-w64 into build-windows/ (or
# $NETVELL_WINDOWS_BUILD_DIR): the given targets, or every Windows target when none is given.
# The tests then run under wine: ctest --test-dir build-windows (as root: they run in a
# network namespace of their own).
# Usage: scripts/build-windows.sh [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_WINDOWS_BUILD_DIR:-$top/build-windows}
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "x86_64-w64-mingw32-g++-posix is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$top" -B "$build" -G Ninja --toolchain "$top/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DNETVELL_WERROR=$werror -DNETVELL_BUILD_APP=OFF -DNETVELL_BUILD_BENCH=OFF
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
