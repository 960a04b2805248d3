#!/usr/bin/env bash
# The Inkscape extensions in a real Inkscape (under a virtual display), from
# a temporary profile: a plot file opened in Inkscape becomes Quillmap's
# drawing; "Update from Survey" gives what `quillmap merge --match` gives;
# a missing quillmap and a bad plot file end in a message and no output.
#   tests/inkscape/extensions-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
command -v inkscape >/dev/null || skip "Inkscape is not installed (tools/install-editor.sh installs it)"
command -v xvfb-run >/dev/null || skip "xvfb-run is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
python=/usr/bin/python3  # Inkscape's Python, with its lxml
PYTHONPATH=/usr/share/inkscape/extensions "$python" -c 'import inkex' 2>/dev/null \
  || skip "Inkscape's extension library (inkex with python3-lxml) is not importable"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/profile/extensions" "$work/bin"
cp "$root"/inkscape/* "$work/profile/extensions/"
ln -s "$build/src/cli/quillmap" "$work/bin/quillmap"
export PATH="$work/bin:/usr/bin:/bin" INKSCAPE_PROFILE_DIR="$work/profile" PYTHONPATH=/usr/share/inkscape/extensions
cp "$root/examples/blue-spring.plt" "$work/cave.plt"
fail() { echo "FAILED: $*" >&2; exit 1; }

# 1. File > Open of a plot file: the import dialog is answered with its defaults.
xvfb-run -a bash -c '
  inkscape "$1/cave.plt" --export-filename="$1/opened.svg" & app=$!
  for _ in $(seq 600); do
    [ -s "$1/opened.svg" ] && break
    kill -0 $app 2>/dev/null || break
    dialog=$(xdotool search --name "Cave Survey Plot" 2>/dev/null | head -1)
    [ -z "$dialog" ] || xdotool windowfocus "$dialog" key Return >/dev/null 2>&1 || true
    sleep 0.2
  done
  wait $app' _ "$work" >"$work/inkscape.log" 2>&1 || true
[ -s "$work/opened.svg" ] || { cat "$work/inkscape.log" >&2; fail "inkscape cave.plt wrote no drawing"; }
for layer in w2d_Ref w2d_Vectors w2d_Walls_shp vdr_passage; do
  grep -q "id=\"$layer\"" "$work/opened.svg" || fail "the opened plot has no layer $layer"
done
echo "opened: a drawing with the export's layers"

# 2. The effect on an Inkscape-saved drawing with artwork, the survey changed.
awk '/^[MDd] / { $2 = sprintf("%.2f", $2 + 6 * sin($3 / 90)); $3 = sprintf("%.2f", $3 + 6 * cos($2 / 120)) } { print }' \
  "$work/cave.plt" >"$work/moved.plt"
cp "$root/tests/data/artwork/blue-spring-artwork.svg" "$work/drawing.svg"
"$python" "$root/inkscape/quillmap_merge.py" --plot="$work/moved.plt" "$work/drawing.svg" >"$work/effect.svg" 2>"$work/effect.log" \
  || { cat "$work/effect.log" >&2; fail "the effect failed"; }
grep -q "line pairs" "$work/effect.log" || fail "the effect said no report"
[ "$(wc -l <"$work/effect.log")" -le 1 ] || { cat "$work/effect.log" >&2; fail "the effect's report is more than a line"; }
grep -q "data-quillmap-plot=\"$work/moved.plt\"" "$work/effect.svg" || fail "the result does not keep its plot file"
quillmap merge "$work/moved.plt" "$work/drawing.svg" --match -o "$work/cli.svg" >/dev/null
"$python" - "$work/effect.svg" "$work/cli.svg" <<'PY' || fail "the effect's artwork differs from quillmap merge --match"
import re, sys
from lxml import etree
LAYERS = ("w2d_Walls_shp", "w2d_Detail_shp", "w2d_Walls_sym", "w2d_Detail_sym", "w2d_Notes", "w2d_Mask")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
def artwork(path):
    tree = etree.parse(path, etree.XMLParser(huge_tree=True, resolve_entities=False, no_network=True))
    found = {}
    for layer in tree.iter("{*}g"):
        if layer.get("id") not in LAYERS:
            continue
        for element in layer.iter():
            if not isinstance(element.tag, str) or not element.get("id"):
                continue
            found[element.get("id")] = [float(n) for name in ("d", "points", "x", "y", "cx", "cy", "transform", "{http://www.inkscape.org/namespaces/inkscape}original-d")
                                        for n in NUMBER.findall(element.get(name) or "")]
    return found
effect, cli = artwork(sys.argv[1]), artwork(sys.argv[2])
assert effect.keys() == cli.keys() and effect, (sorted(effect), sorted(cli))
worst = max((abs(a - b) for key in cli for a, b in zip(effect[key], cli[key])), default=0)
assert all(len(effect[k]) == len(cli[k]) for k in cli), "number counts differ"
print("effect and merge: %d elements, largest difference %.6f pt" % (len(cli), worst))
assert worst <= 0.001
PY

# 2b. A layer of the surveyor's own: left as drawn and named, or warped when
# named to the effect, exactly as quillmap merge --warp-layer warps it.
grep -q "not warped: My walls (layer1)" "$work/effect.log" || { cat "$work/effect.log" >&2; fail "the effect did not name the layer it left"; }
"$python" "$root/inkscape/quillmap_merge.py" --plot="$work/moved.plt" --warp_layers=layer1 "$work/drawing.svg" \
  >"$work/warped.svg" 2>"$work/warped.log" || { cat "$work/warped.log" >&2; fail "the effect failed to warp a layer"; }
! grep -q "not warped" "$work/warped.log" || fail "the effect left the layer it was told to warp"
quillmap merge "$work/moved.plt" "$work/drawing.svg" --match --warp-layer layer1 -o "$work/cli-warped.svg" >/dev/null
"$python" - "$work/warped.svg" "$work/cli-warped.svg" "$work/drawing.svg" <<'PY' || fail "the effect's warped layer differs from quillmap merge --warp-layer"
import sys
from lxml import etree
def layer(path):
    tree = etree.parse(path, etree.XMLParser(huge_tree=True, resolve_entities=False, no_network=True))
    found = [g for g in tree.iter("{*}g") if g.get("id") == "layer1"]
    return etree.tostring(found[0]) if found else None
effect, cli, before = (layer(p) for p in sys.argv[1:4])
assert effect and effect == cli, "the layers differ"
assert effect != before, "the layer did not move"
print("effect and merge --warp-layer: the same layer1")
PY

# 3. No quillmap anywhere, and a plot file that is no plot: a message, no output.
if PATH=/usr/bin:/bin "$python" "$work/profile/extensions/quillmap_merge.py" --plot="$work/moved.plt" "$work/drawing.svg" \
  >"$work/none.svg" 2>"$work/none.log"; then fail "ran without quillmap"; fi
grep -q "Quillmap is not installed" "$work/none.log" || { cat "$work/none.log" >&2; fail "no word of the missing quillmap"; }
[ ! -s "$work/none.svg" ] || fail "output without quillmap"
printf 'this is no plot\n' >"$work/bad.plt"
if "$python" "$root/inkscape/quillmap_merge.py" --plot="$work/bad.plt" "$work/drawing.svg" >"$work/bad.svg" 2>"$work/bad.log"; then
  fail "merged a bad plot file"
fi
grep -q "bad.plt" "$work/bad.log" || { cat "$work/bad.log" >&2; fail "the bad plot's message does not name it"; }
[ ! -s "$work/bad.svg" ] || fail "output from a bad plot file"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path d="M0,0 L10,10"/></svg>' >"$work/plain.svg"
if DOCUMENT_PATH="$work/plain.svg" "$python" "$root/inkscape/quillmap_merge.py" --plot="$work/moved.plt" "$work/plain.svg" \
  >"$work/plain-out.svg" 2>"$work/plain.log"; then fail "merged a drawing without reference data"; fi
grep -q "quillmap repair" "$work/plain.log" || { cat "$work/plain.log" >&2; fail "no word of how to add reference data"; }
! grep -q -e "/quillmap-" -e "answered" -e "Would you like" "$work/plain.log" || { cat "$work/plain.log" >&2; fail "a temporary path or an unanswerable question"; }
[ ! -s "$work/plain-out.svg" ] || fail "output from a drawing without reference data"
echo "refused: no quillmap, a bad plot file, a drawing without reference data"

# 4. A plot file of another name opened through the input: the file stays.
cp "$work/cave.plt" "$work/cave.survey"
"$python" "$root/inkscape/quillmap_plot_input.py" "$work/cave.survey" >"$work/input.svg" 2>"$work/input.log" \
  || { cat "$work/input.log" >&2; fail "the plot input failed"; }
cmp -s "$work/cave.plt" "$work/cave.survey" || fail "the plot input moved or changed the surveyor's file"
grep -q 'id="w2d_Vectors"' "$work/input.svg" || fail "the plot input drew no survey"
echo "input: the plot file kept"

# 5. An exported drawing opened in Inkscape's window (under a window
# manager): a rectangle drawn at once lands in the walls layer, the one the
# drawing opens on, and none in the survey's locked layers.
if command -v openbox >/dev/null; then
  mkdir -p "$work/gui-profile"
  printf '<?xml version="1.0"?>\n<inkscape version="1"><group id="options"><group id="boot" enabled="0"/></group></inkscape>\n' \
    >"$work/gui-profile/preferences.xml"
  # A slow start can miss the keys: a second try before it counts.
  for attempt in 1 2; do
    quillmap export "$work/cave.plt" -o "$work/fresh.svg" --overwrite >/dev/null
    INKSCAPE_PROFILE_DIR="$work/gui-profile" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
      openbox >/dev/null 2>&1 & wm=$!
      sleep 0.5
      inkscape "$1/fresh.svg" >/dev/null 2>&1 & app=$!
      id=
      for _ in $(seq 300); do id=$(xdotool search --name "fresh.svg" 2>/dev/null | head -1); [ -n "$id" ] && break; sleep 0.2; done
      sleep 8
      xdotool windowactivate --sync "$id" >/dev/null 2>&1; sleep 0.5
      xdotool key r; sleep 0.5
      xdotool mousemove 500 400 mousedown 1 mousemove 560 440 sleep 0.2 mousemove 600 460 mouseup 1; sleep 0.5
      xdotool key ctrl+s; sleep 2
      xdotool key Return; sleep 1
      kill $app $wm' _ "$work" >/dev/null 2>&1 || true
    grep -q "<rect" "$work/fresh.svg" && break
  done
  "$python" - "$work/fresh.svg" <<'PY' || fail "the rectangle drawn in Inkscape is not in w2d_Walls_shp"
import sys
from lxml import etree
tree = etree.parse(sys.argv[1], etree.XMLParser(huge_tree=True, resolve_entities=False, no_network=True))
rects = list(tree.iter("{http://www.w3.org/2000/svg}rect"))
assert len(rects) == 1, "%d rectangles" % len(rects)
layer = rects[0].getparent().get("id")
assert layer == "w2d_Walls_shp", layer
print("drawn in Inkscape: a rectangle in %s" % layer)
PY
else
  echo "SKIPPED: drawing in Inkscape's window (openbox is not installed)"
fi
