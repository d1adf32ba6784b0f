#!/usr/bin/env bash
# Start-up of the desktop program beside a bare Qt dialog built the same way: the time from
# starting the process to its first visible window, and the process's peak resident memory.
# The bare dialog runs twice over: empty, as it always was, and with one label and one button
# ("--text"). An empty dialog draws no text, so it never loads fonts or text shaping, which any
# real first window needs; the second floor is the fair one, the first is kept for comparison.
#
# Both run under one Xvfb display, in a network namespace made here (the program sends nothing
# at start, and nothing is pressed; the namespace keeps it that way), in a folder whose
# Netvell.config presets the three addresses, so that no warning box comes before the main
# window. The window is noticed from outside, by polling the display with xdotool every 5 ms;
# the program needs no hook. After the window is up the process gets half a second more; then
# its peak resident set (VmHWM, what ru_maxrss reports) is read and it gets SIGTERM.
#
# Usage: bench/startup.sh BUILD_FOLDER [RUNS]   (root; needs Xvfb and xdotool)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
program=$build/app/netvell
bare=$build/bench/netvell_bench_bare_dialog
for tool in Xvfb xdotool ip; do
  command -v "$tool" >/dev/null || { echo "startup: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$bare" ] || { echo "startup: build netvell and netvell_bench_bare_dialog first" >&2; exit 1; }

ns=nvb$$-startup
work=$(mktemp -d /tmp/netvell-startup-XXXXXX)
xvfb=
cleanup() {
  set +e  # every step runs, whatever the one before found
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  ip netns del "$ns" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$ns"
ip -n "$ns" link set lo up

# A display number nobody uses.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -S /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
[ -S /tmp/.X11-unix/X$display ] || { echo "startup: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

printf 'NEWIP;192.168.72.223\nNEWnetmask;255.255.255.0\nNEWgateway;192.168.72.254\n' >"$work/Netvell.config"
mkdir -p "$work/config"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start: prints "<ms to the first visible window> <peak RSS in KiB>".
measure() {
  local binary=$1 class=$2 argument=$3 started shown pid peak
  started=$(now_ms)
  # ip netns exec and env exec the program: $! is its process.
  (cd "$work" && exec ip netns exec "$ns" env XDG_CONFIG_HOME="$work/config" HOME="$work" \
     QT_QPA_PLATFORM=xcb "$binary" $argument) >/dev/null 2>&1 &
  pid=$!
  shown=
  for _ in $(seq 2000); do
    if xdotool search --onlyvisible --classname "^$class\$" >/dev/null 2>&1; then shown=$(now_ms); break; fi
    sleep 0.005
  done
  sleep 0.5
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$shown" ] && [ -n "$peak" ] || { echo "startup: $binary showed no window" >&2; exit 1; }
  echo "$((shown - started)) $peak"
}

summary() { sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2;
  printf "min %s / median %s / max %s", v[1], m, v[NR]}'; }
median() { sort -n | awk '{v[NR]=$1} END {print NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

echo "start-up: $runs starts each under Xvfb, in namespace $ns, the three taking turns (so"
echo "that load from elsewhere falls on both alike); first visible window polled every 5 ms"
# name, binary, window class, argument
names=(netvell bare_dialog bare_dialog_with_text)
declare -A binaries=([netvell]=$program [bare_dialog]=$bare [bare_dialog_with_text]=$bare)
declare -A classes=([netvell]=netvell [bare_dialog]=netvell_bench_bare_dialog
                    [bare_dialog_with_text]=netvell_bench_bare_dialog)
declare -A arguments=([netvell]= [bare_dialog]= [bare_dialog_with_text]=--text)
for name in "${names[@]}"; do : >"$work/$name.times"; : >"$work/$name.rsses"; done
for run in $(seq "$runs"); do
  for name in "${names[@]}"; do
    read -r ms kib < <(measure "${binaries[$name]}" "${classes[$name]}" "${arguments[$name]}")
    echo "$name run $run: first window after $ms ms, peak RSS $kib KiB"
    echo "$ms" >>"$work/$name.times"
    echo "$kib" >>"$work/$name.rsses"
  done
done
for name in "${names[@]}"; do
  echo "$name: first window $(summary <"$work/$name.times") ms; peak RSS $(summary <"$work/$name.rsses") KiB"
done
for floor in bare_dialog bare_dialog_with_text; do
  awk -v t1="$(median <"$work/netvell.times")" -v t0="$(median <"$work/$floor.times")" \
      -v r1="$(median <"$work/netvell.rsses")" -v r0="$(median <"$work/$floor.rsses")" -v floor="$floor" \
    'BEGIN {printf "netvell / %s, medians of this run: first window %.2fx, peak RSS %.2fx\n", floor, t1 / t0, r1 / r0}'
done
