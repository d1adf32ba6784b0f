#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that build their own network
# namespaces need root; under CI=true they fail rather than skip without it.
# Then the Windows programs: cross-built (scripts/build-windows.sh), their unit tests under wine,
# and netvell-cli.exe and the installer under wine against the Linux device simulator, every
# wine server inside a namespace of its test's own (tests/wine).
# Under CI=true (or with NETVELL_DEEP_CHECKS=1) the whole suite then runs again under
# AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer, and every fuzz
# target runs for a short while (scripts/sanitize.sh, scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${NETVELL_BUILD_DIR:-$here/../build}
"$here/install-deps.sh"
"$here/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$("$here/test-jobs.sh")" --timeout 300 -LE wine

windows_build=${NETVELL_WINDOWS_BUILD_DIR:-$here/../build-windows}
NETVELL_WINDOWS_BUILD_DIR=$windows_build "$here/build-windows.sh"
windows_build=$(cd "$windows_build" && pwd)
# One wine prefix for the run, made in a namespace of its own; every wine test copies it.
export NETVELL_WINE_TEMPLATE=$windows_build/wine-template
"$here/../tests/wine/make_template_prefix.sh" "$NETVELL_WINE_TEMPLATE"
ctest --test-dir "$windows_build" --output-on-failure -j "$("$here/test-jobs.sh")" --timeout 300
cmake "$build" -DNETVELL_WINDOWS_BUILD_DIR="$windows_build" -DNETVELL_WINE_TEMPLATE="$NETVELL_WINE_TEMPLATE"
cmake --build "$build" -j "$(nproc)" --target wine_net_tests netvell-devsim
# A desktop test under wine keeps a core busy while it is typed to: one per core.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 -L wine
if [ "${CI:-}" = "true" ] || [ "${NETVELL_DEEP_CHECKS:-}" = "1" ]; then
  "$here/sanitize.sh" address thread
  "$here/fuzz.sh"
fi
