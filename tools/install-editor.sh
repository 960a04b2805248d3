#!/usr/bin/env bash
# Installs Debian's Inkscape and what the editor scripts in tools/ drive it
# with (a virtual display, xdotool, ImageMagick). test.sh runs it for the
# tests that open merged drawings in Inkscape; the build does not need it.
set -euo pipefail
# Inkscape's extension library needs lxml, cssselect, numpy and tinycss2, which
# it only recommends. The window's frame test runs it under a window manager (openbox).
packages=(inkscape python3-lxml python3-cssselect python3-numpy python3-tinycss2 xvfb xdotool imagemagick openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "install-editor: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >&2
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
