#!/usr/bin/env bash
# Checks that programs were built with Debian's hardening flags, as devscripts' hardening-check
# would, by reading their ELF headers with readelf (binutils, there with every compiler):
#   PIE             the file is of type DYN and flagged PIE
#   full RELRO      a GNU_RELRO segment, and BIND_NOW (-z now)
#   stack protector __stack_chk_fail is called
#   FORTIFY         a fortified libc function (__memcpy_chk, __snprintf_chk, ...) is called;
#                   a program that calls none, nor any of their plain twins, has nothing to fortify
# Usage: check_hardening.sh [--fortify|--no-fortify] PROGRAM...
#   (--no-fortify for an unoptimised build, where FORTIFY does nothing; --fortify is the default)
set -euo pipefail
export LC_ALL=C

fortify=yes
case ${1:-} in
  --fortify) shift ;;
  --no-fortify) fortify=no; shift ;;
esac
[ $# -gt 0 ] || { echo "usage: check_hardening.sh [--fortify|--no-fortify] PROGRAM..." >&2; exit 2; }
command -v readelf >/dev/null || { echo "FAIL: readelf is missing; install binutils" >&2; exit 1; }

# The names of the libc functions that have a fortified twin: __memcpy_chk gives memcpy.
libc=$(readlink -f "$(${CC:-cc} -print-file-name=libc.so.6)")
[ -f "$libc" ] || { echo "FAIL: the C library cannot be found to read its fortified functions" >&2; exit 1; }
fortifiable=$(readelf --dyn-syms -W "$libc" | awk '{ print $8 }' | sed -n 's/^__\(.*\)_chk@.*$/\1/p' | sort -u)

failures=0
for program in "$@"; do
  name=${program##*/}
  if [ ! -f "$program" ]; then
    echo "FAIL: $program is missing (is it built?)"
    failures=$((failures + 1))
    continue
  fi
  header=$(readelf -h -W "$program")
  dynamic=$(readelf -d -W "$program")
  segments=$(readelf -l -W "$program")
  called=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { print $8 }' | sed 's/@.*$//' | sort -u)
  problems=()
  grep -Eq '^ *Type: +DYN ' <<<"$header" && grep -Eq '\(FLAGS_1\).* PIE' <<<"$dynamic" ||
    problems+=("not a position-independent executable")
  grep -q 'GNU_RELRO' <<<"$segments" || problems+=("no RELRO segment")
  grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' <<<"$dynamic" ||
    problems+=("RELRO only partial: symbols are not bound at start (-z now)")
  grep -qx '__stack_chk_fail' <<<"$called" || problems+=("no stack protector (__stack_chk_fail is never called)")
  if [ "$fortify" = yes ] && ! grep -Eq '^__.*_chk$' <<<"$called"; then
    plain=$(comm -12 <(printf '%s\n' "$fortifiable") <(printf '%s\n' "$called") | tr '\n' ' ')
    [ -z "$plain" ] || problems+=("not fortified: calls ${plain% } and no fortified twin")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "$name: hardened"
  else
    for problem in "${problems[@]}"; do echo "FAIL: $name: $problem"; done
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures program(s) not hardened" >&2; exit 1; }
