/*
 * Repairs a drawing on its raw text and on its parsed tree. The text repairs collect TTextEdits:
 * HandleSVGClipFrame adds or removes a nested svg that clips the frame, located with the tag
 * scanners, and StripPGFBinary blanks an i:pgf element; both keep every line end so that parser
 * line numbers match the file. The tree repairs follow the Layers table: FixLayerNames renames
 * suffixed copies of layers back and strips editor marks, and ReplaceMissingLayers recreates
 * missing layers, reference data and defs. Both report each rename and addition to a shared
 * TLayerIndex so its lookups stay current.
 */
#include "QMNormalize.h"

#include <algorithm>
#include <stdexcept>

#include "LayerIndex.h"
#include "dom/XMLDocLibrary.h"

namespace {

// Id, parent layer and whether FixLayerNames repairs it. ReplaceMissingLayers relies on the order:
// each child follows its parent, because children go under the latest top-level layer, and each
// created top-level layer goes before the one above it, so a created w2d_Background comes first in
// the document and is drawn lowest.
constexpr TRepairLayer Layers[] = {
    {"w2d_Frame", "", true},         {"w2d_Legend", "", true},        {"Scalebar", "w2d_Legend", true},
    {"NorthArrow", "w2d_Legend", true}, {"w2d_Grid", "", true},       {"w2d_Notes", "", true},
    {"w2d_Labels", "", true},        {"w2d_Flags", "", true},         {"w2d_Survey", "", true},
    {"w2d_Vectors", "w2d_Survey", true}, {"w2d_Markers", "w2d_Survey", true}, {"w2d_Walls", "", true},
    {"w2d_Walls_shp", "w2d_Walls", true}, {"w2d_Walls_sym", "w2d_Walls", true}, {"w2d_Detail", "", true},
    {"w2d_Detail_shp", "w2d_Detail", true}, {"w2d_Detail_sym", "w2d_Detail", true}, {"w2d_Mask", "", true},
    {"vdr_tracing", "", true},       {"vdr_passage", "vdr_tracing", true}, {"vdr_LRUDs", "vdr_tracing", true},
    {"vdr_Sketchmap2", "vdr_tracing", true}, {"vdr_Sketchmap1", "vdr_tracing", true}, {"vdr_Features", "", false},
    {"w2d_Ref", "", true},           {"w2d_Background", "", true},
};

// Underlines the heading of the repair log.
const std::string Hyphens(36, '-');

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsName(char c) { return IsBlank(c) || c == '>' || c == '/'; }

// Where the tag that names an svg element at name (its "svg") begins: the
// "<" (or "</" when end) right before it or before its prefix; npos when the
// "svg" there is no such name.
std::size_t TagStartOf(std::string_view text, std::size_t name, bool end) {
  // The name must end right after "svg", so "svgfoo" is no svg name; an "svg" at the text's very
  // end is accepted.
  if (name + 3 < text.size() && !EndsName(text[name + 3])) return std::string_view::npos;
  std::size_t at = name;
  // For "<svg:svg" with this "svg" at 5, the prefix walk stops at 1 and the "<" at 0 is returned.
  if (at > 0 && text[at - 1] == ':') {
    --at;
    while (at > 0 && !EndsName(text[at - 1]) && text[at - 1] != '<' && text[at - 1] != ':') --at;
    if (at + 1 == name) return std::string_view::npos;  // an empty prefix
  }
  if (end) return at >= 2 && text[at - 1] == '/' && text[at - 2] == '<' ? at - 2 : std::string_view::npos;
  return at >= 1 && text[at - 1] == '<' ? at - 1 : std::string_view::npos;
}

// The "<" of the first start (or end) tag of an svg element at or after
// from; nameEnd, when given, is where its name ends. Every tag's name is
// looked at: a "<" is found at memory speed, a name in a few steps.
std::size_t NextSVGTag(std::string_view text, std::size_t from, bool end, std::size_t* nameEnd = nullptr) {
  for (std::size_t tag = text.find('<', from); tag != std::string_view::npos; tag = text.find('<', tag + 1)) {
    const std::size_t name = tag + (end ? 2 : 1);
    // An end tag needs "/" right after "<"; a "<" that is the text's last character is skipped
    // before text[tag + 1] is read.
    if (end && (name > text.size() || text[tag + 1] != '/')) continue;
    std::size_t stop = name;
    while (stop < text.size() && !EndsName(text[stop])) ++stop;
    // Names shorter than three, not ending in "svg", or whose "svg" TagStartOf ties to another "<"
    // are passed over: "<mysvg>", and "</svg>" when a start tag is sought, both fail here.
    if (stop - name < 3 || text.substr(stop - 3, 3) != "svg" || TagStartOf(text, stop - 3, end) != tag) continue;
    if (nameEnd) *nameEnd = stop;
    return tag;
  }
  return std::string_view::npos;
}

// The "<" of the first (or the last) end tag of an svg element after from.
std::size_t FindSVGEndTag(std::string_view text, std::size_t from, bool last) {
  if (!last) return NextSVGTag(text, from, true);
  // Walks every "svg" back from the end down to from; name 0 ends the loop, as rfind cannot look
  // before it.
  for (std::size_t name = text.rfind("svg"); name != std::string_view::npos && name >= from;
       name = name ? text.rfind("svg", name - 1) : std::string_view::npos)
    if (std::size_t tag = TagStartOf(text, name, true); tag != std::string_view::npos && tag >= from) return tag;
  return std::string_view::npos;
}

void RemoveSecondSVGTag(std::string_view text, std::size_t second, TTextEdits& edits) {
  // Each failing step returns before any edit, so the two tags are erased together or not at all;
  // the content between them stays.
  const std::size_t startEnd = GetEndOfBlock(text, second);
  if (startEnd == std::string_view::npos) return;
  // The end tag taken is the first one after the second start tag.
  const std::size_t endTag = FindSVGEndTag(text, startEnd + 1, false);
  if (endTag == std::string_view::npos) return;
  const std::size_t endTagEnd = GetEndOfBlock(text, endTag);
  if (endTagEnd == std::string_view::npos) return;
  edits.Erase(second, startEnd - second + 1);
  edits.Erase(endTag, endTagEnd - endTag + 1);
}

void AddSecondSVGTag(std::string_view text, std::size_t first, const TSVGInfo& info, TTextEdits& edits) {
  const std::size_t rootEnd = GetEndOfBlock(text, first);
  if (rootEnd == std::string_view::npos) return;
  // Width and height in points, truncated when written: 611.9 becomes 611.
  const T2DVector paper = info.PlotParams.PaperSize * PointsPerInch;
  // Without line ends, so that the parser's line numbers stay the file's.
  edits.Insert(rootEnd + 1, "<!--Used to clip frame - Not compatible with AI10 - remove if necessary-->"
                            "<svg overflow=\"hidden\" width=\"" + std::to_string(static_cast<long>(paper.X)) +
                                "\" height=\"" + std::to_string(static_cast<long>(paper.Y)) + "\">");
  // The last end tag after the root's start tag, so the nested svg wraps all content; both offsets
  // are in the unedited text, the edits being applied together afterwards.
  const std::size_t rootEndTag = FindSVGEndTag(text, rootEnd + 1, true);
  if (rootEndTag != std::string_view::npos) edits.Insert(rootEndTag, "</svg>");
}

TXMLNode RootOf(const TXMLDocument& doc) { return XMLFindNodeByType(doc, ntElement, "svg"); }

// The export's layer somewhere in the document, or a new one under base.
TXMLNode ReplaceMissingLayer(TLayerIndex& index, TXMLNode base, std::string_view layerId, bool inkscape,
                             bool illustrator) {
  // A layer found anywhere is returned as it is, even outside base; only a new one is told to the
  // index, so later finds see it.
  if (TXMLNode layer = index.Find(layerId)) return layer;
  TXMLNode layer = base.AppendElement("g");
  layer.SetAttribute("id", layerId);
  SetNodeAttributes(layer, inkscape, illustrator);
  index.Added(layer, std::string(layerId));
  return layer;
}

// The layer, or a new one right before base (right below it in the drawing).
TXMLNode InsertAfterBase(TLayerIndex& index, TXMLNode base, std::string_view layerId, bool inkscape, bool illustrator) {
  if (TXMLNode layer = index.Find(layerId)) return layer;
  TXMLNode layer = base.InsertElementBefore("g");
  layer.SetAttribute("id", layerId);
  SetNodeAttributes(layer, inkscape, illustrator);
  index.Added(layer, std::string(layerId));
  return layer;
}

void RemoveMarks(TXMLNode node, bool inkscape, bool illustrator) {
  for (; node; node = node.NextSibling()) {
    // Only elements are cleaned, each together with all its descendants.
    if (node.Type() != ntElement) continue;
    if (!inkscape) DeleteInkscapeAttribs(node);
    if (!illustrator) DeleteIllustratorAttribs(node);
    RemoveMarks(node.FirstChild(), inkscape, illustrator);
  }
}

}  // namespace

std::span<const TRepairLayer> RepairLayers() { return Layers; }

TLayerIndex IndexRepairLayers(const TXMLDocument& doc) {
  std::vector<std::string_view> ids;
  // The index keeps views of these ids; the table is static, so they outlive it.
  for (const TRepairLayer& layer : Layers) ids.push_back(layer.Id);
  return TLayerIndex(doc, std::move(ids));
}

std::size_t FindSVGStartTag(std::string_view text, std::size_t from, std::size_t* nameEnd) {
  return NextSVGTag(text, from, false, nameEnd);
}

std::size_t GetEndOfBlock(std::string_view text, std::size_t start) {
  // Counts "<" against ">" so that a "<" inside a tag does not end it early: from 0 in "<a
  // b='<x>'>" the count rises to 2, the first ">" lowers it to 1, and the second ">", at 10, is
  // returned; npos when none closes.
  int level = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == '<') {
      ++level;
    } else if (text[i] == '>') {
      if (level <= 1) return i;
      --level;
    }
  }
  return std::string_view::npos;
}

void HandleSVGClipFrame(std::string_view text, const TSVGInfo& info, TTextEdits& edits) {
  std::size_t nameEnd = 0;
  const std::size_t first = FindSVGStartTag(text, 0, &nameEnd);
  if (first == std::string_view::npos) return;
  // Sought from the end of the first tag's name, so the root is never taken again; any later svg
  // start tag counts.
  const std::size_t second = FindSVGStartTag(text, nameEnd);
  const bool clipFrame = UsesClipFrame(info);
  // Only a mismatch is changed: a clip frame wanted and present, or unwanted and absent, leaves
  // the text as it is.
  if (!clipFrame && second != std::string_view::npos) RemoveSecondSVGTag(text, second, edits);
  else if (clipFrame && second == std::string_view::npos) AddSecondSVGTag(text, first, info, edits);
}

void HandleSVGClipFrame(std::string& text, const TSVGInfo& info) {
  TTextEdits edits;
  HandleSVGClipFrame(text, info, edits);
  if (!edits.Empty()) text = edits.ApplyTo(text);
}

void StripPGFBinary(std::string_view text, TTextEdits& edits) {
  const std::size_t start = text.find("<i:pgf ");
  const std::size_t end = text.find("</i:pgf>");
  // Only the first i:pgf element is stripped, and nothing when the end tag comes before the start.
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return;
  // Its line ends stay, so that the lines after it keep their numbers.
  const std::size_t stop = end + 8;
  const auto lines = static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                         text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
  edits.Replace(start, stop - start, std::string(lines, '\n'));
}

void StripPGFBinary(std::string& text) {
  TTextEdits edits;
  StripPGFBinary(text, edits);
  if (!edits.Empty()) text = edits.ApplyTo(text);
}

std::string FixLayerName(TLayerIndex& index, TXMLNode root, std::string_view section, std::string_view layerId,
                         bool inkscape, bool illustrator) {
  // A layer with a parent is only looked for inside that parent, which may lie anywhere; a missing
  // parent skips the layer.
  TXMLNode scope = section.empty() ? root : index.Find(section);
  if (!scope) return {};
  if (TXMLNode layer = index.FindSuffixed(layerId, scope)) {
    std::string old = layer.Attribute("id");
    // The character between the two underscores: "w2d_Vectors_1_" gives '1'. A non-digit returns
    // at once, leaving that layer and any exact-id one untouched.
    const char suffix = old[layerId.size() + 1];
    if (suffix < '0' || suffix > '9') return {};
    layer.SetAttribute("id", layerId);
    // Told to the index so that later finds see the layer under its new id only.
    index.Renamed(layer, old, std::string(layerId));
    SetNodeAttributes(layer, inkscape, illustrator);
    return old;
  }
  // A layer that needs no rename still gets the marks of the wanted editors.
  if (TXMLNode layer = index.Find(layerId, scope)) SetNodeAttributes(layer, inkscape, illustrator);
  return {};
}

void RecurseAndFixChildren(TXMLNode root, std::string_view name, bool inkscape, bool illustrator) {
  if (inkscape && illustrator) return;
  // The layer's own marks were set by FixLayerName; only what lies inside it is stripped.
  if (TXMLNode layer = XMLFindNode(root, "g", "id", name)) RemoveMarks(layer.FirstChild(), inkscape, illustrator);
}

void FixLayerNames(TXMLDocument& doc, const TRepairProgress& progress, bool inkscape, bool illustrator, TProcessLog& log) {
  TXMLNode root = RootOf(doc);
  if (!root) return;
  // Namespace declarations go along with the marks of an editor not wanted.
  if (!inkscape) XMLDeleteAttribute(root, "xmlns:inkscape");
  if (!illustrator) {
    XMLDeleteAttribute(root, "xmlns:i");
    XMLDeleteAttribute(root, "i:pageBounds");
  }
  TLayerIndex index = IndexRepairLayers(doc);
  int repaired = 0;
  std::string report;
  for (const TRepairLayer& layer : Layers) {
    if (!layer.Fixed) continue;
    if (progress) progress(1, "Fixing: " + std::string(layer.Id));
    std::string old = FixLayerName(index, root, layer.Parent, layer.Id, inkscape, illustrator);
    if (!old.empty()) ++repaired;
    // Every fixed layer gets a line, with nothing after the colon when not renamed, but the log is
    // written only when one was.
    report += std::string(layer.Id) + ": " + old + "\r\n";
    if (layer.Id == "w2d_Labels") RecurseAndFixChildren(root, "w2d_Labels", inkscape, illustrator);
  }
  if (repaired > 0) log.LogText("Layers Repaired:\r\n" + Hyphens + "\r\n" + report + "\r\n");
}

std::vector<std::string_view> ReplaceMissingLayers(TXMLDocument& doc, bool inkscape, bool illustrator,
                                                   const TSVGInfo& info, const TLengthUnits& units) {
  TLayerIndex index = IndexRepairLayers(doc);
  return ReplaceMissingLayers(doc, index, inkscape, illustrator, info, units);
}

std::vector<std::string_view> ReplaceMissingLayers(TXMLDocument& doc, TLayerIndex& index, bool inkscape,
                                                   bool illustrator, const TSVGInfo& info, const TLengthUnits& units) {
  TXMLNode root = RootOf(doc);
  if (!root) throw std::runtime_error("No svg element in the drawing");
  TXMLNode anchor;
  std::vector<std::string_view> recreated;
  for (const TRepairLayer& layer : Layers) {
    // Checked before the layer is made, so the result lists just the ids that were missing, as
    // views into the static table.
    if (!index.Find(layer.Id)) recreated.push_back(layer.Id);
    // The first layer is found or appended to the root and becomes the anchor; each later
    // top-level layer goes before the anchor and becomes the next one, while child layers go under
    // the current anchor.
    if (!anchor) anchor = ReplaceMissingLayer(index, root, layer.Id, inkscape, illustrator);
    else if (layer.Parent.empty()) anchor = InsertAfterBase(index, anchor, layer.Id, inkscape, illustrator);
    else ReplaceMissingLayer(index, anchor, layer.Id, inkscape, illustrator);
  }
  TRefData ref;
  // Written when the drawing has no reference data or one whose numbers cannot be read.
  if (!HasValidReference(doc, ref, units)) AddRefData(doc, info, units.Factors);
  // Every merge runs this: one empty defs where there is none, never another.
  if (!XMLFindNode(doc, "defs")) anchor.InsertElementBefore("defs");
  return recreated;
}
