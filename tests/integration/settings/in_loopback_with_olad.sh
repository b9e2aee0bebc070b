#!/bin/sh
# Runs a test program in a network namespace of its own where only loopback is up, with
# olad running beside it as an Art-Net node on 127.0.0.1: OLA on the same computer as
# the console, holding UDP port 6454. Nothing sent there can reach a real network.
# Without root, olad or the olad user the program runs as it is, told why.
set -u
why=""
[ "$(id -u)" -eq 0 ] || why="needs root for its network namespace"
for tool in olad ip setpriv curl unshare; do
  command -v "$tool" >/dev/null 2>&1 || why="$tool is not installed"
done
id olad >/dev/null 2>&1 || why="the olad user does not exist"
if [ -n "$why" ]; then
  ORVANE_LOCAL_OLAD_UNAVAILABLE="$why"
  export ORVANE_LOCAL_OLAD_UNAVAILABLE
  exec "$@"
fi
# Inside the namespace from here on (the script runs itself again there).
if [ "${ORVANE_IN_LOOPBACK_NS:-}" != 1 ]; then
  ORVANE_IN_LOOPBACK_NS=1 exec unshare --net sh "$0" "$@"
fi

config="$(mktemp -d /tmp/orvane-local-olad.XXXXXX)"
olad_pid=""
cleanup() {
  [ -n "$olad_pid" ] && kill "$olad_pid" 2>/dev/null
  [ -n "$olad_pid" ] && wait "$olad_pid" 2>/dev/null
  rm -rf "$config" "$config.log"
}
trap cleanup EXIT INT TERM

ip link set lo up || exit 1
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
short_name = OrvaneLocalOLA
long_name = OLA on the same computer as the console
CONF
chown -R olad "$config"
setpriv --reuid=olad --regid=nogroup --clear-groups \
  olad --config-dir "$config" --log-level 3 --no-register-with-dns-sd --no-http-quit >"$config.log" 2>&1 &
olad_pid=$!
ready=""
for _ in $(seq 1 100); do
  kill -0 "$olad_pid" 2>/dev/null || break
  if curl -sf -o /dev/null "http://127.0.0.1:9090/" 2>/dev/null; then ready=1; break; fi
  sleep 0.1
done
if [ -z "$ready" ]; then
  ORVANE_LOCAL_OLAD_UNAVAILABLE="olad did not come up in its namespace: $(tail -3 "$config.log" 2>/dev/null)"
  export ORVANE_LOCAL_OLAD_UNAVAILABLE
fi
ORVANE_LOCAL_OLAD=1
export ORVANE_LOCAL_OLAD
"$@"
