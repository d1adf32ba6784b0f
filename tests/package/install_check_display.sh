#!/usr/bin/env bash
# The display side of install_check.sh, run under xvfb-run: waits for the main window titled
# $TITLE (a start-up box instead, such as a missing Netvell.config gives, is a failure), opens
# the help with the Help button's Alt+H, saves a screenshot to $SHOT if given, and ends the
# program whose process id is $1.
set -u
program=$1
status=1
main=""
for _ in $(seq 80); do
  main=$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 0.25
done
if [ -z "$main" ]; then
  echo "install_check: no window \"$TITLE\" within 20 s; visible:" >&2
  for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  \"$(xdotool getwindowname "$window")\"" >&2
  done
  [ -n "${SHOT:-}" ] && import -window root "$SHOT"
else
  echo "main window: \"$(xdotool getwindowname "$main")\""
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  xdotool key --window "$main" alt+h
  help=""
  for _ in $(seq 40); do
    help=$(xdotool search --onlyvisible --name '^netvell Help$' 2>/dev/null | head -1)
    [ -n "$help" ] && break
    sleep 0.25
  done
  if [ -n "$help" ]; then
    echo "help window: \"$(xdotool getwindowname "$help")\""
    status=0
  else
    echo "install_check: no help window after Help" >&2
  fi
  [ -n "${SHOT:-}" ] && import -window root "$SHOT"
fi
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
exit $status
