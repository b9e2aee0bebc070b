#!/bin/sh
# Runs a test program with a display of its own, on a number no other server holds.
# Usage: under_xvfb.sh PROGRAM [ARGS...]
set -eu
if ! command -v Xvfb >/dev/null; then
  echo "[  SKIPPED ] Xvfb missing (scripts/setup installs it)"
  exit 0
fi
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n1 "$number")" "$@"
