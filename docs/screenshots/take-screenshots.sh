#!/bin/sh
# Takes the screenshots in this folder: the program on a virtual display with a small window
# manager (for the title bars). Needs xvfb, twm, xfonts-base, xdotool and imagemagick. Nothing is sent:
# Assign and the network check's Probe are never pressed. The network check's shot needs root: it
# shows a made-up machine in a network namespace of its own.
#   docs/screenshots/take-screenshots.sh [path/to/netvell]
# The commissioning window's pictures need devices, so they come from its namespace test, as root:
#   NETVELL_SCREENSHOTS=$PWD/docs/screenshots ctest --test-dir build -R CommissionNetTest
# The Windows program's main dialog under wine (windows-main.png) comes from its wine test, as
# root, with the Windows build known to the Linux one (scripts/test.sh):
#   NETVELL_SCREENSHOTS=$PWD/docs/screenshots ctest --test-dir build -R WineAppTest.Keyboard
# The history window, and the network check as the help shows it (app/resources/help), are drawn
# by their GUI tests over made-up entries and findings, without a window frame:
#   NETVELL_SCREENSHOTS=$PWD/docs/screenshots build/tests/gui/netvell_gui_tests \
#     --gtest_filter='HistoryWindowTest.Shows*:NetworkCheckTest.Probe*'
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/app/netvell}
if [ -z "${NETVELL_SHOTS_INNER:-}" ]; then
  NETVELL_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x800x24" "$0" "$(realpath "$program")"
fi

work=$(mktemp -d)
ns=netvell-shots-$$
trap 'kill $(jobs -p) 2>/dev/null || true; ip netns del "$ns" 2>/dev/null || true; ip netns del "$ns-far" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf 'NEWIP;192.168.72.223\nNEWnetmask;255.255.255.0\nNEWgateway;192.168.72.254\n' > Netvell.config
printf 'UsePPosition "on"\nRandomPlacement\nDecorateTransients\nNoGrabServer\nBorderWidth 1\n' > twmrc
# twm finds its X fonts only in the C locale's character set.
LC_ALL=C twm -f twmrc >/dev/null 2>&1 &
sleep 1
XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" "$program" >/dev/null 2>&1 &
first=$!

shot() { sleep 0.8; import -frame -window "$1" "$here/$2"; }
main=$(xdotool search --sync --onlyvisible --name '^Dorrek Netvell - V1.5$' | head -1)
shot "$main" main-window.png

xdotool mousemove --window "$main" 75 12 click 1 && sleep 0.5    # Help
xdotool mousemove --window "$main" 110 53 click 1                # About
about=$(xdotool search --sync --onlyvisible --name '^About Netvell$' | head -1)
shot "$about" about-box.png
xdotool windowfocus --sync "$about" && xdotool key Return

xdotool mousemove --window "$main" 30 12 click 1 && sleep 0.5    # Program
xdotool mousemove --window "$main" 60 53 click 1                 # Advanced Mode
keyword=$(xdotool search --sync --onlyvisible --name '^Set advanced mode$' | head -1)
xdotool windowfocus --sync "$keyword"
xdotool type pelican                                            # the shipped keyword, into the field with the focus
shot "$keyword" keyword-dialog.png
xdotool key Return
shot "$main" main-window-advanced-mode.png

# Help > Check network… on a made-up machine: enp3s0 with a strict reverse-path filter and
# wlp2s0 in its subnet, enp4s0 down; veth links whose other ends wait in a second namespace
# where nothing answers.
kill "$first" && wait "$first" 2>/dev/null || true
ip netns add "$ns"
ip netns add "$ns-far"
ip -n "$ns" link set lo up
for link in enp3s0 enp4s0 wlp2s0; do
  ip -n "$ns" link add "$link" type veth peer name "$link" netns "$ns-far"
  ip -n "$ns-far" link set "$link" up
done
ip -n "$ns" address add 192.168.72.10/24 dev enp3s0
ip -n "$ns" address add 192.168.72.31/24 dev wlp2s0
ip -n "$ns" link set enp3s0 up
ip -n "$ns" link set wlp2s0 up
ip netns exec "$ns" sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.enp3s0.rp_filter=1 \
  net.ipv4.conf.enp4s0.rp_filter=0 net.ipv4.conf.wlp2s0.rp_filter=0
ip netns exec "$ns" env XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" "$program" >/dev/null 2>&1 &
main=$(xdotool search --sync --onlyvisible --name '^Dorrek Netvell - V1.5$' | head -1)
xdotool mousemove --window "$main" 75 12 click 1 && sleep 0.5    # Help
xdotool mousemove --window "$main" 110 73 click 1                # Check network…
check=$(xdotool search --sync --onlyvisible --name '^Check network$' | head -1)
xdotool windowsize "$check" 900 690
shot "$check" network-check.png
