#!/bin/sh
# Runs a test program in a network namespace of its own, joined by a veth pair to a
# second namespace where olad runs as an Art-Net node. Both ends carry private addresses
# of the test's own (10.254.213.1 and .2/30); neither namespace has any other interface,
# so nothing sent there (polls and replies included) can reach a real network.
# Without root, olad or the olad user the program runs as it is, told why.
set -u
why=""
[ "$(id -u)" -eq 0 ] || why="needs root for its network namespaces"
for tool in olad ip setpriv curl; do
  command -v "$tool" >/dev/null 2>&1 || why="$tool is not installed"
done
id olad >/dev/null 2>&1 || why="the olad user does not exist"
if [ -n "$why" ]; then
  ORVANE_VETH_UNAVAILABLE="$why"
  export ORVANE_VETH_UNAVAILABLE
  exec "$@"
fi

poll="orvane-poll-$$"
node="orvane-node-$$"
config="$(mktemp -d /tmp/orvane-veth-olad.XXXXXX)"
olad_pid=""
cleanup() {
  [ -n "$olad_pid" ] && kill "$olad_pid" 2>/dev/null
  [ -n "$olad_pid" ] && wait "$olad_pid" 2>/dev/null
  ip netns del "$poll" 2>/dev/null
  ip netns del "$node" 2>/dev/null
  rm -rf "$config" "$config.log"
}
trap cleanup EXIT INT TERM

ip netns add "$poll" && ip netns add "$node" || exit 1
# Made inside the poller's namespace, the pair never exists in the machine's own.
ip -n "$poll" link add vp0 type veth peer name vn0 netns "$node" || exit 1
ip -n "$poll" addr add 10.254.213.1/30 brd + dev vp0
# With a broadcast address: OLA answers polls to its subnet's broadcast address.
ip -n "$node" addr add 10.254.213.2/30 brd + dev vn0
for ns in "$poll" "$node"; do ip -n "$ns" link set lo up; done
ip -n "$poll" link set vp0 up
ip -n "$node" link set vn0 up

for plugin in dummy e131 espnet ftdidmx gpio karate kinet milinst nanoleaf opendmx openpixelcontrol osc \
  pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux; do
  echo "enabled = false" >"$config/ola-$plugin.conf"
done
cat >"$config/ola-artnet.conf" <<'CONF'
enabled = true
ip = 10.254.213.2
use_loopback = false
use_limited_broadcast = false
always_broadcast = false
net = 0
subnet = 0
output_ports = 0
short_name = OrvaneTestOLA
long_name = OLA in the Find Nodes test namespace
CONF
chown -R olad "$config"
ip netns exec "$node" setpriv --reuid=olad --regid=nogroup --clear-groups \
  olad --config-dir "$config" --log-level 3 --no-register-with-dns-sd --no-http-quit >"$config.log" 2>&1 &
olad_pid=$!
ready=""
for _ in $(seq 1 100); do
  kill -0 "$olad_pid" 2>/dev/null || break
  if ip netns exec "$node" curl -sf -o /dev/null "http://127.0.0.1:9090/" 2>/dev/null; then ready=1; break; fi
  sleep 0.1
done
if [ -z "$ready" ]; then
  ORVANE_VETH_UNAVAILABLE="olad did not come up in its namespace: $(tail -3 "$config.log" 2>/dev/null)"
  export ORVANE_VETH_UNAVAILABLE
  "$@"
  exit $?
fi
ORVANE_VETH_NODE_IP=10.254.213.2
export ORVANE_VETH_NODE_IP
ip netns exec "$poll" "$@"
