#!/usr/bin/env bash
# Makes the wine prefix that every wine test of a run copies, since a prefix takes seconds and
# hundreds of megabytes to make; one made earlier by the same wine is kept. Even this runs in a
# namespace of its own with only `lo`, so that nothing wine does while it sets itself up can
# reach a real network; its server is ended before the namespace goes.
# Usage: make_template_prefix.sh PREFIX
set -euo pipefail
prefix=$1
stamp=$prefix/.netvell-template
made_by=$(wine --version)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made_by" ]; then
  echo "wine template prefix kept: $prefix"
  exit 0
fi
ns="nvlwine$$-template"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download is attempted (there may be no network; an attempt must not hang).
export WINEDLLOVERRIDES="mscoree,mshtml="

cleanup() {
  ip netns exec "$ns" wineserver -k 2>/dev/null || true
  ip netns exec "$ns" wineserver -w 2>/dev/null || true
  ip netns delete "$ns" 2>/dev/null || true
}
trap cleanup EXIT

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
ip netns add "$ns"
ip -n "$ns" link set lo up
ip netns exec "$ns" timeout 180 wineboot --init
ip netns exec "$ns" wineserver -w
test -f "$prefix/system.reg"
echo "$made_by" >"$stamp"
echo "wine template prefix ready: $prefix"
