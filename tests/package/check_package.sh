#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it without installing
# anything: control fields, the files it must hold, the man pages, the desktop entry, and the
# hardening of the packed programs.
# Usage: check_package.sh CPACK CPACK_CONFIG WORK_DIR VERSION [all|no-fortify|off]
#   (the hardening the tree was built with: all flags, all but FORTIFY, or none)
set -euo pipefail
cpack=$1 config=$2 work=$3 version=$4 hardening=${5:-all}
here=$(cd "$(dirname "$0")" && pwd)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
give_up() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    [ "${CI:-}" = "true" ] && give_up "$tool is missing; run scripts/install-deps.sh"
    echo "SKIP: $tool is missing; run scripts/install-deps.sh" >&2
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  give_up "cpack could not build the package (is every target built?)"
fi
arch=$(dpkg --print-architecture)
deb=$work/netvell_${version}_${arch}.deb
[ -f "$deb" ] || give_up "cpack made no $deb; it made: $(ls "$work")"

# Control fields.
expect_field() {
  local value
  value=$(dpkg-deb -f "$deb" "$1")
  [ "$value" = "$2" ] || fail "$1 is '$value', not '$2'"
}
expect_field Package netvell
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Maintainer "Netvell developers <netvell@localhost>"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6 libqt6widgets6 libssl3 qt6-qpa-plugins; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    fail "Depends lacks $needed: '$depends'"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] ||
  fail "Description has no long part: '$description'"

# Contents: every file named here, owned by root, programs executable, nothing outside /usr.
listing=$(dpkg-deb -c "$deb")
declare -A mode_of
while read -r mode owner _ _ _ path _; do
  [ "$owner" = "root/root" ] || fail "$path is owned by $owner"
  case $path in ./ | ./usr | ./usr/*) ;; *) fail "$path lies outside /usr" ;; esac
  mode_of[$path]=$mode
done <<<"$listing"
wanted=(
  ./usr/share/netvell/netvell.html
  ./usr/share/applications/netvell.desktop
  ./usr/share/icons/hicolor/16x16/apps/netvell.png
  ./usr/share/icons/hicolor/32x32/apps/netvell.png
  ./usr/share/icons/hicolor/48x48/apps/netvell.png
  ./usr/share/icons/hicolor/scalable/apps/netvell.svg
  ./usr/share/doc/netvell/copyright
)
for program in netvell netvell-cli netvell-keyword netvell-devsim; do
  wanted+=("./usr/share/man/man1/$program.1.gz")
  [ "${mode_of[./usr/bin/$program]:-}" = "-rwxr-xr-x" ] ||
    fail "./usr/bin/$program is missing or not executable: '${mode_of[./usr/bin/$program]:-}'"
done
for path in "${wanted[@]}"; do
  [ "${mode_of[$path]:-}" = "-rw-r--r--" ] ||
    fail "$path is missing or has mode '${mode_of[$path]:-}'"
done

# What the files hold (unpacked into the work folder, not installed).
root=$work/root
dpkg-deb -x "$deb" "$root"
for page in "$root"/usr/share/man/man1/*.gz; do
  gzip -t "$page" 2>/dev/null && zcat "$page" | head -1 | grep -q '^\.TH ' ||
    fail "${page#"$root"} is no gzipped man page"
done
grep -q 'id="131174"' "$root/usr/share/netvell/netvell.html" ||
  fail "the help file lacks the main topic 131174"
entry=$root/usr/share/applications/netvell.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec=netvell' "$entry" || fail "the desktop entry does not start netvell"
grep -qx 'Icon=netvell' "$entry" || fail "the desktop entry does not name the icon netvell"
"$root/usr/bin/netvell-cli" --version | grep -qF "$version" ||
  fail "the packed netvell-cli does not say version $version"
if [ "$hardening" != off ]; then
  fortify=--fortify
  [ "$hardening" = no-fortify ] && fortify=--no-fortify
  bash "$here/check_hardening.sh" "$fortify" "$root"/usr/bin/netvell{,-cli,-keyword,-devsim} ||
    fail "the packed programs are not hardened"
fi

[ "$failures" -eq 0 ] || give_up "$failures problem(s) in $deb"
echo "$deb is well formed"
