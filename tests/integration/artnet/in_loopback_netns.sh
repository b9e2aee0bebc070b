#!/bin/sh
# Runs a test program in a network namespace of its own with only loopback up, when it
# may make one (as root); elsewhere as it is: its frames go to 127.0.0.1 either way.
if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
  exec unshare --net sh -c 'ip link set lo up && ORVANE_PRIVATE_NETNS=1 exec "$@"' sh "$@"
fi
exec "$@"
