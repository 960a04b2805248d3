#!/usr/bin/env bash
# A picture of the GIS export for docs/: the bundled sample with the
# Inkscape-saved artwork fixture exported as a GeoPackage, then drawn by
# GDAL itself (gdal_rasterize), layer by layer: passages grey, artwork
# black, shots red, stations blue, all read back from the file.
#
# usage: tools/gis-picture.sh [OUT.png]   (default: docs/gis-blue-spring.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/gis-blue-spring.png}")"
"$root/scripts/build.sh" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/build/src/cli/quillmap" gis "$root/examples/blue-spring.plt" "$root/tests/data/artwork/blue-spring-artwork.svg" \
  -o "$work/cave.gpkg" >/dev/null
# The extent of the passages, with a margin, at 12.5 pixels a metre.
read -r minx miny maxx maxy < <(ogrinfo -so "$work/cave.gpkg" passages | sed -n 's/^Extent: (\([^,]*\), \([^)]*\)) - (\([^,]*\), \([^)]*\))/\1 \2 \3 \4/p')
te=$(awk -v a="$minx" -v b="$miny" -v c="$maxx" -v d="$maxy" 'BEGIN { printf "%f %f %f %f", a - 3, b - 3, c + 3, d + 3 }')
gdal_rasterize -q -init 255 -burn 215 -burn 215 -burn 215 -ot Byte -tr 0.08 0.08 -te $te -l passages "$work/cave.gpkg" "$work/map.tif"
draw() { gdal_rasterize -q -b 1 -b 2 -b 3 -burn "$2" -burn "$3" -burn "$4" -l "$1" "$work/cave.gpkg" "$work/map.tif"; }
draw artwork 0 0 0
draw shots 220 0 0
draw stations 0 0 230
gdal_translate -q -of PNG "$work/map.tif" "$out"
echo "$out"
