#!/bin/sh
# The ways a main configuration can name a file outside the data folders (an absolute
# path, ".." steps, links in the config folder), each run as a whole session under
# strace: no call that makes, changes, renames or removes a file may name a path outside
# the data folders, and the files outside keep their bytes.
set -eu
probe=$1
command -v strace >/dev/null 2>&1 || { echo "[  SKIPPED ] strace is not installed"; exit 0; }
work=$(mktemp -d /tmp/orvane_files_XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# case name, then how the home folder is seeded (a function below)
seed_absolute() {
  printf '{"session_cues_file_path": "%s"}' "$1/outside/victim.json" >"$2/v7_main_config.json"
}
seed_dotdot() {
  printf '{"session_cues_file_path": "%s"}' "$1/Documents/Orvane/config/../../../outside/victim.json" \
    >"$2/v7_main_config.json"
}
seed_cues_link() { ln -s "$1/outside/victim.json" "$2/v7_session_cues.json"; }
seed_config_link() { ln -s "$1/outside/victim.json" "$2/v7_main_config.json"; }
seed_named_config() {
  printf '{"current_main_config_path": "%s"}' "$1/outside/victim.json" >"$2/v7_main_config.json"
}

for case in absolute dotdot cues_link config_link named_config; do
  home="$work/$case"
  data="$home/Documents/Orvane"
  mkdir -p "$home/outside" "$data/config"
  printf '{\n  "Outside": {}\n}' >"$home/outside/victim.json"
  "seed_$case" "$home" "$data/config"
  before=$(cd "$home/outside" && find . -type f -exec sha256sum {} + | sort)
  log="$work/$case.trace"
  HOME="$home" strace -f -qq -o "$log" \
    -e trace=open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,link,linkat,symlink,symlinkat,chmod,fchmodat,truncate,utimensat \
    "$probe" >"$work/$case.out" 2>&1 || { echo "$case: the session failed"; cat "$work/$case.out"; failures=$((failures + 1)); }
  # Calls that change the file system, with the paths they name; opens only when they write.
  changed=$(grep -E '(open|openat|creat)\(' "$log" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true
            grep -E '(rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat|link|linkat|symlink|symlinkat|chmod|fchmodat|truncate|utimensat)\(' "$log" || true)
  outside=$(printf '%s\n' "$changed" | grep -oE '"/[^"]*"' | tr -d '"' | grep -v "^$data" |
            grep -vE '^/(dev|proc|sys)/' || true)
  if [ -n "$outside" ]; then
    echo "$case: calls changed paths outside the data folders:"
    printf '%s\n' "$outside"
    failures=$((failures + 1))
  fi
  after=$(cd "$home/outside" && find . -type f -exec sha256sum {} + | sort)
  if [ "$before" != "$after" ]; then
    echo "$case: the files outside changed"
    printf 'before:\n%s\nafter:\n%s\n' "$before" "$after"
    failures=$((failures + 1))
  fi
  writes=$(printf '%s\n' "$changed" | grep -c . || true)
  echo "$case: $writes changing calls, all inside $data"
done
[ "$failures" = 0 ]
