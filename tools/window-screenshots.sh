#!/usr/bin/env bash
# Pictures of the real window on a small laptop screen, taken under a
# virtual display with a window manager (openbox, whose title bar comes on
# top of the window): 1024x600 at the plain density, and the same room at
# twice the density (QT_SCALE_FACTOR=2 on a 2048x1200 screen). The window
# opens on the bundled sample with the program's defaults (a fresh
# configuration folder), fitted with its frame to the screen's room.
#
# usage: tools/window-screenshots.sh [OUT_DIR]   (default: docs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs}")"
"$root/tools/install-editor.sh" >/dev/null  # Xvfb, openbox, xdotool, ImageMagick
"$root/scripts/build.sh" >/dev/null
quillmap="$root/build/src/cli/quillmap"
work="$(mktemp -d)"
trap 'kill "${app:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"

shoot() {  # NAME WIDTH HEIGHT SCALE
  local name=$1 width=$2 height=$3 scale=$4
  XDG_CONFIG_HOME="$work/config-$name" QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash -c '
      openbox >/dev/null 2>&1 & wm=$!
      sleep 0.5
      "$1" "$2" & app=$!
      for _ in $(seq 100); do xdotool search --name "Quillmap - " >/dev/null 2>&1 && break; sleep 0.1; done
      sleep 2.5
      import -window root "$3"
      kill $app $wm' _ "$quillmap" "$root/examples/blue-spring.plt" "$out/$name.png"
  echo "$out/$name.png"
}

shoot window-1024x600 1024 600 1
shoot window-1024x600-2x 2048 1200 2
