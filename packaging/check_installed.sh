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

# The package's real-time grant, for an ordinary account (ORVANE_TEST_USER; scripts/test
# makes one): the package's own postinst gives the unpacked binary its capability, the
# program started as that account reports real-time priority taken with it, and none of
# its threads holds any capability afterwards. Needs root, to grant and to become the account.
if [ -z "${ORVANE_TEST_USER:-}" ] || [ "$(id -u)" -ne 0 ]; then
  echo "package real-time grant: not checked (needs root and ORVANE_TEST_USER)"
  exit 0
fi
dpkg-deb -e "$deb" "$work/control"
DPKG_ROOT="$root" sh "$work/control/postinst" configure
getcap "$root/usr/bin/orvane-studio" | grep -q "cap_sys_nice=ep" ||
  { echo "FAILED: the package's postinst did not grant cap_sys_nice" >&2; exit 1; }
user_home="$work/user-home"
mkdir -p "$user_home/Documents/Orvane/config" "$user_home/run"
cp "$home/Documents/Orvane/config/v7_main_config.json" "$user_home/Documents/Orvane/config/"
chmod 700 "$user_home/run"
chown -R "$ORVANE_TEST_USER:" "$user_home"
chmod 755 "$work"

cat >"$work/as_user.sh" <<'AS_USER'
set -u
ip link set lo up
setpriv --reuid="$ORVANE_TEST_USER" --regid="$(id -g "$ORVANE_TEST_USER")" --clear-groups \
  "$ORVANE_PROGRAM" >"$ORVANE_LOG" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -S "$XDG_RUNTIME_DIR/orvane-studio.socket" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
up=""
[ -S "$XDG_RUNTIME_DIR/orvane-studio.socket" ] && up=1
caps=""
for task in /proc/"$pid"/task/*; do
  caps+="$(grep -E '^Cap(Inh|Prm|Eff|Amb):' "$task/status" | grep -v ':[[:space:]]*0*$' || true)"
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
[ -n "$up" ] || { echo "the program did not come up as $ORVANE_TEST_USER" >&2; exit 1; }
[ -z "$caps" ] || { echo "capabilities left after start: $caps" >&2; exit 1; }
grep -q "frame stream timing: real-time (direct)" "$ORVANE_LOG" ||
  { echo "the frame stream did not report real-time (direct)" >&2; exit 1; }
AS_USER

status=0
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$user_home" XDG_RUNTIME_DIR="$user_home/run" \
  QT_QPA_PLATFORM=offscreen ORVANE_TEST_USER="$ORVANE_TEST_USER" ORVANE_PROGRAM="$root/usr/bin/orvane-studio" \
  ORVANE_LOG="$work/user.log" unshare --net bash "$work/as_user.sh" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: the package's real-time grant as $ORVANE_TEST_USER (status $status); its output:" >&2
  cat "$work/user.log" >&2
  exit 1
fi
echo "package real-time grant: as $ORVANE_TEST_USER, $(grep -o 'frame stream timing: real-time ([a-z]*)' "$work/user.log"), \
no capability left in any thread"
