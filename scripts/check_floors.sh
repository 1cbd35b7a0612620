#!/usr/bin/env bash
# The client's folders are floors: a file includes headers of its own floor and below only
# (docs/design.md, "Client floors"). Fails with every include that reaches up, or into a client folder that
# has no floor yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The floors, bottom to top; folders on one line share a floor. A folder's subfolders are on
# its floor (client/net/messages is client/net).
floors=(
  "client/data client/net"
  "client/state"
  "client/field"
  "client/hero"
  "client/effects"
  "client/hud"
  "client/panels"
  "client/app"
)

# Sets `floor` to the floor number of a path under client/, or empty when its folder has none.
floor_of() {
  local i dir
  floor=
  for i in "${!floors[@]}"; do
    for dir in ${floors[$i]}; do
      case $1 in "$dir"/*) floor=$i; return ;; esac
    done
  done
}

failed=0
cd "$root"
while IFS=: read -r file line text; do
  target=
  [[ $text =~ \"([^\"]+)\" ]] && target=${BASH_REMATCH[1]}
  floor_of "$file"
  own=$floor
  floor_of "$target"
  theirs=$floor
  if [ -z "$own" ]; then
    echo "$file: its folder has no floor in scripts/check_floors.sh"
    failed=1
  elif [ -z "$theirs" ]; then
    echo "$file:$line: includes $target, whose folder has no floor in scripts/check_floors.sh"
    failed=1
  elif [ "$theirs" -gt "$own" ]; then
    echo "$file:$line: includes $target, a floor above its own"
    failed=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"client/' client --include='*.h' --include='*.cpp' --include='*.c' || true)

if [ "$failed" != 0 ]; then
  order=$(printf ' < %s' "${floors[@]}")
  echo "floor check: failed (the floors, bottom to top: ${order:3})"
  exit 1
fi
echo "floor check: passed"
