#!/usr/bin/env bash
# Copies the run's template wine prefix for one namespace: hard links for the files wine only
# reads (most of its 700 MB), real copies of those it rewrites (the registry, the update stamp),
# and no socket: the copy's server is started afresh by its first wine command, inside the
# namespace that command runs in.
# Usage: copy_prefix.sh TEMPLATE DESTINATION
set -euo pipefail
template=$1
destination=$2
[ -f "$template/system.reg" ] || { echo "no wine template prefix at $template" >&2; exit 1; }
rm -rf "$destination"
mkdir -p "$(dirname "$destination")"
cp -al "$template" "$destination"
find "$template" -maxdepth 1 -type f -printf '%f\n' | while read -r name; do
  cp --remove-destination -p "$template/$name" "$destination/$name"
done
find "$destination" -type s -delete
