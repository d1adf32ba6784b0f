#!/usr/bin/env bash
# Installs what is missing, builds a Release into build-release/ (or $NETVELL_RELEASE_DIR) and
# makes the Debian package there with CPack. Prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_RELEASE_DIR:-$top/build-release}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
"$top/scripts/install-deps.sh"
# The installed program looks for its help under /usr/share, where the package puts it.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DNETVELL_WERROR=$werror -DNETVELL_BUILD_TESTS=OFF -DNETVELL_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j "$(nproc)"
# The programs carry Debian's hardening flags (the top CMakeLists sets them unless turned off).
if grep -q '^NETVELL_HARDEN:BOOL=ON$' "$build/CMakeCache.txt"; then
  programs=("$build/tools/cli/netvell-cli" "$build/tools/keyword/netvell-keyword" "$build/tools/devsim/netvell-devsim")
  [ -f "$build/app/netvell" ] && programs=("$build/app/netvell" "${programs[@]}")
  bash "$top/tests/package/check_hardening.sh" "${programs[@]}" >&2
fi
# CPack names the package it made in a line "CPack: - package: <path> generated."
deb=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build" | tee /dev/stderr |
  sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p')
[ -n "$deb" ] && [ -f "$deb" ] || { echo "package.sh: cpack made no package" >&2; exit 1; }
echo "$deb"
