#include "RescuedDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "UnwarpedLayers.h"
#include "dom/XMLDocLibrary.h"
#include "morph/QMTransform.h"
#include "support/NumberText.h"

namespace {

// The kinds of element the export writes in each layer a merge replaces.
struct TWrittenKinds {
  std::string_view Layer;
  std::array<std::string_view, 3> Kinds;
};
constexpr TWrittenKinds WrittenKinds[] = {
    {"w2d_Background", {"path"}}, {"w2d_Ref", {"text"}},         {"vdr_Features", {"path", "text", "use"}},
    {"vdr_passage", {"polygon"}}, {"vdr_LRUDs", {"path"}},       {"w2d_Vectors", {"path", "line"}},
    {"w2d_Markers", {"use"}},     {"w2d_Labels", {"text"}},      {"w2d_Grid", {"path"}},
    {"Scalebar", {"polygon", "text"}}, {"NorthArrow", {"path", "polygon"}}, {"w2d_Frame", {"path"}},
};

bool HasEditorMarks(TXMLNode element) {
  bool marked = false;
  element.VisitAttributes([&](std::string_view name, std::string_view) {
    const std::size_t colon = name.find(':');
    marked = marked || (colon != std::string_view::npos && IsEditorMark(name.substr(0, colon)));
  });
  return marked;
}

// The elements drawn right inside a replaced layer.
void FindDrawn(TXMLNode layer, std::string_view replacedId, std::vector<TXMLNode>& drawn) {
  for (TXMLNode child = layer.FirstChild(); child; child = child.NextSibling())
    if (child.Type() == ntElement && !IsLayer(child) && DrawnBySurveyor(replacedId, child.LocalName(), HasEditorMarks(child)))
      drawn.push_back(child);
}

bool IsIdentity(const TX3Matrix& m) {
  constexpr double Tolerance = 1e-9;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (std::abs(m[i] - X3IdentityMatrix[i]) > Tolerance) return false;
  return true;
}

TXMLNode RescuedLayer(const TLayerNodes& layers, TXMLNode firstReplaced, bool inkscapeMarks, bool illustratorMarks) {
  if (TXMLNode layer = layers.Find(RescuedLayerId)) return layer;
  TXMLNode after = layers.Find("w2d_Walls");
  if (!after) after = firstReplaced;
  TXMLNode layer = after.Parent().AppendElement("g");
  layer.MoveAfter(after);
  layer.SetAttribute("id", RescuedLayerId);
  if (inkscapeMarks) layer.SetAttribute("inkscape:label", RescuedLayerLabel);
  SetNodeAttributes(layer, inkscapeMarks, illustratorMarks);
  return layer;
}

}  // namespace

bool IsEditorMark(std::string_view prefix) { return prefix == "sodipodi" || prefix == "inkscape"; }

bool DrawnBySurveyor(std::string_view layerId, std::string_view localName, bool editorMarks) {
  if (editorMarks) return true;
  const auto written = std::find_if(std::begin(WrittenKinds), std::end(WrittenKinds),
                                    [&](const TWrittenKinds& kinds) { return kinds.Layer == layerId; });
  return written != std::end(WrittenKinds) &&
         std::find(written->Kinds.begin(), written->Kinds.end(), localName) == written->Kinds.end();
}

int RescueDrawing(TXMLDocument& drawing, bool inkscapeMarks, bool illustratorMarks) {
  // The layers found in one walk: the drawing may be large.
  std::vector<std::string_view> ids{RescuedLayerId, "w2d_Walls"};
  for (const TWrittenKinds& kinds : WrittenKinds) ids.push_back(kinds.Layer);
  const TLayerNodes layers(drawing, ids);
  std::vector<TXMLNode> drawn;
  TXMLNode firstReplaced;
  for (const TWrittenKinds& kinds : WrittenKinds) {
    const TXMLNode layer = layers.Find(kinds.Layer);
    if (!layer) continue;
    if (!firstReplaced) firstReplaced = layer;
    FindDrawn(layer, kinds.Layer, drawn);
  }
  if (drawn.empty()) return 0;
  const TXMLNode rescued = RescuedLayer(layers, firstReplaced, inkscapeMarks, illustratorMarks);
  const TX3Matrix intoRescued = InvertX3Matrix(SetupTransformMatrix(rescued));
  for (TXMLNode element : drawn) {
    // Where it was on the sheet: the transforms of the layers it leaves
    // come before its own.
    const TX3Matrix shift = X3MatrixMultiply(intoRescued, SetupTransformMatrix(element.Parent()));
    if (!IsIdentity(shift)) {
      std::string transform = "matrix(";
      for (int i : {0, 3, 1, 4, 2, 5}) transform += FormatShortest(shift[static_cast<std::size_t>(i)]) + (i == 5 ? ")" : " ");
      const std::string own = element.Attribute("transform");
      element.SetAttribute("transform", own.empty() ? transform : transform + " " + own);
    }
    element.MoveInto(rescued);
  }
  return static_cast<int>(drawn.size());
}
