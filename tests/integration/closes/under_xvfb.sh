#!/bin/sh
# Runs a test program with a display of its own. Usage: under_xvfb.sh PROGRAM [ARGS...]
set -eu
if ! command -v Xvfb >/dev/null; then
  echo "[  SKIPPED ] Xvfb missing (scripts/setup installs it)"
  exit 0
fi
display=":$((100 + $$ % 100))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do
  [ -S "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
DISPLAY="$display" "$@"
