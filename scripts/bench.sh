#!/usr/bin/env bash
# Builds the benchmarks as the program ships (RelWithDebInfo) and runs every one of them; they
# measure and print, and assert nothing. Results and their reading: docs/performance.md.
# Needs root: the benchmarks that send make network namespaces of their own and remove them.
# The start-up benchmark needs Xvfb and xdotool (scripts/install-deps.sh installs them).
#   scripts/bench.sh              # build folder build-bench/, or $NETVELL_BENCH_BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_BENCH_BUILD_DIR:-$top/build-bench}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(netvell_bench_worker_wait_cpu netvell_bench_answer_flood netvell_bench_history_read
         netvell_bench_discovery_capacity netvell_bench_assign_road netvell_bench_adapter_tables netvell_bench_plan_run)
with_app=false
# grep reads all of the list: quitting early would break the pipe under pipefail.
if cmake --build "$build" --target help | grep '^netvell_bench_bare_dialog:' >/dev/null; then
  targets+=(netvell netvell_bench_bare_dialog)
  with_app=true
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

changed=$(git -C "$top" status --porcelain --untracked-files=no | wc -l)
echo "netvell benchmarks: commit $(git -C "$top" rev-parse --short HEAD) ($changed tracked files changed in the work tree),"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'),"
echo "kernel $(uname -r), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for bench in worker_wait_cpu answer_flood history_read discovery_capacity assign_road adapter_tables plan_run; do
  echo
  echo "== netvell_bench_$bench"
  "$build/bench/netvell_bench_$bench"
done
if $with_app; then
  echo
  echo "== bench/startup.sh"
  "$top/bench/startup.sh" "$build"
else
  echo
  echo "== bench/startup.sh: skipped, the desktop program is not built (NETVELL_BUILD_APP)"
fi
