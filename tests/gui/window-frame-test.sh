#!/usr/bin/env bash
# The real window on a small laptop screen under a window manager (openbox),
# which puts its title bar on top of the size the window asks for: with its
# frame the window stays within the screen, so the status bar (progress,
# Cancel, "Written to") is seen. 1024x600, and the same room at twice the
# density; the window last left larger than the screen.
#   tests/gui/window-frame-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in xvfb-run openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-editor.sh installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

check() {  # WIDTH HEIGHT SCALE
  local width=$1 height=$2 scale=$3 config="$work/config-$1-$3"
  mkdir -p "$config/quillmap"
  printf '[Window]\nWidth=1400\nHeight=900\nSettingsWidth=440\nMaximized=False\n' >"$config/quillmap/Quillmap.ini"
  XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash -c '
      openbox >/dev/null 2>&1 & wm=$!
      sleep 0.5
      "$1" "$2" >/dev/null 2>&1 & app=$!
      id=
      for _ in $(seq 150); do id=$(xdotool search --name "Quillmap - " 2>/dev/null | head -1); [ -n "$id" ] && break; sleep 0.1; done
      [ -n "$id" ] || { kill $app $wm; exit 1; }
      sleep 2.5
      xwininfo -id "$id" >"$3/info"
      xprop -id "$id" _NET_FRAME_EXTENTS >"$3/extents"
      kill $app $wm' _ "$build/src/cli/quillmap" "$root/examples/blue-spring.plt" "$work" \
    || fail "no window at ${width}x${height} x$scale"
  local x y w h left right top bottom
  x=$(awk '/Absolute upper-left X/ { print $NF }' "$work/info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' "$work/info")
  w=$(awk '/^  Width:/ { print $NF }' "$work/info")
  h=$(awk '/^  Height:/ { print $NF }' "$work/info")
  read -r left right top bottom < <(sed 's/.*= *//; s/,/ /g' "$work/extents")
  [ -n "$bottom" ] || fail "openbox gave the window no frame at ${width}x${height}"
  echo "${width}x${height} x$scale: window ${w}x${h} at $x,$y, frame $left $right $top $bottom"
  [ $((y - top)) -ge 0 ] && [ $((x - left)) -ge 0 ] || fail "the frame leaves the screen at the top or left"
  [ $((y + h + bottom)) -le "$height" ] || fail "the frame's bottom ($((y + h + bottom))) is below the screen ($height)"
  [ $((x + w + right)) -le "$width" ] || fail "the frame's right edge ($((x + w + right))) is beyond the screen ($width)"
}

check 1024 600 1
check 1366 768 1
check 2048 1200 2
echo "the window's frame fits the screen"
