/*
 * Moves the elements a surveyor drew inside layers the merge replaces into a rescued layer.
 * TSurveyElements holds, for each entry of CopiedLayers, the style texts the export writes there.
 * FindDrawn asks it about each direct child of such a layer. RescueDrawing looks up all the layers
 * in one TLayerNodes walk before anything moves, finds or makes the rescued layer, and moves each
 * found element into it with a matrix that keeps it where it was drawn.
 */
#include "RescuedDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "QMMerge.h"
#include "UnwarpedLayers.h"
#include "dom/XMLDocLibrary.h"
#include "export/QMExport.h"
#include "morph/QMTransform.h"
#include "support/NumberText.h"

namespace {

template <typename List>
bool Lists(const List& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// True when any attribute name has a prefix, the text before its first colon, that IsEditorMark
// accepts; "inkscape:label" is one such name.
bool HasEditorMarks(TXMLNode element) {
  bool marked = false;
  element.VisitAttributes([&](std::string_view name, std::string_view) {
    const std::size_t colon = name.find(':');
    marked = marked || (colon != std::string_view::npos && IsEditorMark(name.substr(0, colon)));
  });
  return marked;
}

// The elements drawn right inside a replaced layer.
void FindDrawn(TXMLNode layer, std::string_view replacedId, const TSurveyElements& survey,
               std::vector<TXMLNode>& drawn) {
  // Only direct children are judged, and sub-layers are left in place.
  for (TXMLNode child = layer.FirstChild(); child; child = child.NextSibling())
    if (child.Type() == ntElement && !IsLayer(child) &&
        survey.DrawnBySurveyor(replacedId, child.LocalName(), child.Attribute("style"), HasEditorMarks(child)))
      drawn.push_back(child);
}

// Compares every entry with X3IdentityMatrix within 1e-9, so rounding in the matrix product does
// not add a needless transform.
bool IsIdentity(const TX3Matrix& m) {
  constexpr double Tolerance = 1e-9;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (std::abs(m[i] - X3IdentityMatrix[i]) > Tolerance) return false;
  return true;
}

// Reuses an existing rescued layer. Otherwise it makes one as a sibling placed right after the
// walls layer or, when there is no walls layer, right after fallback.
TXMLNode RescuedLayer(const TLayerNodes& layers, TXMLNode fallback, bool inkscapeMarks, bool illustratorMarks) {
  if (TXMLNode layer = layers.Find(RescuedLayerId)) return layer;
  TXMLNode after = layers.Find("w2d_Walls");
  if (!after) after = fallback;
  TXMLNode layer = after.Parent().AppendElement("g");
  layer.MoveAfter(after);
  layer.SetAttribute("id", RescuedLayerId);
  if (inkscapeMarks) layer.SetAttribute("inkscape:label", RescuedLayerLabel);
  SetNodeAttributes(layer, inkscapeMarks, illustratorMarks);
  return layer;
}

}  // namespace

bool IsEditorMark(std::string_view prefix) { return prefix == "sodipodi" || prefix == "inkscape"; }

// The styles are indexed in step with CopiedLayers, one list per layer. Each non-empty entity is
// kept in up to three spellings: the "&name;" reference, its text in the current colours, and the
// drawing's own declaration when it has one.
TSurveyElements::TSurveyElements(const TSVGColors& colors, const TXMLDocument* drawing) {
  for (const TCopiedLayer& layer : CopiedLayers) {
    std::vector<std::string>& styles = styles_.emplace_back();
    for (std::string_view entity : layer.Styles) {
      if (entity.empty()) continue;
      styles.push_back("&" + std::string(entity) + ";");
      styles.push_back(StyleEntityText(entity, colors));
      if (drawing)
        if (std::string declared = drawing->EntityText(entity); !declared.empty()) styles.push_back(std::move(declared));
    }
  }
}

// Answers from the first entry with that id. An element is the surveyor's when it carries editor
// marks, or when its kind or its exact style string is one the export never writes there.
bool TSurveyElements::DrawnBySurveyor(std::string_view layerId, std::string_view localName, std::string_view style,
                                      bool editorMarks) const {
  for (std::size_t i = 0; i < std::size(CopiedLayers); ++i)
    if (CopiedLayers[i].Id == layerId)
      return editorMarks || !Lists(CopiedLayers[i].Kinds, localName) || !Lists(styles_[i], style);
  return false;
}

int RescueDrawing(TXMLDocument& drawing, const TSVGColors& colors, bool inkscapeMarks, bool illustratorMarks) {
  const TSurveyElements survey(colors, &drawing);
  // The layers found in one walk: the drawing may be large.
  std::vector<std::string_view> ids{RescuedLayerId, "w2d_Walls"};
  for (const TCopiedLayer& copied : CopiedLayers) ids.push_back(copied.Id);
  const TLayerNodes layers(drawing, ids);
  std::vector<TXMLNode> drawn;
  TXMLNode firstTop;  // a top layer of the survey's, where there is no walls layer
  for (const TCopiedLayer& copied : CopiedLayers) {
    const TXMLNode layer = layers.Find(copied.Id);
    if (!layer) continue;
    // The first top-level copied layer (one with no Parent) is the fallback place. Without one,
    // the first drawn element's parent is used.
    if (!firstTop && copied.Parent.empty()) firstTop = layer;
    FindDrawn(layer, copied.Id, survey, drawn);
  }
  // When nothing was drawn, no layer is made.
  if (drawn.empty()) return 0;
  const TXMLNode rescued =
      RescuedLayer(layers, firstTop ? firstTop : drawn.front().Parent(), inkscapeMarks, illustratorMarks);
  // intoRescued maps document coordinates into the rescued layer's coordinates.
  const TX3Matrix intoRescued = InvertX3Matrix(SetupTransformMatrix(rescued));
  for (TXMLNode element : drawn) {
    // Where it was on the sheet: the transforms of the layers it leaves
    // come before its own.
    const TX3Matrix shift = X3MatrixMultiply(intoRescued, SetupTransformMatrix(element.Parent()));
    if (!IsIdentity(shift)) {
      std::string transform = "matrix(";
      // Writes SVG matrix(a b c d e f) from entries 0, 3, 1, 4, 2, 5 of shift, whose first two
      // rows hold a c e and b d f. It is put in front of the element's own transform, so it
      // applies after that transform.
      for (std::size_t i : {0, 3, 1, 4, 2, 5}) transform += FormatShortest(shift[i]) + (i == 5 ? ")" : " ");
      const std::string own = element.Attribute("transform");
      element.SetAttribute("transform", own.empty() ? transform : transform + " " + own);
    }
    element.MoveInto(rescued);
  }
  // The count of elements moved; 0 only when nothing was found.
  return static_cast<int>(drawn.size());
}
