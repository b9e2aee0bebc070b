#!/usr/bin/env bash
# Runs midi_start_probe RUNS times with a JACK server, a sequencer client as the controller
# and a MIDI sink named in the main configuration, and RUNS times with no JACK server
# reachable (the floor), each under its own Xvfb in a loopback-only namespace.
# Usage: run_midi_start.sh PROBE RUNS. Prints one line per run: the longest interface hold.
set -euo pipefail
probe=$1; runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
env_file="$work/env"
export TMPDIR=$work
jpid=$(bash "$here/../../../scripts/peers/jackd.sh" "$env_file")
set -a; . "$env_file"; set +a
JACK_DEFAULT_SERVER=$ORVANE_JACK_SERVER jack_midiseq controller 24000 0 60 8000 >/dev/null 2>&1 & seq=$!
JACK_DEFAULT_SERVER=$ORVANE_JACK_SERVER jack_midi_dump >/dev/null 2>&1 & sink=$!
trap 'kill $seq $sink $jpid 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
run() {  # label server
  local home display
  home=$(mktemp -d -p "$work"); display=":$((60 + RANDOM % 30))"
  mkdir -p "$home/Documents/Orvane/config"
  echo '{"target_ip": "127.0.0.1", "midi_input_name": "controller:out", "midi_output_name": "midi-monitor:input"}' \
    >"$home/Documents/Orvane/config/v7_main_config.json"
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 & local xvfb=$!
  sleep 0.5
  local out
  out=$(env HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb JACK_DEFAULT_SERVER="$2" \
        sh "$here/../../integration/artnet/in_loopback_netns.sh" "$probe" 2>/dev/null)
  kill $xvfb 2>/dev/null || true
  echo "$1 longest $(echo "$out" | awk '/^gap_ms/ {print $2; exit}') ms, next $(echo "$out" | awk '/^gap_ms/ {n++; if (n==2) print $2}') ms, input open $(echo "$out" | awk '/^midi_input_open/ {print $2}')"
}
for i in $(seq "$runs"); do run "jack" "$ORVANE_JACK_SERVER"; done
for i in $(seq "$runs"); do run "none" "orvane-no-server"; done
