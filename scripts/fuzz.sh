#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $NETVELL_FUZZ_BUILD_DIR), replays every saved crash reproducer and seed,
# then fuzzes each target for a while, two at a time. Nothing here touches the network.
#
#   scripts/fuzz.sh                   short run: 20 s per target (what CI runs)
#   scripts/fuzz.sh --long            long run: 15 min per target
#   scripts/fuzz.sh --deep            deep run: 10 million executions or 30 min per target,
#                                     whichever comes first; an input counts as hanging only
#                                     after 300 s, so a busy machine does not fake a hang
#   scripts/fuzz.sh --seconds N [target...]
#
# Targets: configuration datagram_intake mac_id address_text cli_arguments icmp_reply
# netlink_records plan history_line. New inputs found are kept in build-fuzz/corpus/<target>/ for the next run.
# A crash leaves its input in build-fuzz/crashes/; once fixed, copy it to
# fuzz/regressions/<target>/ so that every later run (and the test suite) replays it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NETVELL_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=20
runs=-1
unit_timeout=10
all_targets=(configuration datagram_intake mac_id address_text cli_arguments icmp_reply netlink_records plan history_line)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --long) seconds=900 ;;
    --deep) seconds=1800; runs=10000000; unit_timeout=300 ;;
    --seconds) seconds=$2; shift ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# A unity build, as the sanitizer suites': a few sources compiled as one, headers parsed once.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_UNITY_BUILD=ON -DNETVELL_FUZZ=ON "-DNETVELL_SANITIZE=address;undefined" \
  -DNETVELL_BUILD_APP=OFF -DNETVELL_BUILD_TESTS=OFF -DNETVELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/netvell_fuzz_}"

mkdir -p "$build/crashes"
export UBSAN_OPTIONS=print_stacktrace=1

# Saved inputs first: each runs once and must pass.
for target in "${targets[@]}"; do
  saved=()
  for folder in "$top/fuzz/regressions/$target" "$top/fuzz/corpus/$target"; do
    [ -d "$folder" ] && saved+=("$folder"/*)
  done
  if [ ${#saved[@]} -gt 0 ]; then
    "$build/fuzz/netvell_fuzz_$target" "${saved[@]}" >"$build/replay-$target.log" 2>&1 ||
      { cat "$build/replay-$target.log"; echo "fuzz: $target fails on a saved input" >&2; exit 1; }
  fi
done

fuzz_one() {
  local target=$1
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  local begun=$SECONDS
  if "$build/fuzz/netvell_fuzz_$target" -max_total_time="$seconds" -runs="$runs" -timeout="$unit_timeout" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$corpus" "$top/fuzz/corpus/$target" \
      >"$build/fuzz-$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-$target.log" | cut -d' ' -f2) runs in $((SECONDS - begun)) s," \
      "$(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz-$target.log" | tail -n1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+'), no failure"
  else
    tail -n 60 "$build/fuzz-$target.log"
    echo "fuzz: $target FAILED; the input is in $build/crashes/" >&2
    return 1
  fi
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $(nproc) at a time"
failed=0
running=0
for target in "${targets[@]}"; do
  if [ $running -ge "$(nproc)" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
