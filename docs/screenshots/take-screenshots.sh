#!/bin/sh
# Takes the screenshots in this folder: the program on a virtual display with a small window
# manager (for the title bars). Needs xvfb, twm, xfonts-base, xdotool and imagemagick. Nothing is sent:
# Assign is never pressed.
#   docs/screenshots/take-screenshots.sh [path/to/netvell]
# The commissioning window's pictures need devices, so they come from its namespace test, as root:
#   NETVELL_SCREENSHOTS=$PWD/docs/screenshots ctest --test-dir build -R CommissionNetTest
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/app/netvell}
if [ -z "${NETVELL_SHOTS_INNER:-}" ]; then
  NETVELL_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$(realpath "$program")"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf 'NEWIP;192.168.72.223\nNEWnetmask;255.255.255.0\nNEWgateway;192.168.72.254\n' > Netvell.config
printf 'UsePPosition "on"\nRandomPlacement\nDecorateTransients\nNoGrabServer\nBorderWidth 1\n' > twmrc
# twm finds its X fonts only in the C locale's character set.
LC_ALL=C twm -f twmrc >/dev/null 2>&1 &
sleep 1
XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" "$program" >/dev/null 2>&1 &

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
xdotool key Tab Tab && xdotool type pelican                     # the shipped keyword
shot "$keyword" keyword-dialog.png
xdotool key Return
shot "$main" main-window-advanced-mode.png
