#!/usr/bin/env bash
# The merge's save under attack, as a surveyor's machine may see it:
#  1. a SIGTERM at every call of every file system call the save makes
#     (strace's injection), and a SIGKILL at each rename and link: the
#     drawing's path must always hold a whole drawing, the old one or the
#     new one, and .bak1 the old one;
#  2. PAIRS pairs of merges into one output at once: every result must be
#     the output or one of its backups.
# Needs strace (installed when missing); not part of ./test.sh.
#
# usage: scripts/save-under-signals.sh [PAIRS]   (default 50)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
pairs="${1:-50}"
if ! command -v strace >/dev/null; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends strace >&2
fi
"$root/scripts/build.sh" >/dev/null
q="$root/build/src/cli/quillmap"
plot="$root/examples/blue-spring.plt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The drawing, an older merge of it (the file replaced) and what the new merge writes.
"$q" export "$plot" -o drawing.svg >/dev/null
"$q" merge "$plot" drawing.svg -o old.svg --match --grid 5 >/dev/null
"$q" merge "$plot" drawing.svg -o new.svg --match >/dev/null
"$q" merge "$plot" drawing.svg -o other.svg --match --grid 20 >/dev/null
cmp -s old.svg new.svg && { echo "save-under-signals: the two merges do not differ" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { cmp -s "$1" "$2"; }

# 1. Signals. The calls the save makes, by name, and how often each is made.
strace -f -qq -o calls.txt -e trace=%file,%desc "$q" merge "$plot" drawing.svg -o traced.svg --match >/dev/null
mapfile -t names < <(sed -E 's/^[0-9]+ +//; s/\(.*//' calls.txt | grep -E '^[a-z0-9_]+$' | sort -u)
runs=0
for name in "${names[@]}"; do
  count=$(sed -E 's/^[0-9]+ +//' calls.txt | grep -c "^$name(" || true)
  for ((n = 1; n <= count; n++)); do
    for signal in SIGTERM SIGKILL; do
      # SIGKILL where a name changes; SIGTERM everywhere.
      [ "$signal" = SIGKILL ] && [[ ! "$name" =~ ^(rename|renameat|renameat2|link|linkat|unlink|unlinkat)$ ]] && continue
      rm -rf run && mkdir run && cp old.svg run/out.svg
      strace -f -qq -o /dev/null -e trace="$name" -e inject="$name":signal="$signal":when="$n" \
        "$q" merge "$plot" drawing.svg -o run/out.svg --match >/dev/null 2>&1 || true
      runs=$((runs + 1))
      same run/out.svg old.svg || same run/out.svg new.svg || fail "$signal at $name #$n: the drawing is neither the old nor the new"
      [ ! -e run/out.bak1 ] || same run/out.bak1 old.svg || fail "$signal at $name #$n: .bak1 is not the old drawing"
      if [ "$signal" = SIGTERM ] && ls run/.quillmap-* >/dev/null 2>&1; then fail "$signal at $name #$n: a temporary file is left"; fi
    done
  done
done
echo "signals: $runs runs over ${#names[@]} kinds of call, $failures failures"

# 2. Merges at once into one output, with different results.
lost=0
for ((i = 1; i <= pairs; i++)); do
  rm -rf pair && mkdir pair && cp old.svg pair/out.svg
  "$q" merge "$plot" drawing.svg -o pair/out.svg --match >/dev/null 2>&1 &
  a=$!
  "$q" merge "$plot" drawing.svg -o pair/out.svg --match --grid 20 >/dev/null 2>&1 &
  b=$!
  wait "$a" "$b" || { fail "pair $i: a merge failed"; continue; }
  kept=$(for f in pair/out.svg pair/out.bak1 pair/out.bak2; do [ -e "$f" ] && sha1sum <"$f"; done | sort | tr -d '\n')
  want=$(for f in old.svg new.svg other.svg; do sha1sum <"$f"; done | sort | tr -d '\n')
  [ "$kept" = "$want" ] || { lost=$((lost + 1)); fail "pair $i: a result or the old drawing is in no file"; }
done
echo "concurrent: $pairs pairs, $lost with a result lost"
[ "$failures" -eq 0 ]
