#!/usr/bin/env bash
# The installer under wine: a silent install (/S) into Program Files with its Start menu
# entries (the desktop program's among them, started in the user's own folder) and uninstall
# key, the installed netvell-cli.exe --version, and a silent uninstall that leaves nothing
# behind. Wine's server runs in a namespace of this test's own with only
# `lo`, so that nothing the programs do can reach a real network.
# Usage: install_test.sh SETUP_EXE TEMPLATE_PREFIX VERSION WORK_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=$1
template=$2
version=$3
work=$4
ns="nvlwine$$-install"
prefix=$work/prefix
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

fail() { echo "FAIL: $*" >&2; exit 1; }
in_ns() { timeout 120 ip netns exec "$ns" "$@"; }
cleanup() {
  ip netns exec "$ns" wineserver -k 2>/dev/null || true
  ip netns exec "$ns" timeout 30 wineserver -w 2>/dev/null || true
  ip netns delete "$ns" 2>/dev/null || true
  rm -rf "$work"
}

[ -f "$setup" ] || fail "no installer at $setup"
ip netns add "$ns" || fail "cannot make a network namespace (root is needed)"
trap cleanup EXIT
ip -n "$ns" link set lo up
"$here/copy_prefix.sh" "$template" "$prefix"

installed="$prefix/drive_c/Program Files/Netvell"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Netvell"
in_ns wine "$setup" /S || fail "the silent install ended with status $?"
in_ns wineserver -w
for file in netvell.exe netvell-cli.exe netvell-keyword.exe netvell.html licences.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "$file was not installed"
done
for link in "Netvell" "Netvell command line" "Netvell help" "Licences" "Uninstall Netvell"; do
  [ -f "$menu/$link.lnk" ] || fail "the Start menu lacks $link"
done
grep -q 'Uninstall\\\\Netvell\]' "$prefix/system.reg" || fail "no uninstall key in the registry"
# A shortcut keeps its texts in UTF-16: without the zero bytes they read as ASCII.
shortcut=$(tr -d '\0' <"$menu/Netvell.lnk")
[[ $shortcut == *'Netvell\netvell.exe'* ]] || fail "the Netvell shortcut does not start netvell.exe"
[[ $shortcut == *'%USERPROFILE%'* ]] || fail "the Netvell shortcut does not start in the user's folder"

before=$(cd "$installed" && find . | sort)
out=$(in_ns wine 'C:\Program Files\Netvell\netvell-cli.exe' --version | tr -d '\r')
[ "$out" = "netvell-cli $version" ] || fail "netvell-cli.exe --version said: $out"
after=$(cd "$installed" && find . | sort)
[ "$before" = "$after" ] || fail "running the program wrote into Program Files"

in_ns wine 'C:\Program Files\Netvell\uninstall.exe' /S || fail "the silent uninstall ended with status $?"
# The uninstaller runs a copy of itself from the temporary folder; the server ends after it.
in_ns wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu folder"
! grep -q 'Uninstall\\\\Netvell\]' "$prefix/system.reg" || fail "the uninstall key is still there"
echo "installed, ran netvell-cli.exe --version and uninstalled"
