#!/usr/bin/env bash
# Makes the drawing the merge tests warp as a surveyor's: the sample's
# export with artwork of the kinds Inkscape writes (multi-line text, flowed
# text of both kinds, text on a path, a live path effect, clones of a wall
# and of a symbol group, a clipped and a masked group, a pattern fill, an
# image, an arc, a star, a note and a layer of the surveyor's own) put into
# its layers, then opened and saved by Debian's Inkscape. The artwork is
# listed in tests/data/artwork/blue-spring-artwork.in, a line each: the
# layer ("defs" for definitions, "end" for a new top layer) and the markup.
#
# usage: tools/inkscape-artwork.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-editor.sh"
data="$root/tests/data/artwork"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"  # a fresh Inkscape profile

drawing="$work/blue-spring-artwork.svg"
cp "$root/tests/data/inkscape/blue-spring-export.svg" "$drawing"
# The namespace Inkscape's attributes need, then each piece after its layer's start tag.
sed -i 's|<svg xmlns="http://www.w3.org/2000/svg"|<svg xmlns="http://www.w3.org/2000/svg" xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"|' "$drawing"
while IFS='|' read -r layer markup; do
  [ -n "$layer" ] || continue
  escaped=$(printf '%s' "$markup" | sed 's/[&|\\]/\\&/g')
  if [ "$layer" = end ]; then  # a layer of the surveyor's own, on top
    sed -i "s|</svg>|$escaped&|" "$drawing"
    continue
  fi
  if [ "$layer" = defs ]; then open='<defs'; else open="<g id=\"$layer\""; fi
  # The start tag may run over several lines.
  sed -i "/$open/{:a;/>/!{N;ba};s|$open[^>]*>|&$escaped|}" "$drawing"
done <"$data/blue-spring-artwork.in"
inkscape "$drawing" --export-type=svg --export-filename="$data/blue-spring-artwork.svg" 2>/dev/null
echo "$data/blue-spring-artwork.svg: $(inkscape --version 2>/dev/null | head -1)"
