#!/usr/bin/env bash
# Prints the rooms of src/core from the ground up, each with the rooms it
# includes, and fails on an include that runs upwards (or into a folder that
# is no room) and on a circle of headers. The order is the architecture's:
# a room may use the rooms listed before it, never those after it.
set -euo pipefail
cd "$(dirname "$0")/../src/core"

rooms=(support survey export dom repair morph merge gis preview app)

declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done
for dir in */; do
  [ -n "${rank[${dir%/}]+x}" ] || { echo "check-rooms: src/core/${dir%/} is no room; add it to the order in $0" >&2; exit 1; }
done

# Every include of a file of ours as "from to", paths relative to src/core.
edges=$(for file in */*.h */*.cpp; do
  dir=${file%%/*}
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | while read -r inc; do
    if [ -f "$dir/$inc" ]; then echo "$file $dir/$inc"
    elif [ -f "$inc" ]; then echo "$file $inc"
    fi
  done
done)

failed=0
declare -A uses
while read -r from to; do
  [ -n "$from" ] || continue
  fromRoom=${from%%/*} toRoom=${to%%/*}
  [ "$fromRoom" = "$toRoom" ] && continue
  if [ "${rank[$toRoom]}" -gt "${rank[$fromRoom]}" ]; then
    echo "check-rooms: $from includes $to: $fromRoom may not use $toRoom, which stands above it" >&2
    failed=1
  fi
  uses[$fromRoom]+=" $toRoom"
done <<<"$edges"

for room in "${rooms[@]}"; do
  below=$(tr ' ' '\n' <<<"${uses[$room]:-}" | sed '/^$/d' | sort -u | while read -r r; do echo "${rank[$r]} $r"; done | sort -n | cut -d' ' -f2 | tr '\n' ' ')
  files=$(ls "$room" | wc -l)
  lines=$(cat "$room"/* | wc -l)
  printf '%-8s %3d files %6d lines  uses: %s\n' "$room" "$files" "$lines" "${below:--}"
done

# A circle of headers, inside a room or across rooms.
if ! loops=$(grep '\.h$' <<<"$edges" | awk '$1 ~ /\.h$/' | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "check-rooms: headers include each other in a circle:" >&2
  echo "$loops" >&2
  failed=1
fi

exit $failed
