#!/usr/bin/env bash
# The core libraries depend one way, each only on those below it. Three ways in which a lower
# library comes to need a higher one, each of which the compiler and the linker let pass:
#   1. a source file includes a header of a higher folder;
#   2. a library refers to a symbol that only a higher library defines;
#   3. a class has functions defined in two libraries (declared below, defined above).
# Usage: check_layers.sh SOURCE_DIR FOLDER=ARCHIVE... (lowest first; a folder may lie inside
# another, as link/net lies inside link)
set -euo pipefail
export LC_ALL=C  # one collation for sort and comm
top=$1
shift
folders=()
archives=()
for pair in "$@"; do
  folders+=("${pair%%=*}")
  archives+=("${pair#*=}")
done
for archive in "${archives[@]}"; do
  [ -f "$archive" ] || { echo "no such library: $archive" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}

# 1. Includes point down or sideways. A path's layer is the deepest listed folder holding it.
cd "$top"
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z -u |
  xargs -0 grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v list="${folders[*]}" '
    function layer(path,   i, best, length_) {
      best = -1; length_ = 0
      for (i = 1; i <= n; i++)
        if (index(path, folder[i] "/") == 1 && length(folder[i]) > length_) {
          best = i; length_ = length(folder[i])
        }
      return best
    }
    BEGIN { n = split(list, folder, " ") }
    {
      file = substr($0, 1, index($0, ":") - 1)
      split($0, quoted, "\"")
      from = layer(file); to = layer(quoted[2])
      if (to > from) printf "%s includes %s, of %s/ above %s/\n", file, quoted[2], folder[to], folder[from]
    }' >"$tmp/includes"
if [ -s "$tmp/includes" ]; then
  cat "$tmp/includes"
  status=1
fi

# The project's own global symbols as "TYPE NAME", demangled.
for i in "${!archives[@]}"; do
  nm -g -C --defined-only "${archives[$i]}" | sed -nE 's/^[0-9a-f]+ ([A-Za-z]) (.*)$/\1 \2/p' |
    { grep -E '^. (.* )?netvell::' || true; } | sort -u >"$tmp/typed.$i"
  cut -c3- "$tmp/typed.$i" | sort -u >"$tmp/defined.$i"
  # The classes of the functions and static data defined here (weak, inline ones left out):
  # "netvell::XportManager::resolveAdapter(int)" gives "netvell::XportManager".
  sed -nE 's/^[TDBR] (netvell::.*)$/\1/p' "$tmp/typed.$i" |
    sed -E 's/\[abi:[^]]*\]//g; s/\(.*$//; s/::[^:]*$//' |
    { grep -vxE 'netvell|netvell::\(anonymous namespace\)' || true; } | sort -u >"$tmp/classes.$i"
  nm -u -C "${archives[$i]}" | sed -nE 's/^ *U (.*)$/\1/p' |
    { grep -E '(^| )netvell::' || true; } | sort -u >"$tmp/needed.$i"
done

for i in "${!archives[@]}"; do
  for ((k = 0; k <= i; k++)); do cat "$tmp/defined.$k"; done | sort -u >"$tmp/below"
  for ((j = i + 1; j < ${#archives[@]}; j++)); do
    # 2. What this library needs and nothing at or below it defines must not come from above.
    while IFS= read -r symbol; do
      fail "${folders[$i]}/ needs $symbol, defined in ${folders[$j]}/"
    done < <(comm -23 "$tmp/needed.$i" "$tmp/below" | comm -12 - "$tmp/defined.$j")
    # 3. A class's functions are defined in one library.
    while IFS= read -r class; do
      fail "$class has functions defined in ${folders[$i]}/ and in ${folders[$j]}/"
    done < <(comm -12 "$tmp/classes.$i" "$tmp/classes.$j")
  done
done

[ "$status" = 0 ] && echo "one way: ${folders[*]}"
exit "$status"
