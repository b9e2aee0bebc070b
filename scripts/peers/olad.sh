#!/usr/bin/env bash
# Starts the OLA daemon as a real Art-Net receiver for the integration tests.
#
# olad runs in a network namespace of its own with only loopback up, so nothing it
# sends (Art-Net polls and replies included) can leave the machine, and no other test's
# traffic to 127.0.0.1:6454 reaches it. Tests enter the namespace through
# ORVANE_OLAD_PID (tests/integration/artnet/in_olad_netns.sh). Only the Art-Net plugin
# runs, on loopback, with its first input port patched to universe 0.
#
# Usage: olad.sh ENV_FILE  -> prints olad's process id, writes ORVANE_OLAD_* to ENV_FILE.
set -euo pipefail
env_file="$1"

fail() { echo "olad peer: $*" >&2; exit 1; }
for tool in olad ola_dev_info ola_patch unshare nsenter setpriv ip curl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ "$(id -u)" -eq 0 ] || fail "needs root to create its network namespace"
id olad >/dev/null 2>&1 || fail "the olad user does not exist"

config="$(mktemp -d /tmp/orvane-olad.XXXXXX)"
log="$config.log"
for plugin in dummy e131 espnet ftdidmx gpio karate kinet milinst nanoleaf opendmx openpixelcontrol osc \
  pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux; do
  echo "enabled = false" >"$config/ola-$plugin.conf"
done
cat >"$config/ola-artnet.conf" <<'CONF'
enabled = true
ip = 127.0.0.1
use_loopback = true
use_limited_broadcast = false
always_broadcast = false
net = 0
subnet = 0
output_ports = 0
CONF
chown -R olad "$config"

# unshare and setpriv exec in place, so $! is olad's own process id.
unshare --net sh -c "ip link set lo up && exec setpriv --reuid=olad --regid=nogroup --clear-groups \
  olad --config-dir '$config' --log-level 3 --no-register-with-dns-sd --no-http-quit" >"$log" 2>&1 &
pid=$!

in_ns() { nsenter --net="/proc/$pid/ns/net" "$@"; }
ready=""
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || fail "olad exited; see $log"
  if in_ns curl -sf -o /dev/null "http://127.0.0.1:9090/get_dmx?u=0" 2>/dev/null &&
    in_ns ola_dev_info 2>/dev/null | grep -q "ArtNet"; then
    ready=1
    break
  fi
  sleep 0.1
done
[ -n "$ready" ] || { kill "$pid"; fail "olad did not come up within 10 s; see $log"; }

device="$(in_ns ola_dev_info | sed -n 's/^Device \([0-9]*\): ArtNet.*/\1/p' | head -1)"
in_ns ola_patch --device "$device" --port 0 --input --universe 0 >/dev/null 2>&1 ||
  { kill "$pid"; fail "could not patch the Art-Net input to universe 0"; }
# On a busy machine the daemon shows the patch a moment later: polled until a deadline.
patched=""
for _ in $(seq 1 100); do
  if in_ns ola_dev_info 2>/dev/null | grep -q "patched to universe 0"; then
    patched=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || fail "olad exited while patching; see $log"
  sleep 0.1
done
[ -n "$patched" ] || { kill "$pid"; fail "patch did not take within 10 s; see $log"; }

{
  echo "ORVANE_OLAD_PID=$pid"
  echo "ORVANE_OLAD_HTTP=127.0.0.1:9090"
  echo "ORVANE_OLAD_UNIVERSE=0"
} >>"$env_file"
echo "$pid"
