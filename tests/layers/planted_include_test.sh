#!/usr/bin/env bash
# check_layers.sh catches an upward include: on a copy of the sources it passes, and with one
# include of the highest folder planted in the lowest it fails and names the file.
# Usage: planted_include_test.sh CHECK_LAYERS SOURCE_DIR FOLDER=ARCHIVE... (as check_layers.sh)
set -euo pipefail
check=$1
top=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for pair in "$@"; do
  root=${pair%%/*}
  root=${root%%=*}
  [ -e "$tmp/$root" ] || cp -r "$top/$root" "$tmp/$root"
done
lowest=${1%%=*}
highest=${!#}
highest=${highest%%=*}

if ! bash "$check" "$tmp" "$@" >"$tmp/clean.out"; then
  echo "the unchanged copy did not pass:"
  cat "$tmp/clean.out"
  exit 1
fi

target=$(find "$tmp/$lowest" -maxdepth 1 -name '*.cpp' | sort | head -n 1)
header=$(cd "$tmp" && find "$highest" -maxdepth 1 -name '*.h' | sort | head -n 1)
[ -n "$target" ] && [ -n "$header" ] || { echo "nothing to plant in $lowest/ or from $highest/"; exit 1; }
printf '#include "%s"\n' "$header" >>"$target"
planted=${target#"$tmp"/}

if bash "$check" "$tmp" "$@" >"$tmp/planted.out"; then
  echo "check_layers.sh passed with $planted including $header"
  exit 1
fi
if ! grep -qF "$planted includes $header" "$tmp/planted.out"; then
  echo "check_layers.sh failed without naming $planted:"
  cat "$tmp/planted.out"
  exit 1
fi
echo "caught: $planted includes $header"
