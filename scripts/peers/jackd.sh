#!/usr/bin/env bash
# Test peer: a JACK server on the dummy driver (no sound card, no realtime rights),
# carrying real audio and MIDI between the tests' own clients and the program's ports.
# Usage: jackd.sh ENV_FILE. Prints the server's process id; writes the server's name for
# the tests that play through it (ORVANE_JACK_SERVER, taken up by tests/support/jack_peer.cpp)
# into ENV_FILE, and for every other program a server name that no server has.
set -euo pipefail
env_file="$1"

command -v jackd >/dev/null || { echo "jackd is not installed" >&2; exit 1; }
command -v jack_wait >/dev/null || { echo "jack_wait is not installed" >&2; exit 1; }

# A server of our own, so a desktop JACK (or another test run) is never touched.
server="orvane-test-$$"
log="${TMPDIR:-/tmp}/orvane-jackd-$$.log"
export JACK_NO_AUDIO_RESERVATION=1   # no D-Bus device reservation (none on CI)
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER="$server"

# JACK's own client time-out (500 ms), not a longer one: a client that stops answering, as
# every program does that exits without closing its client, holds the whole graph (each
# other test's audio and MIDI) until the time-out, and a run starts and ends hundreds.
jackd --no-realtime -n "$server" -d dummy -r 44100 >"$log" 2>&1 &
pid=$!

# Bounded wait until clients can connect.
if ! timeout 15 jack_wait -s "$server" -w -t 10 >/dev/null 2>&1; then
  kill "$pid" 2>/dev/null || true
  echo "jackd did not come up; see $log" >&2
  exit 1
fi

{
  echo "JACK_DEFAULT_SERVER=orvane-no-server"
  echo "JACK_NO_START_SERVER=1"
  echo "JACK_NO_AUDIO_RESERVATION=1"
  echo "ORVANE_JACK_SERVER=$server"
} >>"$env_file"
echo "$pid"
