/*
 * Moves each element of a layer whole by the morph's displacement at one anchor point. The anchor
 * is found in document coordinates through the element's transform, and the move is written back
 * in the element's own units. AdjustAllLayerElements runs one pass per element kind. Each handler
 * first tries the element's top adjustable group, which moves once and is remembered in
 * groupList_, then falls back to position attributes, path data or a transform. Every displacement
 * goes through Displacement, so the report keeps the largest.
 */
#include "QMAdjust.h"

#include <stdexcept>

#include "QMSodiPodi.h"
#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "morph/QMTransform.h"

namespace {

// The path data of a path, and of the original path a live path effect
// draws it from, moved whole by offset (document units).
void MovePathData(TXMLNode element, const TX3Matrix& matrix, T2DVector offset) {
  // The path goes into document units, is shifted there, and comes back through the inverse, so
  // the offset counts in document units under any transform.
  const TX3Matrix inverse = InvertX3Matrix(matrix);
  for (std::string_view attribute : {"d", "inkscape:original-d"}) {
    const std::string d = element.Attribute(attribute);
    if (d.empty()) continue;
    TPathArray path;
    ExtractPathData(d, path);
    // Relative points are differences that a move must leave unchanged: once the path is absolute,
    // the same offset can go onto every point and control point.
    MakePathAbsolute(path);
    TransformPath(matrix, path);
    for (TSVGPathItem& item : path) {
      item.Pos = item.Pos + offset;
      item.Control.P1 = item.Control.P1 + offset;
      item.Control.P2 = item.Control.P2 + offset;
    }
    TransformPath(inverse, path);
    element.SetAttribute(attribute, PathArrayToString(path));
  }
}

// A move in document units appended to the element's transform, where it
// counts in the element's own units: through the rotations, scales and
// skews of the element and of the layers and groups above it.
void AppendDocumentMove(TXMLNode element, T2DVector move) {
  TX3Matrix linear = SetupTransformMatrix(element);
  // Without its translation the matrix converts displacements only; e.g. under a scale of 2, a
  // 10-unit document move becomes 5 units in the element's frame.
  linear[2] = linear[5] = 0;
  try {
    move = X3MatrixVectorMult(InvertX3Matrix(linear), move);
  } catch (const std::domain_error&) {
    return;  // flattened to nothing: no move shows
  }
  AppendMove(element, move);
}

}  // namespace

bool IsAdjustableGroup(TXMLNode node) {
  const std::string id = node.Attribute("id");
  // Only the first two characters are checked, so any id of "g" and a digit followed by anything
  // passes.
  return id.empty() || (id.size() >= 2 && id[0] == 'g' && id[1] >= '0' && id[1] <= '9');
}

TXMLNode GetTopAdjustableGroup(TXMLNode node) {
  TXMLNode top;
  // The climb stops at the first parent that is not an adjustable element, so the result is null
  // when the direct parent already fails.
  for (TXMLNode parent = node.Parent(); parent && parent.Type() == ntElement && IsAdjustableGroup(parent);
       parent = parent.Parent())
    top = parent;
  return top;
}

T2DVector TAdjust::Displacement(T2DVector point, const std::string& element) {
  const T2DVector moved = morph_.MorphSVGPoint(point);
  report_.NoteMove(element, point, moved);
  return moved - point;
}

bool TAdjust::AdjustParentGroup(TXMLNode element) {
  TXMLNode group = GetTopAdjustableGroup(element);
  if (!group) return false;
  // A group already moved counts as handled, so this element is not moved again on its own.
  if (!groupList_.insert(group.Raw()).second) return true;
  T2DVector anchor;
  // The anchor is x/y, else cx/cy, else the origin, carried into document units by the element's
  // transform.
  if (!GetNodePosition(element, "x", "y", anchor) && !GetNodePosition(element, "cx", "cy", anchor)) anchor = {};
  anchor = X3MatrixVectorMult(SetupTransformMatrix(element), anchor);
  AppendDocumentMove(group, Displacement(anchor, group.Attribute("id")));
  ++report_.GroupsMoved;
  return true;
}

bool TAdjust::AdjustAttributes(TXMLNode element, std::string_view x, std::string_view y, bool whole) {
  T2DVector point;
  if (!GetNodePosition(element, x, y, point)) return false;
  const TX3Matrix matrix = SetupTransformMatrix(element);
  const T2DVector document = X3MatrixVectorMult(matrix, point);
  const T2DVector offset = Displacement(document, element.Attribute("id"));
  // A zero offset still reports the element as handled, so AdjustObject does not fall back to
  // moving its transform.
  if (Unmoved(offset)) return true;
  SetNodeVector(element, x, y, X3MatrixVectorMult(InvertX3Matrix(matrix), document + offset), 5);
  if (whole) morph_.MoveResourcesOf(element, offset);  // a shape moves what it draws with
  return true;
}

void TAdjust::AdjustTransform(TXMLNode element) {
  const T2DVector origin = X3MatrixVectorMult(SetupTransformMatrix(element), {0, 0});
  AppendDocumentMove(element, Displacement(origin, element.Attribute("id")));
}

void TAdjust::AdjustPath(TXMLNode element) {
  if (AdjustParentGroup(element)) return;
  const TX3Matrix matrix = SetupTransformMatrix(element);
  T2DVector center;
  if (GetNodePosition(element, "sodipodi:cx", "sodipodi:cy", center)) {
    // An arc or a star moves by its centre, its drawing with it: every
    // renderer then draws it where Inkscape does.
    const T2DVector document = X3MatrixVectorMult(matrix, center);
    const T2DVector offset = Displacement(document, element.Attribute("id"));
    if (Unmoved(offset)) return;
    SetNodeVector(element, "sodipodi:cx", "sodipodi:cy", X3MatrixVectorMult(InvertX3Matrix(matrix), document + offset), 5);
    MovePathData(element, matrix, offset);
    morph_.MoveResourcesOf(element, offset);
    return;
  }
  // Without a sodipodi centre, the anchor is the path's centre in document units.
  const std::string d = element.Attribute("d");
  if (d.empty()) return;
  TPathArray path;
  ExtractPathData(d, path);
  MakePathAbsolute(path);
  TransformPath(matrix, path);
  const T2DVector offset = Displacement(FindPathCenter(path), element.Attribute("id"));
  if (Unmoved(offset)) return;
  MovePathData(element, matrix, offset);
  morph_.MoveResourcesOf(element, offset);
  RemoveSodipodi(element);
}

void TAdjust::AdjustPlaced(TXMLNode element, T2DVector (*placeOf)(TXMLNode), void (*shift)(TXMLNode, T2DVector)) {
  if (AdjustParentGroup(element)) return;
  const TX3Matrix matrix = SetupTransformMatrix(element);
  const T2DVector place = placeOf(element), document = X3MatrixVectorMult(matrix, place);
  const T2DVector offset = Displacement(document, element.Attribute("id"));
  if (Unmoved(offset)) return;
  // shift receives the change in the element's own units: the moved anchor mapped back, less the
  // old anchor.
  shift(element, X3MatrixVectorMult(InvertX3Matrix(matrix), document + offset) - place);
  morph_.MoveResourcesOf(element, offset);
}

void TAdjust::AdjustObject(TXMLNode element, std::string_view x, std::string_view y) {
  if (!AdjustParentGroup(element) && !AdjustAttributes(element, x, y)) AdjustTransform(element);
}

void TAdjust::AdjustLine(TXMLNode element) {
  if (AdjustParentGroup(element)) return;
  AdjustAttributes(element, "x1", "y1", false);  // a line's ends move apart
  AdjustAttributes(element, "x2", "y2", false);
}

void TAdjust::AdjustAllLayerElements(std::string_view layerId) {
  progress_.AdvanceProgress(progress_.ProgressDelta(), layerId);
  struct TPass {
    std::string_view Element;
    void (*Handler)(TAdjust&, TXMLNode);
  };
  // Each pass covers the whole layer for one kind, in this order, so a group moves by the first
  // element met in pass order, e.g. a text before a path.
  static const TPass Passes[] = {
      {"text", [](TAdjust& a, TXMLNode e) { a.AdjustPlaced(e, TextAnchor, ShiftText); }},
      {"rect", [](TAdjust& a, TXMLNode e) { a.AdjustObject(e, "x", "y"); }},
      {"path", [](TAdjust& a, TXMLNode e) { a.AdjustPath(e); }},
      {"line", [](TAdjust& a, TXMLNode e) { a.AdjustLine(e); }},
      {"use", [](TAdjust&, TXMLNode) {}},  // clones are placed last (TMorph::PlaceClones)
      {"circle", [](TAdjust& a, TXMLNode e) { a.AdjustObject(e, "cx", "cy"); }},
      {"ellipse", [](TAdjust& a, TXMLNode e) { a.AdjustObject(e, "cx", "cy"); }},
      {"image", [](TAdjust& a, TXMLNode e) { a.AdjustPlaced(e, ImageCenter, ShiftImage); }},
  };
  int elements = 0;
  auto elementProgress = [this](long n, long total) { progress_.HandleElementProgress(n, total); };
  const TXMLNode layer = morph_.Layer(layerId);
  for (const TPass& pass : Passes)
    IterrateLayerElements(layer, pass.Element, elementProgress, [&](TXMLNode element) {
      try {
        pass.Handler(*this, element);
      } catch (const std::exception& error) {
        const std::string name = ElementName(element);
        const std::string message = error.what();
        throw std::runtime_error(message.starts_with(name + ": ") ? message : name + ": " + message);
      }
      // An element is counted once its handler returns, including one left in place, and the total
      // goes to the report for this layer.
      ++elements;
    });
  report_.Layers.push_back({std::string(layerId), elements});
}
