#!/usr/bin/env bash
# Runs Windows programs under wine inside a network namespace that holds only `lo`. Wine's
# server opens the sockets for its programs, so it is started inside the namespace too (the
# prefix's first wine command runs there): nothing a program sends can reach a real network.
#   run_in_namespace.sh up STATE               the namespace, a prefix of its own, the server
#   run_in_namespace.sh exec PROGRAM [ARG...]  PROGRAM in there; STATE from $NETVELL_WINE_STATE
#   run_in_namespace.sh down STATE             ends the server, removes namespace and prefix
# The prefix is a copy of $NETVELL_WINE_TEMPLATE when that names a prefix (one made per test
# run, shared by the wine tests), else one made afresh inside the namespace.
set -euo pipefail
# No Mono or Gecko download is attempted: there may be no network, and an attempt must not hang.
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

in_namespace() {
  ip netns exec "$(cat "$state/namespace")" env WINEPREFIX="$state/prefix" "$@"
}

down() {
  [ -f "$state/namespace" ] || { rm -rf "$state"; return 0; }
  in_namespace wineserver -k 2>/dev/null || true
  in_namespace wineserver -w 2>/dev/null || true
  ip netns delete "$(cat "$state/namespace")" 2>/dev/null || true
  rm -rf "$state"
}

command=$1
shift
case $command in
  up)
    state=$(realpath -m "$1")
    down
    mkdir -p "$state"
    echo "nvwine-$$" >"$state/namespace"
    ip netns add "$(cat "$state/namespace")"
    ip -n "$(cat "$state/namespace")" link set lo up
    # Wine's server and its services outlive the command that starts them and keep its output
    # open: they write to a log of their own, so that whoever reads a test's output is not held.
    if [ -n "${NETVELL_WINE_TEMPLATE:-}" ] && [ -f "$NETVELL_WINE_TEMPLATE/system.reg" ]; then
      cp -a "$NETVELL_WINE_TEMPLATE" "$state/prefix"
    else
      in_namespace timeout 300 wineboot --init >>"$state/wine.log" 2>&1 </dev/null
      in_namespace wineserver -w
    fi
    # One server for every test of the run, kept until the down step.
    in_namespace wineserver -p >>"$state/wine.log" 2>&1 </dev/null
    in_namespace timeout 120 wineboot >>"$state/wine.log" 2>&1 </dev/null
    test -f "$state/prefix/system.reg" || { cat "$state/wine.log" >&2; exit 1; }
    ;;
  exec)
    state=${NETVELL_WINE_STATE:?"no wine state: run the up step first"}
    in_namespace wine "$@"
    ;;
  down)
    state=$(realpath -m "$1")
    down
    ;;
  *)
    echo "usage: $0 up STATE | exec PROGRAM [ARG...] | down STATE" >&2
    exit 2
    ;;
esac
