#!/bin/sh
# The console under Xvfb with a session bus and the accessibility bus of its own; the
# script finds and presses its controls over AT-SPI. Usage: atspi_test.sh PROGRAM SCRIPT
set -eu
program=$1
script=$2
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  echo "[  SKIPPED ] pyatspi or at-spi2-core missing (scripts/setup installs them)"
  exit 0
fi
home=$(mktemp -d)
mkdir -p "$home/Documents/Orvane/config"
# Frames only to loopback; cues named by the console, so no question blocks the run; the
# default audio input, so no late "not found" takes the status line a press is read from.
echo '{"target_ip": "127.0.0.1", "auto_name_cue": true, "preview_playlist_audio_input": "Default"}' \
  >"$home/Documents/Orvane/config/v7_main_config.json"
display=":$((40 + $$ % 50))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
export HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  sleep 1
  "$1" >"$HOME/console.log" 2>&1 &
  console=$!
  rc=0
  /usr/bin/python3 "$2" orvane-studio || rc=$?
  kill $console 2>/dev/null; wait $console 2>/dev/null || true
  kill $bus 2>/dev/null || true
  [ $rc -eq 0 ] || tail -20 "$HOME/console.log"
  exit $rc' sh "$program" "$script"
