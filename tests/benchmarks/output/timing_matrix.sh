#!/usr/bin/env bash
# The frame-stream benchmark as an ordinary account, against the machine's floor: the
# console's main window shown under Xvfb with its pages repainting (output_window_probe,
# its "busy" phase) at 44 fps, the floor sender beside it in the same run, on the same
# cores; idle and with every one of those cores kept busy twice over; with no priority,
# with the package's grant (the file capability, "direct") and through RealtimeKit where
# a system bus with rtkit-daemon answers; and root beside them. Prints one table. Needs root (to grant the
# capability, make the account and enter a loopback-only network namespace).
#
#   timing_matrix.sh BUILD_DIR [seconds per run] [cores]    (default: 15 s on cores 0-3)
set -euo pipefail
build="$1"
seconds="${2:-15}"
cores="${3:-0-3}"
user="${ORVANE_TEST_USER:-orvane-test}"
[ "$(id -u)" -eq 0 ] || { echo "timing_matrix.sh needs root" >&2; exit 1; }
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"

work="$(mktemp -d)"
chmod 755 "$work"
loads=()
xvfb=""
cleanup() {
  for pid in "${loads[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Two copies of each program: one granted as the package grants it, one not.
for program in output_window_probe floor_sender; do
  cp "$build/tests/$program" "$work/$program.plain"
  cp "$build/tests/$program" "$work/$program.granted"
  setcap cap_sys_nice=ep "$work/$program.granted"
done
mkdir -p "$work/run" && chown "$user" "$work/run" && chmod 700 "$work/run"

display=":$((70 + RANDOM % 20))"
Xvfb "$display" -ac -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1

# RealtimeKit answers only where a system bus runs it (DBUS_SYSTEM_BUS_ADDRESS or the
# standard socket).
system_bus="${DBUS_SYSTEM_BUS_ADDRESS:-unix:path=/run/dbus/system_bus_socket}"
sources=(ordinary direct)
if DBUS_SYSTEM_BUS_ADDRESS="$system_bus" dbus-send --system --print-reply --dest=org.freedesktop.RealtimeKit1 \
  /org/freedesktop/RealtimeKit1 org.freedesktop.DBus.Properties.Get string:org.freedesktop.RealtimeKit1 \
  string:MaxRealtimePriority >/dev/null 2>&1; then
  sources+=(rtkit)
fi

busy_cores() {
  for cpu in $(taskset -c "$cores" bash -c 'grep Cpus_allowed_list /proc/self/status' | awk '{print $2}' |
    tr ',' '\n' | while IFS=- read -r a b; do seq "$a" "${b:-$a}"; done); do
    for _ in 1 2; do taskset -c "$cpu" sh -c 'while :; do :; done' & loads+=($!); done
  done
}
stop_load() {
  for pid in "${loads[@]}"; do kill "$pid" 2>/dev/null || true; done
  loads=()
}

run_one() {  # who source load -> the probe's row for the busy window
  local who="$1" source="$2" load="$3" probe floor bus
  case "$source" in
    ordinary) probe=plain floor=plain bus="unix:path=$work/no-bus" ;;
    direct) probe=granted floor=granted bus="unix:path=$work/no-bus" ;;
    rtkit) probe=plain floor=granted bus="$system_bus" ;;
  esac
  local floor_priority=fifo
  [ "$source" = ordinary ] && floor_priority=ordinary
  [ "$load" = busy ] && busy_cores
  local become="exec setpriv --reuid='$user' --regid=\$(id -g '$user') --clear-groups"
  [ "$who" = root ] && become="exec"
  local log="$work/$who-$source-$load.log"
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" \
    DBUS_SYSTEM_BUS_ADDRESS="$bus" ORVANE_PROBE_PHASES=busy ORVANE_FLOOR_SENDER="$work/floor_sender.$floor" \
    ORVANE_FLOOR_PRIORITY="$floor_priority" \
    taskset -c "$cores" unshare --net sh -c "ip link set lo up && $become '$work/output_window_probe.$probe' \
      '$seconds' 44" >"$log" 2>&1 || true
  stop_load
  local row timing
  row="$(grep -E '^44 +busy' "$log" || true)"
  timing="$(grep -oE '^timing: (real-time \([a-z]+\)|ordinary priority[^(]*)' "$log" | head -1)"
  if [ -z "$row" ]; then
    printf '%-12s %-9s %-5s  %s\n' "$who" "$source" "$load" "no result; see the log below"
    sed -n '1,20p' "$log"
    return
  fi
  # fps phase frames ratio p50 p99 max lost cpu stream floor_p99 floor_max p99x maxx
  read -r _ _ frames _ _ p99 max lost _ _ fp99 fmax rp99 rmax <<<"$row"
  printf '%-12s %-9s %-5s %-8s %-8s %-5s %-9s %-9s %-7s %-7s %s\n' "$who" "$source" "$load" "$p99" "$max" "$lost" \
    "$fp99" "$fmax" "$rp99" "$rmax" "$timing"
}

echo "44 fps, $seconds s per run, window shown under Xvfb with pages flipping every 80 ms and a slider moving,"
echo "on cores $cores; busy: two spinning loops per core. Deviations |inter-arrival - period| in ms."
printf '%-12s %-9s %-5s %-8s %-8s %-5s %-9s %-9s %-7s %-7s %s\n' user priority load p99 worst lost \
  "floor p99" "floor max" "p99 x" "max x" "what the console said"
for source in "${sources[@]}"; do
  for load in idle busy; do run_one "$user" "$source" "$load"; done
done
# Root, for comparison: it has the right to the priority without any grant.
for load in idle busy; do run_one root direct "$load"; done
[[ " ${sources[*]} " == *" rtkit "* ]] || echo "rtkit: no system bus with rtkit-daemon answered here; not measured"
