#!/usr/bin/env bash
# Unpacks the .deb into a throw-away root, checks what it holds and that its dependencies
# are installed, then starts the unpacked program offscreen, with a fresh HOME and its
# Art-Net target on 127.0.0.1, inside a network namespace where only loopback is up, and
# closes it with SIGTERM as a logout would. Passes only when it exits with status 0.
#   check_installed.sh PACKAGE.deb
set -euo pipefail
deb="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

for file in usr/bin/orvane-studio usr/share/applications/orvane-studio.desktop \
            usr/share/icons/hicolor/scalable/apps/orvane-studio.svg \
            usr/share/man/man1/orvane-studio.1.gz usr/share/doc/orvane-studio/copyright \
            usr/share/doc/orvane-studio/changelog.gz; do
  [ -f "$root/$file" ] || { echo "package lacks /$file" >&2; exit 1; }
done
# Every option the program's --help lists is documented in its manual page; --help
# itself answers without a display.
help="$(env -u DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/orvane-studio" --help)"
manual="$(zcat "$root/usr/share/man/man1/orvane-studio.1.gz" | sed 's/\\-/-/g')"
for option in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$option" <<<"$manual" || { echo "the manual page does not document $option" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/orvane-studio.desktop"
fi

# Every dependency (or one of its alternatives) is an installed package.
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || { echo "package names no dependencies" >&2; exit 1; }
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  found=""
  IFS='|' read -ra choices <<<"$entry"
  for choice in "${choices[@]}"; do
    name="$(echo "$choice" | sed 's/(.*)//; s/[[:space:]]//g')"
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then found=1; fi
  done
  [ -n "$found" ] || { echo "dependency not installed: $entry" >&2; exit 1; }
done

home="$work/home"
mkdir -p "$home/Documents/Orvane/config" "$home/run"
chmod 700 "$home/run"
printf '{\n  "target_ip": "127.0.0.1"\n}' >"$home/Documents/Orvane/config/v7_main_config.json"

cat >"$work/inside.sh" <<'INSIDE'
set -u
ip link set lo up
"$ORVANE_PROGRAM" >"$ORVANE_LOG" 2>&1 &
pid=$!
# Up once its guard answers front requests (the socket appears after the first window).
for _ in $(seq 200); do
  [ -S "$XDG_RUNTIME_DIR/orvane-studio.socket" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/orvane-studio.socket" ]; then
  echo "the installed program did not come up" >&2
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
# The one-copy guard of the installed program holds its lock.
if flock -n "$XDG_RUNTIME_DIR/orvane-studio.lock" true; then
  echo "the installed program runs without holding its instance lock" >&2
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
INSIDE

status=0
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
  ORVANE_PROGRAM="$root/usr/bin/orvane-studio" ORVANE_LOG="$work/program.log" \
  unshare --net --map-root-user bash "$work/inside.sh" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: the installed program did not start and close cleanly (status $status); its output:" >&2
  cat "$work/program.log" >&2
  exit 1
fi
echo "package $(basename "$deb"): installs, starts offscreen and closes cleanly"
