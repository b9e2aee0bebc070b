#!/bin/sh
# Runs a test program inside the OLA peer's network namespace (scripts/peers/olad.sh),
# where 127.0.0.1 reaches olad and nothing the test sends can leave the machine.
if [ -n "${ORVANE_OLAD_PID:-}" ]; then
  if nsenter --net="/proc/$ORVANE_OLAD_PID/ns/net" true 2>/dev/null; then
    exec nsenter --net="/proc/$ORVANE_OLAD_PID/ns/net" "$@"
  fi
  ORVANE_OLAD_UNREACHABLE="cannot enter the network namespace of olad (pid $ORVANE_OLAD_PID)"
  export ORVANE_OLAD_UNREACHABLE
fi
exec "$@"
