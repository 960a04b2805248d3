/*
 * Writes the survey as an SVG document through an XML writer that feeds either a stream or an
 * event receiver. WriteDocument runs a fixed sequence: processing instructions, then a document
 * type whose internal entities hold each style built from the colour set. Next come the root
 * element with optional editor namespaces and clip frame, the marker symbol, and the layer tree.
 * In the tree each layer opens a group, runs its content writer, nests its children and closes.
 * Attributes are queued with PutAttribute before the element call that writes them. One id set
 * keeps layer and element ids unique across the document, and the legend corner, station marks and
 * glyph outlines are each computed once, on first use.
 */
#include "QMExport.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <unordered_set>

#include "MapDecorations.h"
#include "QMExportRun.h"
#include "support/NumberText.h"
#include "support/SafeFile.h"

namespace {

constexpr std::string_view SVGNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view XLinkNamespace = "http://www.w3.org/1999/xlink";
constexpr std::string_view InkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";
constexpr std::string_view SodipodiNamespace = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";
constexpr std::string_view IllustratorNamespace = "http://ns.adobe.com/AdobeIllustrator/10.0/";
constexpr std::string_view SVGPublicId = "-//W3C//DTD SVG 20010904//EN";
constexpr std::string_view SVGSystemId = "http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd";

// A comment (no entity name) or an entity of the document type declaration.
struct TStyleEntity {
  std::string_view Name;  // empty for a comment
  std::string_view Text;  // the comment, or the value before the colour
  // Pointers to members of the colour set, so one table serves any TSVGColors; a null pointer
  // means no colour goes at that place.
  TColor TSVGColors::*Color1 = nullptr;
  std::string_view Middle = {};  // between the colours
  TColor TSVGColors::*Color2 = nullptr;
  std::string_view Tail = {};
};

constexpr std::string_view LabelFont = ";font-family:'Arial';font-size:6;";

// Entries are written to the doctype in table order; a comment is an entry with an empty name.
const TStyleEntity StyleEntities[] = {
    {"", "Styles for grid lines"},
    {"G_0", "stroke:", &TSVGColors::GridColor, ";fill:none;stroke-width:0.90;opacity:0.5;"},
    {"G_1", "stroke:", &TSVGColors::GridColor, ";fill:none;stroke-width:0.30;opacity:0.5;"},
    {"", "Background color (set by Vandral)"},
    {"B_s", "fill:", &TSVGColors::BackColor, ";"},
    {"", "Passage Floor color (set by Vandral)"},
    {"P_s", "fill:", &TSVGColors::FloorColor, ";"},
    {"", "Frame outline color and thickness"},
    {"F_s", "stroke:", &TSVGColors::FrameColor, ";fill:none;stroke-width:4;"},
    {"", "Style for title, scale, etc."},
    {"T_s", TextStyle},
    {"", "Styles for Vectors and Dimension lines (stroke color and thickness)"},
    {"V_s", "stroke:", &TSVGColors::LineColor, ";fill:none;stroke-width:0.18;"},
    {"", "Style for Splay SHots"},
    {"S_s", "stroke:", &TSVGColors::SplayColor, ";fill:none;stroke-width:0.36;"},
    {"", "Style for Station Name Labels"},
    {"L_s", "fill:", &TSVGColors::LabelColor, LabelFont},
    {"", "Style for Notes"},
    {"", "Scales for the station marker symbol and named flags"},
    {"_M", "0.798"},  // MarkerScale with 3 decimals
    {"", "Style for the station marker symbol"},
    {"MarkerStyle", "stroke:", &TSVGColors::MarkerColor, ";fill:", &TSVGColors::MarkerColor, ";"},
    {"", "Styles for filled passage models"},
    {"PassageModelStyle", "stroke:", &TSVGColors::PassWallColor, ";fill:", &TSVGColors::PassFillColor,
     ";stroke-width:0.18;"},
    {"", "Styles for \"From\" LRUD Lines"},
    {"FromLRUDStyle", "stroke:", &TSVGColors::FromLRUDColor, ";fill:none;stroke-width:0.18;"},
    {"", "Styles for \"To\" LRUD Lines"},
    {"ToLRUDStyle", "stroke:", &TSVGColors::ToLRUDColor, ";fill:none;stroke-width:0.18;"},
    {"", "Styles for Scalebar"},
    {"ScalebarStyle1", "stroke:#000000;fill:#000000;stroke-width:0.18;"},
    {"ScalebarStyle2", "stroke:#000000;fill:#FFFFFF;stroke-width:0.18;"},
    {"", "Style for Features"},
    {"FeatureStyle", "fill:", &TSVGColors::LabelColor, LabelFont},
    {"", "Style for Feature Names"},
    {"FeatureNameStyle", "fill:", &TSVGColors::FeatureNameColor, LabelFont},
};

// For example, G_0 yields "stroke:" + the grid colour +
// ";fill:none;stroke-width:0.90;opacity:0.5;", and MarkerStyle puts the marker colour in twice.
void ComposeEntity(const TStyleEntity& entity, const TSVGColors& colors, std::string& value) {
  // assign replaces the earlier contents, so callers can reuse one string across entities.
  value.assign(entity.Text);
  if (entity.Color1) value += ColorToSVGColor(colors.*entity.Color1);
  value += entity.Middle;
  if (entity.Color2) value += ColorToSVGColor(colors.*entity.Color2);
  value += entity.Tail;
}

// What a layer is to the surveyor: a place to draw, one hidden at first, or
// the survey's, which a merge writes anew (locked in Inkscape, so that
// nothing is drawn where the next merge would replace it).
enum class TLayerUse { Drawing, Hidden, Survey };

// The layer tree in document order (bottom to top in the drawing).
struct TLayerSpec {
  std::string_view Id;
  std::string_view Step;  // progress step of a top layer
  // The top layers' shares are 5, 65, 19, 8 and 3, which sum to 100.
  int Share = 0;          // a top layer's share of the export's time, percent (measured at 15 500 shots)
  // Writes the layer's own content before its children; it is null for a layer that only holds
  // children or stays empty.
  void (*Content)(TSVGExport&) = nullptr;
  std::span<const TLayerSpec> Children = {};
  TLayerUse Use = TLayerUse::Drawing;
};

using enum TLayerUse;

const TLayerSpec TracingLayers[] = {{"vdr_passage", "", 0, WritePassagesLayer, {}, Survey},
                                    {"vdr_LRUDs", "", 0, WriteLRUDLayer, {}, Survey},
                                    {"vdr_Sketchmap2", ""},
                                    {"vdr_Sketchmap1", ""}};
const TLayerSpec DetailLayers[] = {{"w2d_Detail_shp", ""}, {"w2d_Detail_sym", ""}};
const TLayerSpec WallLayers[] = {{"w2d_Walls_shp", ""}, {"w2d_Walls_sym", ""}};
const TLayerSpec SurveyLayers[] = {{"w2d_Vectors", "", 0, WriteAllVectors, {}, Survey},
                                   {"w2d_Markers", "", 0, WriteAllMarkers, {}, Survey}};
const TLayerSpec LegendLayers[] = {{"Scalebar", "", 0, WriteScaleBar, {}, Survey},
                                   {"NorthArrow", "", 0, WriteNorthArrow, {}, Survey}};

const TLayerSpec LayerTree[] = {
    {"w2d_Background", "Background", 0, WriteBackground, {}, Survey},
    {"w2d_Ref", "Reference", 0, WriteReference, {}, Survey},
    {"vdr_Features", "Features", 5, WriteAllFeatures, {}, Survey},
    {"vdr_tracing", "Tracing", 65, nullptr, TracingLayers},
    {"w2d_Mask", "Mask"},
    {"w2d_Detail", "Details", 0, nullptr, DetailLayers},
    {"w2d_Walls", "Walls", 0, nullptr, WallLayers},
    {"w2d_Survey", "Surveys", 19, nullptr, SurveyLayers},
    {"w2d_Flags", "Flags", 0, nullptr, {}, Hidden},
    {"w2d_Labels", "Stations", 8, WriteAllLabels, {}, Survey},
    {"w2d_Notes", "Notes", 0, nullptr, {}, Hidden},
    {"w2d_Grid", "Grid", 3, WriteGrid, {}, Survey},
    {"w2d_Legend", "Legend", 0, nullptr, LegendLayers},
    {"w2d_Frame", "Frame", 0, WriteFrame, {}, Survey},
};

// The layer Inkscape opens the drawing on: where the walls are drawn.
constexpr std::string_view CurrentLayer = "w2d_Walls_shp";

// The recursion nests each child's group inside its parent's, after the parent's own content, and
// the close at the end matches every open.
void WriteLayer(TSVGExport& run, const TLayerSpec& layer) {
  switch (layer.Use) {
    case Drawing: run.OpenSVGLayer(layer.Id); break;
    // Hidden layers are written with display:none.
    case Hidden: run.OpenSVGLayer(layer.Id, {{"style", "display:none", true}}); break;
    // Survey layers are opened locked.
    case Survey: run.OpenSVGLayer(layer.Id, {}, true); break;
  }
  if (layer.Content) layer.Content(run);
  for (const TLayerSpec& child : layer.Children) WriteLayer(run, child);
  run.CloseSVGLayer();
}

// ASCII letters only; every other byte compares as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Station names without regard to case.
struct TCaselessHash {
  std::size_t operator()(std::string_view text) const {
    // Each byte is lowered, xored in and then multiplied, so names that differ only in ASCII case
    // hash alike, as TCaselessEqual requires.
    std::size_t hash = 14695981039346656037u;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(Lower(c))) * 1099511628211u;
    return hash;
  }
};
struct TCaselessEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    // Sizes are compared first, then each byte after lowering.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
  }
};

T3DVector SheetOffset(const TPlotParams& params) {
  // SVG y runs down from the sheet's top, so paper y 0, the window's lower edge, lands this many
  // points down, and paper y equal to the window height lands at Margin.Y. The same value serves Z
  // for profiles.
  const double down = PointsPerInch * (params.PaperWindow.Y + params.Margin.Y);
  return {PointsPerInch * params.Margin.X, down, down};
}

}  // namespace

std::string StyleEntityText(std::string_view name, const TSVGColors& colors) {
  std::string value;
  // Comment entries are skipped, the last entry with the name wins, and an unknown name gives an
  // empty string.
  for (const TStyleEntity& entity : StyleEntities)
    if (!entity.Name.empty() && entity.Name == name) ComposeEntity(entity, colors, value);
  return value;
}

TSVGExport::TSVGExport(std::ostream& stream, const TSVGInfo& info, TExportSources& sources, TProgressDisplay& progress)
    : info_(info), sources_(sources), progress_(progress), xml_(stream), transOffset_(SheetOffset(info.PlotParams)) {}

TSVGExport::TSVGExport(TXMLEvents& events, const TSVGInfo& info, TExportSources& sources, TProgressDisplay& progress)
    : info_(info), sources_(sources), progress_(progress), xml_(events), transOffset_(SheetOffset(info.PlotParams)) {}

std::string TSVGExport::MakeLayerNameUnique(std::string_view layerName) {
  std::string id(layerName);
  // Tries "name", then "name-1", "name-2" and so on, until the shared id set accepts one.
  for (int suffix = 1; !layerList_.Insert(id); ++suffix) id = std::string(layerName) + "-" + std::to_string(suffix);
  return id;
}

void TSVGExport::MakeElementIdUnique(std::string& id) {
  if (layerList_.Insert(id)) return;
  // Retries "id_2", "id_3" and so on, each time cutting back to the base length; the id is changed
  // in place.
  const std::size_t length = id.size();
  for (int suffix = 2;; ++suffix) {
    id.resize(length);
    id += '_';
    id += std::to_string(suffix);
    if (layerList_.Insert(id)) return;
  }
}

void TSVGExport::OpenSVGLayer(std::string_view layerName, std::initializer_list<TLayerAttribute> attribs, bool locked) {
  // The attributes are queued before XMLOpenElementBlock writes them on the g element, and the
  // caller must match this call with CloseSVGLayer.
  xml_.PutAttribute("id", MakeLayerNameUnique(layerName));
  if (info_.AddInkscape) xml_.PutAttribute("inkscape:groupmode", "layer");
  // Locking is written only when the editor attributes are on.
  if (info_.AddInkscape && locked) xml_.PutAttribute("sodipodi:insensitive", "true");
  if (info_.AddIllustrator) xml_.PutAttribute("i:layer", "yes");
  for (const TLayerAttribute& attribute : attribs) xml_.PutAttribute(attribute.Name, attribute.Value, attribute.NewLine);
  xml_.XMLOpenElementBlock("g");
}

void TSVGExport::Warning(const std::string& text) {
  // Logged only when a log sink is set, but always shown to the user.
  if (sources_.Log) sources_.Log(text);
  progress_.UI().Warning(text);
}

TGlyphOutlines& TSVGExport::Glyphs() {
  // Created on first use and kept for the rest of the export.
  if (!glyphs_) glyphs_ = std::make_unique<TGlyphOutlines>(sources_.Log);
  return *glyphs_;
}

void TSVGExport::PutStyleAttribute(std::string_view entity) {
  scratch_.clear();
  ((scratch_ += '&') += entity) += ';';
  xml_.PutAttribute("style", scratch_);
}

T2DVector TSVGExport::LegendAt() {
  // One walk over the shots, cached for both the scale bar and the north arrow.
  if (!legendAt_) legendAt_ = LegendCorner(info_, sources_);
  return *legendAt_;
}

const std::vector<TSVGExport::TStationMark>& TSVGExport::StationMarks() {
  // Computed once per export; later calls return the same list.
  if (stationMarksFound_) return stationMarks_;
  const TPlotArray& vectors = sources_.Plot.VectorArray;
  // The names stay in the plot, which does not change during an export.
  std::unordered_set<std::string_view, TCaselessHash, TCaselessEqual> dupeList;
  dupeList.reserve(static_cast<std::size_t>(vectors.Count()));
  WalkSurveyShots(*this, [&](bool start, int fromInx, int toInx, const T3DVector& v1, const T3DVector& v2,
                             const TSurveyID&) {
    // The From station counts only when start is set. A name already seen, in any case, is not
    // marked again, so each name keeps its first index and position.
    if (start && dupeList.insert(vectors[fromInx].Station.View()).second) stationMarks_.push_back({fromInx, Transform(v1)});
    if (dupeList.insert(vectors[toInx].Station.View()).second) stationMarks_.push_back({toInx, Transform(v2)});
  });
  stationMarksFound_ = true;
  return stationMarks_;
}

T2DVector TSVGExport::Transform(const T3DVector& v) const {
  // Inches become points: X is shifted right by the left margin and Y is flipped downward from
  // transOffset_. The paper's vertical is Y in plan and Z in profile.
  return {PointsPerInch * v.X + transOffset_.X,
          transOffset_.Y - PointsPerInch * (info_.PlotParams.Plan ? v.Y : v.Z)};
}

T2DVector TSVGExport::Transform2D(T2DVector v) const {
  return {PointsPerInch * v.X + transOffset_.X, transOffset_.Y - PointsPerInch * v.Y};
}

void TSVGExport::WriteSVGText(std::string_view text, double x, double y) {
  // Coordinates are written with one decimal.
  xml_.PutAttribute("x", x, 1);
  xml_.PutAttribute("y", y, 1);
  xml_.XMLWriteCompleteElementAttrib("text", text);
}

void AppendPair(std::string& out, T2DVector p, int decimals, char separator) {
  // Written as "x,y" with the given number of decimals.
  AppendFixed(out, p.X, decimals);
  out += separator;
  AppendFixed(out, p.Y, decimals);
}

void TSVGExport::WritePolygon(std::initializer_list<T2DVector> points) {
  scratch_.clear();
  for (const T2DVector& p : points) {
    // Points are separated by single spaces, as in "1.000,2.000 3.000,4.000".
    if (!scratch_.empty()) scratch_ += ' ';
    AppendPair(scratch_, p, 3, ',');
  }
  xml_.PutAttribute("points", scratch_);
  xml_.XMLWriteClosedElementAttrib("polygon");
}

void TSVGExport::WriteSVGTriangle(T2DVector p1, T2DVector p2, T2DVector p3) { WritePolygon({p1, p2, p3}); }
void TSVGExport::WriteSVGQuad(T2DVector p1, T2DVector p2, T2DVector p3, T2DVector p4) { WritePolygon({p1, p2, p3, p4}); }

void TSVGExport::WriteHead() {
  // The XML declaration; each queued attribute is taken by the next declaration write.
  xml_.PutAttribute("version", "1.0");
  xml_.PutAttribute("encoding", "iso-8859-1");
  xml_.PutAttribute("standalone", "no");
  xml_.XMLWritePIDeclaration("xml");
  progress_.AdvanceProgress(0, "Instructions");
  xml_.PutAttribute("updated", "no");
  xml_.PutAttribute("merged-content", "no");
  xml_.PutAttribute("adjustable", "no");
  xml_.XMLWritePIDeclaration("walls");
  progress_.AdvanceProgress(0, "Walls Instruct");
  xml_.PutAttribute("inkscape-compatible", "yes");
  xml_.XMLWritePIDeclaration("vandral");
  progress_.AdvanceProgress(0, "Vandral Instruct");
  xml_.XMLWriteComment("Generator: Vandral " + sources_.GeneratorStamp);
  xml_.XMLNewLine();
}

void TSVGExport::WriteDocType() {
  progress_.AdvanceProgress(0, "Doctype");
  xml_.XMLOpenInternalDocType("svg", "PUBLIC", SVGPublicId, SVGSystemId);
  const TSVGColors& colors = sources_.Colors;
  std::string value;
  // Table order is kept, so each comment comes before the entities it heads.
  for (const TStyleEntity& entity : StyleEntities) {
    if (entity.Name.empty()) {
      xml_.XMLWriteComment(entity.Text);
      continue;
    }
    // One value string is reused, and ComposeEntity replaces its contents each time.
    ComposeEntity(entity, colors, value);
    xml_.XMLWriteInternalEntity(entity.Name, value);
  }
  xml_.XMLCloseInternalDocType();
  xml_.XMLNewLine();
}

void TSVGExport::WriteRootElement() {
  // The paper size in whole points; the cast drops any fraction.
  const std::string pw = std::to_string(static_cast<long>(PointsPerInch * info_.PlotParams.PaperSize.X));
  const std::string ph = std::to_string(static_cast<long>(PointsPerInch * info_.PlotParams.PaperSize.Y));
  xml_.PutAttribute("xmlns", SVGNamespace);
  xml_.PutAttribute("xmlns:xlink", XLinkNamespace, true);
  if (info_.AddInkscape) {
    xml_.PutAttribute("xmlns:inkscape", InkscapeNamespace, true);
    xml_.PutAttribute("xmlns:sodipodi", SodipodiNamespace, true);
  }
  if (info_.AddIllustrator) {
    xml_.PutAttribute("xmlns:i", IllustratorNamespace, true);
    xml_.PutAttribute("i:pageBounds", "0 0 " + pw + " -" + ph);
  }
  xml_.PutAttribute("width", pw + "pt", true);
  xml_.PutAttribute("height", ph + "pt");
  // The view box matches the width and height, so one user unit is one point.
  xml_.PutAttribute("viewBox", "0 0 " + pw + " " + ph);
  xml_.PutAttribute("style", "overflow:visible;enable-background:new 0 0 " + pw + " " + ph, true);
  xml_.XMLOpenElementBlock("svg");
  xml_.XMLNewLine();
  // The definitions follow right after the root opens; WriteDocument reserves their ids.
  WriteDefinitions();
  if (info_.AddInkscape) {
    xml_.PutAttribute("inkscape:current-layer", CurrentLayer);
    xml_.XMLWriteClosedElementAttrib("sodipodi:namedview");
  }
  xml_.XMLNewLine();
  // The inner clipping svg opened here is closed in WriteDocument under the same test.
  if (UsesClipFrame(info_)) {
    xml_.XMLWriteComment("Used to clip frame - Not compatible with AI10 - remove if necessary");
    xml_.PutAttribute("width", pw);
    xml_.PutAttribute("height", ph);
    xml_.PutAttribute("overflow", "hidden");
    xml_.XMLOpenElementBlock("svg");
    xml_.XMLNewLine();
  }
}

void TSVGExport::WriteDefinitions() {
  // The Highlight filter merges a flat colour flood under the source graphic, filling its bounding
  // box.
  for (std::string_view line : {"<defs>", "    <filter x=\"0\" y=\"0\" width=\"1\" height=\"1\" id=\"Highlight\">",
                                "      <feFlood flood-color=\"rgb(192,220,192)\" result=\"bg\" />", "      <feMerge>",
                                "        <feMergeNode in=\"bg\"/>", "        <feMergeNode in=\"SourceGraphic\"/>",
                                "      </feMerge>", "    </filter>", "</defs>"})
    xml_.XMLWriteLine(line);
}

void TSVGExport::WriteSymbol() {
  progress_.AdvanceProgress(0, "Symbols");
  // The _m symbol is a 2 × 2 white square path.
  xml_.PutAttribute("id", "_m");
  xml_.XMLOpenElementBlock("symbol");
  xml_.PutAttribute("style", "fill:#FFFFFF;");
  xml_.PutAttribute("d", "M0,0h2v2H0z");
  xml_.XMLWriteClosedElementAttrib("path");
  xml_.XMLCloseElementBlock("symbol");
}

void TSVGExport::WriteDocument() {
  // Reset for each document, so a second WriteDocument starts with no ids taken.
  layerList_.Clear();
  // Room for two ids per vector plus the fixed layers, so large surveys do not rehash the set.
  layerList_.Reserve(2 * static_cast<std::size_t>(sources_.Plot.VectorArray.Count()) + 64);
  // The definitions' ids, so that no station takes them.
  layerList_.Insert("Highlight");
  layerList_.Insert("_m");
  xml_.ResetXMLWriter();
  // Order matters: the doctype declares the entities that the layers' style references use, and
  // the root must be open before the symbol and the layers.
  WriteHead();
  WriteDocType();
  WriteRootElement();
  WriteSymbol();
  for (const TLayerSpec& layer : LayerTree) {
    // Each top layer names its progress step before it is written and adds its share afterwards.
    progress_.AdvanceProgress(0, layer.Step);
    WriteLayer(*this, layer);
    progress_.SetProgress(progress_.Position() + layer.Share);
  }
  xml_.XMLNewLine();
  // The clipping svg closes first, then the root.
  if (UsesClipFrame(info_)) {
    xml_.XMLCloseElementBlock("svg");
    xml_.XMLNewLine();
  }
  xml_.XMLCloseElementBlock("svg");
  xml_.Flush();
}

void WriteSVGToStream(std::ostream& stream, const TSVGInfo& info, TExportSources& sources,
                      TProgressDisplay& progress) {
  // A temporary export object, so its caches and id set last for this one document.
  TSVGExport(stream, info, sources, progress).WriteDocument();
}

void WriteSVGToEvents(TXMLEvents& events, const TSVGInfo& info, TExportSources& sources, TProgressDisplay& progress) {
  TSVGExport(events, info, sources, progress).WriteDocument();
}

void WriteSVGToFile(const std::string& fileName, const TSVGInfo& info, TExportSources& sources, TUserInterface& ui) {
  TProgressDisplay progress(ui);
  progress.DisplayStatus1("Exporting", clLime);
  progress.SetProgress(0);
  // Progress shows Exporting before the write and Done after it; if writing throws, Done is not
  // reached.
  WriteFileSafely(fileName, [&](std::ostream& out) { WriteSVGToStream(out, info, sources, progress); });
  progress.Done("Export Complete", "Written to " + fileName, clLime);
}
