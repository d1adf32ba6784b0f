#!/usr/bin/env bash
# Installs a built package on this machine, starts the program the way the desktop menu does
# (the Exec line of the installed entry) under Xvfb inside a network namespace of its own, waits
# for the main window and the help window, and purges the package again. Needs root and a
# machine where netvell is not installed.
# Usage: sudo tests/package/install_check.sh build-release/netvell_1.5.0_amd64.deb [SCREENSHOT.png]
set -euo pipefail
deb=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
display_side=$(dirname "$(realpath "$0")")/install_check_display.sh
title="Dorrek Netvell - V1.5"

[ "$(id -u)" -eq 0 ] || { echo "install_check: needs root" >&2; exit 1; }
if dpkg-query -W -f='${Status}' netvell 2>/dev/null | grep -q installed; then
  echo "install_check: netvell is installed already; purge it first" >&2
  exit 1
fi
for tool in xvfb-run xdotool ip; do
  command -v "$tool" >/dev/null || { echo "install_check: $tool is missing" >&2; exit 1; }
done

namespace=netvell-pkg-$$
work=$(mktemp -d)
cleanup() {
  ip netns delete "$namespace" 2>/dev/null || true
  rm -rf "$work"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q netvell >/dev/null 2>&1 || true
  if dpkg-query -W -f='${Status}' netvell 2>/dev/null | grep -q installed; then
    echo "install_check: netvell could not be purged" >&2
  else
    echo "install_check: netvell purged again"
  fi
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb"
entry=/usr/share/applications/netvell.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
echo "Exec line of $entry: $exec_line"
[ "$(command -v "${exec_line%% *}")" = /usr/bin/netvell ] ||
  { echo "install_check: the Exec line does not start /usr/bin/netvell" >&2; exit 1; }

# The program sends nothing before Assign, but it runs where nothing could reach the network.
ip netns add "$namespace"
ip netns exec "$namespace" ip link set lo up
# Presets in the folder it starts from, so that no start-up box asks for a key press; nothing
# but the Help button is ever pressed.
printf 'NEWIP;192.0.2.20\nNEWnetmask;255.255.255.0\nNEWgateway;192.0.2.1\n' >"$work/Netvell.config"
cd "$work"
ip netns exec "$namespace" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TITLE="$title" SHOT="$shot" \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c "$exec_line & exec bash \"\$0\" \$!" "$display_side"
echo "install_check: the installed program started from its desktop entry"
