#!/usr/bin/env bash
# The console's CPU while listening (orvane_audio_cpu_probe) as an ordinary account, in a
# loopback-only network namespace, with a HOME of its own. Needs root (to become the
# account and make the namespace). With --xvfb the console's window is shown on an Xvfb
# display instead of offscreen. ORVANE_AUDIO_HARNESS_PATH, when set, names another build's
# console to measure (an earlier commit's, for a before and after).
#
#   cpu_probe.sh BUILD_DIR [seconds per phase] [rounds] [--xvfb]
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-15}"
rounds="${3:-5}"
display_mode="${4:-}"
user="${ORVANE_TEST_USER:-orvane-test}"
[ "$(id -u)" -eq 0 ] || { echo "cpu_probe.sh needs root" >&2; exit 1; }
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"

work="$(mktemp -d)"
chmod 755 "$work"
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/tmp" && chown "$user" "$work/run" "$work/tmp" && chmod 700 "$work/run" "$work/tmp"

platform=(QT_QPA_PLATFORM=offscreen)
if [ "$display_mode" = --xvfb ]; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -ac -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  platform=(QT_QPA_PLATFORM=xcb DISPLAY="$display")
fi

env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" HOME="$work/tmp" \
  ORVANE_AUDIO_HARNESS_PATH="${ORVANE_AUDIO_HARNESS_PATH:-}" "${platform[@]}" unshare --net sh -c "ip link set lo up && exec setpriv --reuid='$user' \
  --regid=\$(id -g '$user') --clear-groups '$build/tests/orvane_audio_cpu_probe' '$seconds' '$rounds'"
