#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that build their own network
# namespaces need root; under CI=true they fail rather than skip without it.
# Under CI=true (or with NETVELL_DEEP_CHECKS=1) the whole suite then runs again under
# AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer, and every fuzz
# target runs for a short while (scripts/sanitize.sh, scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${NETVELL_BUILD_DIR:-$here/../build}
"$here/install-deps.sh"
"$here/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$("$here/test-jobs.sh")" --timeout 300
if [ "${CI:-}" = "true" ] || [ "${NETVELL_DEEP_CHECKS:-}" = "1" ]; then
  "$here/sanitize.sh" address thread
  "$here/fuzz.sh"
fi
