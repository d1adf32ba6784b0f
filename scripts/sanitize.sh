#!/usr/bin/env bash
# Builds the project with sanitizers and runs the whole test suite under them:
#   address  AddressSanitizer + UndefinedBehaviorSanitizer (and leak checks), in build-asan/
#   thread   ThreadSanitizer, in build-tsan/
#
#   scripts/sanitize.sh [address|thread]...     (both when none is named)
#
# Tests that build network namespaces need root, as in the normal suite. Benchmarks are left
# out: they add no coverage. Any sanitizer report fails the test that caused it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
suppressions=$top/tests/sanitizers
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(address thread)

run_suite() {
  local kind=$1 sanitize=$2 build=$3
  echo "sanitize: $kind: building in $build"
  # A folder set up with another compiler starts afresh: on a change of compiler CMake drops its
  # cache, and with it the options given here.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  # clang, unoptimised: that builds in about half the time of g++ at -O1, and the tests mostly
  # wait rather than compute. A unity build (a few sources compiled as one) parses the Qt and
  # test headers once per batch instead of once per file, which is most of an unoptimised
  # build's time; the normal build compiles the program and its libraries one file at a time,
  # so that a missing include there still shows. No -Werror: the warning line is held by the
  # normal g++ build.
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS= "-DNETVELL_SANITIZE=$sanitize" -DNETVELL_WERROR=OFF \
    -DNETVELL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
  echo "sanitize: $kind: running the tests"
  ctest --test-dir "$build" --output-on-failure -j "$("$top/scripts/test-jobs.sh")" --timeout 600
}

for kind in "${kinds[@]}"; do
  case "$kind" in
    address)
      export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:detect_leaks=1
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      run_suite address "address;undefined" "${NETVELL_ASAN_BUILD_DIR:-$top/build-asan}"
      ;;
    thread)
      export TSAN_OPTIONS=suppressions=$suppressions/tsan.supp:second_deadlock_stack=1:halt_on_error=1
      run_suite thread thread "${NETVELL_TSAN_BUILD_DIR:-$top/build-tsan}"
      ;;
    *)
      echo "sanitize: unknown kind '$kind' (address or thread)" >&2
      exit 2
      ;;
  esac
done
