/*
 * Warps the elements of a drawing layer, and moves the definitions they draw with, along the
 * survey lines. MoveElementsUnder has Gather turn each element into a TJob owning a slice of
 * points_ in document coordinates, maps all points at once, then has WriteBack turn each slice
 * back into the element's own coordinates and attributes. NoteResources runs before the move and
 * MoveResources after it, reusing the same map with placement_ and placed_ set to the user's
 * placement. Clones are noted by NoteClone before any layer moves and corrected by PlaceClones
 * after all have. A few derivatives per element are checked for folds, stretches and shrinks.
 */
#include "QMMorph.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "QMSodiPodi.h"
#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "morph/QMTransform.h"
#include "support/NumberText.h"

namespace {

// Degrees per radian.
constexpr double Degrees = 180 / 3.14159265358979323846;
// How many points of an element are looked at for folds and stretches.
constexpr std::size_t WarpSamples = 4;

// The move of an element placed at one point, measured there (D1) and at
// D1 + (1, 1), all four points in the element's coordinates: the offset and
// the local turn.
struct TPlacement {
  T2DVector Offset;
  double Angle = 0;
};

// The turn is the signed angle from v1 to v2, from atan2(cross, dot); e.g. v1 = (1, 1), v2 = (-1,
// 1) gives cross 2, dot 0, so 90.
TPlacement PlacementOf(T2DVector d1, T2DVector d2, T2DVector e1, T2DVector e2) {
  const T2DVector v1 = d2 - d1, v2 = e2 - e1;
  const double cross = v1.X * v2.Y - v1.Y * v2.X, dot = v1.X * v2.X + v1.Y * v2.Y;
  return {e1 - d1, cross == 0 && dot == 0 ? 90 : std::atan2(cross, dot) * Degrees};
}

// Where the points of a path item are, in the order they are morphed.
template <typename Visit>
void ForItemPoints(TSVGPathItem& item, Visit&& visit) {
  // Gather and WriteBack both walk items through this, so the order here is what ties each morphed
  // point back to its field; everything not listed, arcs included, moves by its end point alone.
  switch (item.Tag) {
    case 'C': visit(item.Control.P1); visit(item.Control.P2); visit(item.Pos); break;
    case 'Q': visit(item.Control.P1); visit(item.Pos); break;
    case 'S': visit(item.Control.P2); visit(item.Pos); break;
    case 'Z': break;
    default: visit(item.Pos); break;
  }
}

// Text appended to an SVG transform list acts on the coordinates first, so the new move works in
// the element's own coordinates, inside what was already there.
void AppendTransform(TXMLNode element, const std::string& text) {
  element.SetAttribute("transform", element.Attribute("transform") + text);
}

// Whether a number written as the morph writes it reads as that value.
bool WrittenAs(double value, double none) { return std::abs(value - none) < 0.5e-5; }

// Only the element's own transform attribute, not its ancestors'.
TX3Matrix OwnTransform(TXMLNode element) {
  TX3Matrix matrix = X3IdentityMatrix;
  GetTransformMatrix(element.Attribute("transform"), matrix);
  return matrix;
}

// Wraps a point as a line item so FindPathCenter can take a set of points as a path.
TSVGPathItem Corner(T2DVector point) {
  TSVGPathItem item;
  item.Tag = 'L';
  item.Pos = point;
  return item;
}

}  // namespace

// A rect with x 10, y 20, width 4, height 6 gives (12, 23); each branch reads its geometry
// attributes directly, with no transform applied.
T2DVector LocalCenter(TXMLNode element, int depth) {
  T2DVector point;
  if (element.LocalNameIs("path")) {
    TPathArray path;
    ExtractPathData(element.Attribute("d"), path);
    MakePathAbsolute(path);
    return FindPathCenter(path);
  }
  if (element.LocalNameIs("rect")) {
    GetNodePosition(element, "x", "y", point);
    return point + T2DVector{NumberAttribute(element, "width") / 2, NumberAttribute(element, "height") / 2};
  }
  if (element.LocalNameIs("circle") || element.LocalNameIs("ellipse")) {
    GetNodePosition(element, "cx", "cy", point);
    return point;
  }
  if (element.LocalNameIs("text")) return TextAnchor(element);
  if (element.LocalNameIs("line")) {
    T2DVector second;
    GetNodePosition(element, "x1", "y1", point);
    GetNodePosition(element, "x2", "y2", second);
    return (point + second) * 0.5;
  }
  if (element.LocalNameIs("polygon") || element.LocalNameIs("polyline")) {
    std::vector<T2DVector> points;
    ExtractPointsList(element.Attribute("points"), points);
    TPathArray box;
    for (T2DVector p : points) box.push_back(Corner(p));
    return FindPathCenter(box);
  }
  // Each child's centre goes through the child's own transform into the group's coordinates; the
  // depth limit stops the recursion, and deeper groups fall through to the origin.
  if ((element.LocalNameIs("g") || element.LocalNameIs("a") || element.LocalNameIs("symbol")) && depth < 8) {
    TPathArray box;
    for (TXMLNode child = element.FirstChild(); child; child = child.NextSibling())
      if (child.Type() == ntElement)
        box.push_back(Corner(X3MatrixVectorMult(OwnTransform(child), LocalCenter(child, depth + 1))));
    return FindPathCenter(box);
  }
  return {};
}

namespace {

// Every number of a list attribute ("10 22.5 30") moved by delta; an
// absent attribute, when asked, as its default 0.
void ShiftNumberList(TXMLNode element, std::string_view name, double delta, bool orZero) {
  // With delta 2, "10 22.5 30" becomes "12.00000 24.50000 32.00000"; with orZero an absent
  // attribute becomes "2.00000". Reading stops at the first number that does not parse.
  std::string text = element.Attribute(name);
  if (text.empty() && orZero) text = "0";
  if (text.empty()) return;
  std::string moved;
  std::size_t position = 0;
  for (double value; GetSVGDouble(text, position, value);) {
    if (!moved.empty()) moved += ' ';
    moved += MorphNumber(value + delta);
  }
  element.SetAttribute(name, moved);
}

}  // namespace

// The rotate is written after the translate, so it acts on the coordinates first, about center in
// the element's coordinates, before the offset is added.
void AppendMove(TXMLNode element, T2DVector offset, double angle, T2DVector center) {
  std::string text;
  if (!WrittenAs(offset.X, 0) || !WrittenAs(offset.Y, 0))
    text += " translate(" + MorphNumber(offset.X) + "," + MorphNumber(offset.Y) + ")";
  if (!WrittenAs(angle, 0))
    text += " rotate(" + MorphNumber(angle) + " " + MorphNumber(center.X) + " " + MorphNumber(center.Y) + ")";
  if (!text.empty()) AppendTransform(element, text);
}

// Walks down the chain of first element children from the text itself; the first node whose x and
// y both parse wins, reading only the first number of each list. A half-read node is reset so no
// mix of two nodes is returned; nothing found gives the origin.
T2DVector TextAnchor(TXMLNode text) {
  T2DVector anchor;
  for (TXMLNode node = text; node; node = node.FirstChild()) {
    while (node && node.Type() != ntElement) node = node.NextSibling();
    if (!node) break;
    std::size_t x = 0, y = 0;
    const std::string xs = node.Attribute("x"), ys = node.Attribute("y");
    if (GetSVGDouble(xs, x, anchor.X) && GetSVGDouble(ys, y, anchor.Y)) return anchor;
    anchor = {};
  }
  return anchor;
}

T2DVector ImageCenter(TXMLNode image) {
  T2DVector corner;
  GetNodePosition(image, "x", "y", corner);
  return corner + T2DVector{NumberAttribute(image, "width") / 2, NumberAttribute(image, "height") / 2};
}

// orZero because an absent x or y means 0 and must be written as the moved value.
void ShiftImage(TXMLNode image, T2DVector offset) {
  ShiftNumberList(image, "x", offset.X, true);
  ShiftNumberList(image, "y", offset.Y, true);
}

// positioned is checked before each shift, so it reflects the attributes as they were read; only
// when neither the text nor any tspan had x or y is the text given them, starting from 0.
void ShiftText(TXMLNode text, T2DVector offset) {
  bool positioned = false;
  auto shift = [&](TXMLNode element, bool orZero) {
    positioned = positioned || element.HasAttribute("x") || element.HasAttribute("y");
    ShiftNumberList(element, "x", offset.X, orZero);
    ShiftNumberList(element, "y", offset.Y, orZero);
  };
  shift(text, false);
  // The positioned descendants of the text: tspans, at any depth.
  for (TXMLNode node = NextNodeWithin(text, text); node; node = NextNodeWithin(node, text))
    if (node.Type() == ntElement && node.LocalNameIs("tspan")) shift(node, false);
  // A text placed by nothing stood at its origin.
  if (!positioned) shift(text, true);
}

std::string MorphNumber(double value) { return FormatFixed(value, 5); }

// Cleared first; reading stops at the first pair that does not parse.
void ExtractPointsList(std::string_view text, std::vector<T2DVector>& points) {
  points.clear();
  std::size_t position = 0;
  for (T2DVector point; GetSVGVector2D(text, position, point);) points.push_back(point);
}

// Every point, the first too, is preceded by a space; the reserve is a guess of 20 characters per
// point.
std::string PointsArrayToString(const std::vector<T2DVector>& points) {
  std::string text;
  text.reserve(points.size() * 20);
  for (const T2DVector& point : points) {
    text += ' ';
    AppendSVGVector(text, point);
  }
  return text;
}

// The matrix is held by rows with the translation at indices 2 and 5, so 0,3,1,4,2,5 gives SVG's
// a,b,c,d,e,f. Only the six written entries are compared with identity.
void AddMatrix(TXMLNode element, const TX3Matrix& m) {
  bool identity = true;
  for (std::size_t i = 0; i < 6; ++i) identity = identity && WrittenAs(m[i], X3IdentityMatrix[i]);
  if (identity) return;
  std::string text = " matrix(";
  for (int i : {0, 3, 1, 4, 2, 5}) {
    if (i != 0) text += ',';
    text += MorphNumber(m[static_cast<std::size_t>(i)]);
  }
  AppendTransform(element, text + ")");
}

// Only local references ("#id") are resolved, through the resources; anything else gives a null
// node.
TXMLNode TMorph::Referenced(TXMLNode use) {
  const std::string href = HrefOf(use);
  return href.starts_with('#') ? resources_.ById(href.substr(1)) : TXMLNode();
}

// While definitions are moved, their user's placement goes in front of the element's own setup so
// the gathered points land in document coordinates.
TX3Matrix TMorph::Placed(TXMLNode element) const {
  return placed_ ? X3MatrixMultiply(placement_, SetupTransformMatrix(element)) : SetupTransformMatrix(element);
}

namespace {

// Where a clone's original is seen through the clone, in the clone's own
// coordinates (inside its transform) and in the document's.
struct TCloneView {
  T2DVector Local, Document;
  TX3Matrix Matrix;  // the clone's coordinates to the document's
};

// Local is the use's x, y plus the original's centre under the original's own transform, or just
// x, y when there is no original; Document is Local through the clone's setup matrix.
TCloneView ViewOf(TXMLNode use, TXMLNode original) {
  TCloneView view;
  T2DVector at;
  GetNodePosition(use, "x", "y", at);
  view.Local = at + (original ? X3MatrixVectorMult(OwnTransform(original), LocalCenter(original)) : T2DVector{});
  view.Matrix = SetupTransformMatrix(use);
  view.Document = X3MatrixVectorMult(view.Matrix, view.Local);
  return view;
}

}  // namespace

// Seen is where the original's centre shows before anything moves, Placed where the warp takes it.
// The turn is measured in the clone's coordinates from Seen, Seen + (1, 1) and their images, all
// pulled back through the inverse matrix.
void TMorph::NoteClone(TXMLNode use, bool rotate) {
  try {
    const TCloneView view = ViewOf(use, Referenced(use));
    TClone clone{use, view.Document, MorphSVGPoint(view.Document)};
    if (rotate) {
      const TX3Matrix inverse = InvertX3Matrix(view.Matrix);
      const T2DVector d2 = view.Document + T2DVector{1, 1};
      clone.Angle = PlacementOf(X3MatrixVectorMult(inverse, view.Document), X3MatrixVectorMult(inverse, d2),
                                X3MatrixVectorMult(inverse, clone.Placed),
                                X3MatrixVectorMult(inverse, MorphSVGPoint(d2)))
                        .Angle;
    }
    report_.NoteMove(use.Attribute("id"), clone.Seen, clone.Placed);
    clones_.push_back(clone);
  } catch (const std::exception& error) {
    throw std::runtime_error(ElementName(use) + ": " + error.what());
  }
}

// Both lists in their order, drawing layers first; the layer lookup is built from these.
std::vector<std::string_view> TMorph::ShapeAndSymbolLayers() {
  std::vector<std::string_view> ids(std::begin(MorphedLayers), std::end(MorphedLayers));
  ids.insert(ids.end(), std::begin(AdjustedLayers), std::end(AdjustedLayers));
  return ids;
}

void TMorph::NoteClones(std::string_view layerId, bool rotate) {
  // Progress of the walk is ignored here.
  IterrateLayerElements(Layer(layerId), "use", [](long, long) {}, [&](TXMLNode use) { NoteClone(use, rotate); });
}

// Must run after every layer has moved. miss is in document units; the inverse of the clone
// matrix's linear part turns it into the clone's coordinates (a clone scaled by 2 with miss (4, 0)
// moves by (2, 0)). clones_ is emptied, so a second call does nothing.
void TMorph::PlaceClones() {
  for (const TClone& clone : clones_) {
    try {
      const TCloneView now = ViewOf(clone.Use, Referenced(clone.Use));
      const T2DVector miss = clone.Placed - now.Document;
      // An original that moved turned with the warp already: what is seen of
      // it only needs to be put in place.
      const bool originalMoved = !Unmoved(now.Document - clone.Seen);
      // A moved original has already taken the turn, so applying clone.Angle again would turn it
      // twice.
      const double angle = originalMoved ? 0 : clone.Angle;
      if (Unmoved(miss) && WrittenAs(angle, 0)) continue;
      TX3Matrix linear = now.Matrix;
      // Only the linear part: an offset is a difference of points and must not be translated.
      linear[2] = linear[5] = 0;
      AppendMove(clone.Use, X3MatrixVectorMult(InvertX3Matrix(linear), miss), angle, now.Local);
      RemoveSodipodi(clone.Use);
      ++report_.Placed["clone"];
    } catch (const std::exception& error) {
      throw std::runtime_error(ElementName(clone.Use) + ": " + error.what());
    }
  }
  clones_.clear();
}

// Each kind appends its points to points_ and the job records its slice; an early return (no d, no
// points, no position) leaves no job, and a clone never makes one.
void TMorph::Gather(TXMLNode element, TKind kind, std::string_view x, std::string_view y) {
  // Fields in declaration order: Element, Kind, Matrix, Inverse, First, Count, Path, X1, Y1.
  TJob job{element, kind, {}, {}, points_.size(), 0, {}, x, y};
  T2DVector first, second;
  try {
    switch (kind) {
      case TKind::Path:
      case TKind::PathEffect: {
        const std::string d = element.Attribute(kind == TKind::Path ? "d" : "inkscape:original-d");
        if (d.empty()) return;
        job.Matrix = Placed(element);
        ExtractPathData(d, job.Path);
        MakePathAbsolute(job.Path);
        // The items themselves are turned into document coordinates, so WriteBack can fill in
        // morphed points and transform the whole path back with Inverse.
        TransformPath(job.Matrix, job.Path);
        for (TSVGPathItem& item : job.Path) ForItemPoints(item, [&](T2DVector& p) { points_.push_back(p); });
        break;
      }
      case TKind::Points: {
        const std::string text = element.Attribute("points");
        if (text.empty()) return;
        job.Matrix = Placed(element);
        std::vector<T2DVector> points;
        ExtractPointsList(text, points);
        for (T2DVector p : points) points_.push_back(X3MatrixVectorMult(job.Matrix, p));
        break;
      }
      case TKind::Text: {
        job.Matrix = Placed(element);
        const T2DVector d1 = X3MatrixVectorMult(job.Matrix, TextAnchor(element));
        // The anchor and a point beside it, so the turn at the anchor can be measured.
        points_.insert(points_.end(), {d1, d1 + T2DVector{1, 1}});
        break;
      }
      case TKind::Clone:  // noted before anything moved
        return;
      case TKind::Image:
        job.Matrix = Placed(element);
        points_.push_back(X3MatrixVectorMult(job.Matrix, ImageCenter(element)));
        break;
      case TKind::Line:
        if (!GetNodePosition(element, "x1", "y1", first) || !GetNodePosition(element, "x2", "y2", second)) return;
        job.Matrix = Placed(element);
        points_.insert(points_.end(), {X3MatrixVectorMult(job.Matrix, first), X3MatrixVectorMult(job.Matrix, second)});
        break;
      case TKind::Simple: {
        if (!GetNodePosition(element, x, y, first)) return;
        job.Matrix = Placed(element);
        // The turn is measured where the element is, not at its origin.
        const T2DVector d1 = X3MatrixVectorMult(job.Matrix, first);
        points_.insert(points_.end(), {d1, d1 + T2DVector{1, 1}});
        break;
      }
    }
    // An exception here or in any step above is rethrown with the element's name in front.
    job.Inverse = InvertX3Matrix(job.Matrix);
  } catch (const std::exception& error) {
    throw std::runtime_error(ElementName(element) + ": " + error.what());
  }
  job.Count = points_.size() - job.First;
  jobs_.push_back(std::move(job));
  // A live path effect draws d from the original path: both move alike.
  if (kind == TKind::Path && element.HasAttribute("inkscape:original-d")) Gather(element, TKind::PathEffect);
}

// A Simple or Text job with Count 2 (position and helper point) owns 1; an empty job owns 0.
std::size_t TMorph::TJob::OwnPoints() const {
  if (Kind == TKind::PathEffect) return 0;  // the same element's d counts
  return Kind == TKind::Simple || Kind == TKind::Text ? std::min<std::size_t>(Count, 1) : Count;
}

// morphed is the job's slice of points_ after the map; original_ holds the same slice from before
// it, at the same indices.
void TMorph::WriteBack(TJob& job, const T2DVector* morphed) {
  TXMLNode element = job.Element;
  auto local = [&](T2DVector p) { return X3MatrixVectorMult(job.Inverse, p); };
  const T2DVector* original = original_.data() + job.First;
  // What did not move is left as it was read, to the character.
  bool moved = false;
  // Any single point moved by at least UnmovedDistance rewrites the whole element.
  for (std::size_t i = 0; i < job.Count && !moved; ++i) moved = !Unmoved(morphed[i] - original[i]);
  if (!moved) return;
  try {
    switch (job.Kind) {
      case TKind::Path:
      case TKind::PathEffect: {
        std::size_t next = 0;
        for (TSVGPathItem& item : job.Path) {
          // next follows the same order as Gather, so each field gets its own morphed point.
          ForItemPoints(item, [&](T2DVector& p) { p = morphed[next++]; });
          // A horizontal or vertical line is one no longer: written whole.
          if (item.Tag == 'H' || item.Tag == 'V') item.Tag = 'L';
        }
        TransformPath(job.Inverse, job.Path);
        element.SetAttribute(job.Kind == TKind::Path ? "d" : "inkscape:original-d", PathArrayToString(job.Path));
        break;
      }
      case TKind::Points: {
        std::vector<T2DVector> points(morphed, morphed + job.Count);
        for (T2DVector& p : points) p = local(p);
        element.SetAttribute("points", PointsArrayToString(points));
        break;
      }
      case TKind::Text: {
        // Moved to where its anchor goes and turned there; its glyphs keep
        // their shape.
        const TPlacement p = PlacementOf(local(original[0]), local(original[1]), local(morphed[0]), local(morphed[1]));
        ShiftText(element, p.Offset);
        AppendMove(element, {}, p.Angle, local(morphed[0]));
        break;
      }
      case TKind::Clone:
        break;
      case TKind::Image:  // moved by its centre: a bitmap cannot bend
        // The difference of the centres, in the image's coordinates.
        ShiftImage(element, local(morphed[0]) - local(original[0]));
        break;
      case TKind::Line:
        SetNodeVector(element, "x1", "y1", local(morphed[0]), 3);
        SetNodeVector(element, "x2", "y2", local(morphed[1]), 3);
        break;
      case TKind::Simple: {
        // The position takes the morphed point; the turn measured between the two gathered points
        // is then applied about it.
        const T2DVector position = local(morphed[0]);
        SetNodeVector(element, job.X1, job.Y1, position, 3);
        const TPlacement p = PlacementOf(local(original[0]), local(original[1]), local(morphed[0]), local(morphed[1]));
        AppendMove(element, {}, p.Angle, position);
        break;
      }
    }
  } catch (const std::exception& error) {
    throw std::runtime_error(ElementName(element) + ": " + error.what());
  }
  RemoveSodipodi(element);
  // Placed by a rule, not warped point by point.
  static constexpr std::pair<TKind, const char*> PlacedKinds[] = {
      {TKind::Text, "text"}, {TKind::Image, "image"}, {TKind::Simple, "shape"}};
  // Counted only in a layer pass; while definitions are moved, their users' placements are counted
  // instead.
  for (const auto& [kind, name] : PlacedKinds)
    if (job.Kind == kind && !placed_) ++report_.Placed[name];
  const std::string id = element.Attribute("id");
  // Only the element's own points are reported, not the helper points.
  for (std::size_t i = 0; i < job.OwnPoints(); ++i) report_.NoteMove(id, original_[job.First + i], morphed[i]);
}

namespace {

struct TPass {
  std::string_view Element;
  TMorph::TKind Kind;
  std::string_view X = {}, Y = {};
};
using K = TMorph::TKind;
// The order here is the order of the passes; a pass is known by its index, so PassNames must
// follow this table. A linearGradient is moved like a line by x1, y1, x2, y2.
constexpr TPass Passes[] = {
    {"path", K::Path},       {"polyline", K::Points},       {"use", K::Clone},
    {"text", K::Text},       {"line", K::Line},             {"linearGradient", K::Line},
    {"polygon", K::Points},  {"rect", K::Simple, "x", "y"}, {"circle", K::Simple, "cx", "cy"},
    {"ellipse", K::Simple, "cx", "cy"},   {"image", K::Image},
};

constexpr std::array<std::string_view, std::size(Passes)> PassNames() {
  std::array<std::string_view, std::size(Passes)> names;
  for (std::size_t pass = 0; pass < std::size(Passes); ++pass) names[pass] = Passes[pass].Element;
  return names;
}

}  // namespace

// A missing layer is reported with 0 elements.
void TMorph::MorphAllLayerElements(std::string_view layerId) {
  progress_.AdvanceProgress(progress_.ProgressDelta(), layerId);
  const TXMLNode layer = Layer(layerId);
  if (!layer) return report_.Layers.push_back({std::string(layerId), 0});
  // What the layer draws with is placed by its users as they are now.
  std::vector<TResourceUse> uses = NoteResources(layer);
  // The elements are moved before the resources; the map is passed down to both.
  const TPointMap warp = [this](std::span<T2DVector> points, std::span<const char> wanted,
                                std::span<TMorphLines::TJacobian> jacobians) {
    // The window paints between slices of a long morph.
    lines_.MorphPoints(points, wanted, jacobians, [this](std::size_t, std::size_t) { progress_.Pump(); });
  };
  const int elements = MoveElementsUnder(layer, false, X3IdentityMatrix, warp, layerId);
  MoveResources(uses, warp);
  report_.Layers.push_back({std::string(layerId), elements});
}

// A plain translation: every derivative is the identity {1, 0, 0, 1}, so no fold or stretch is
// ever reported for it.
void TMorph::MoveResourcesOf(TXMLNode element, T2DVector offset) {
  if (Unmoved(offset)) return;
  std::vector<TResourceUse> uses = NoteResources(element);
  MoveResources(uses, [offset](std::span<T2DVector> points, std::span<const char> wanted,
                                std::span<TMorphLines::TJacobian> jacobians) {
    for (T2DVector& point : points) point = point + offset;
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (wanted[i]) jacobians[i] = {1, 0, 0, 1};
  });
}

std::vector<TResourceUse> TMorph::NoteResources(TXMLNode root) {
  std::vector<TResourceUse> uses = resources_.UsesUnder(root, movedLayers_);
  for (TResourceUse& use : uses) {
    if (!use.Tiled) continue;
    try {
      // UserCenter is in document coordinates, taken before the move.
      use.UserCenter = X3MatrixVectorMult(use.Placement, LocalCenter(use.User));
    } catch (const std::exception& error) {
      throw std::runtime_error(ElementName(use.User) + ": " + error.what());
    }
  }
  return uses;
}

// Each use is made the user's own by MakeOwn before it changes.
void TMorph::MoveResources(std::vector<TResourceUse>& uses, const TPointMap& map) {
  for (TResourceUse& use : uses) {
    try {
      if (use.Tiled) {
        // The tile's origin moves with the area it fills; the tile keeps its shape.
        T2DVector moved[] = {use.UserCenter};
        // A single point, with no derivative asked for.
        map(moved, {}, {});
        const T2DVector offset = moved[0] - use.UserCenter;
        if (Unmoved(offset)) continue;
        resources_.MakeOwn(use);
        TX3Matrix linear = use.Placement;
        linear[2] = linear[5] = 0;
        // The document offset goes into the tile's coordinates through the inverse linear part of
        // the user's placement.
        const T2DVector local = X3MatrixVectorMult(InvertX3Matrix(linear), offset);
        const std::string placed = resources_.TileTransform(use.Resource);
        // The new translate is written in front of any tile transform the resource already has.
        use.Resource.SetAttribute(TileTransformName(use.Resource), "translate(" + MorphNumber(local.X) + "," +
                                                                       MorphNumber(local.Y) + ")" +
                                                                       (placed.empty() ? "" : " " + placed));
        ++report_.Placed["tile"];
      } else {
        resources_.MakeOwn(use);
        // This reuses jobs_, points_ and placement_, which the layer's own pass has already
        // finished with.
        MoveElementsUnder(use.Resource, true, use.Placement, map, use.Resource.Attribute("id"));
        const bool clip = use.Resource.LocalNameIs("clipPath"), mask = use.Resource.LocalNameIs("mask");
        ++report_.Placed[clip ? "clip" : mask ? "mask" : "text frame"];
      }
    } catch (const std::exception& error) {
      throw std::runtime_error(ElementName(use.User) + ": " + ElementName(use.Resource) + ": " + error.what());
    }
  }
}

// Clears the shared state and sets placement_ and placed_ before any Gather, since Placed reads
// them.
int TMorph::MoveElementsUnder(TXMLNode root, bool withRoot, const TX3Matrix& placement, const TPointMap& map,
                              std::string_view layerId) {
  jobs_.clear();
  points_.clear();
  placement_ = placement;
  placed_ = placement != X3IdentityMatrix;
  auto elementProgress = [this](long n, long total) { progress_.HandleElementProgress(n, total); };
  int clones = 0;
  if (withRoot) {
    // A mask placed in user units moves its box; a shape is one of the passes.
    if (root.LocalNameIs("mask") && root.Attribute("maskUnits") == "userSpaceOnUse" && root.HasAttribute("width"))
      Gather(root, TKind::Image);
    for (const TPass& pass : Passes)
      if (root.LocalNameIs(pass.Element) && pass.Kind != TKind::Clone) Gather(root, pass.Kind, pass.X, pass.Y);
  }
  IterrateLayerPasses(root, PassNames(), elementProgress, [&](std::size_t p, TXMLNode element) {
    const TPass& pass = Passes[p];
    // Clones are counted but not gathered; they are placed by PlaceClones.
    if (pass.Kind == TKind::Clone) ++clones;
    else Gather(element, pass.Kind, pass.X, pass.Y);
  });
  // Folds and stretches, found by the warp's derivative at a few points of
  // each element, worked out with the points.
  std::vector<char> probed(points_.size());
  for (const TJob& job : jobs_) {
    const std::size_t own = job.OwnPoints();
    if (job.Kind == TKind::Text || job.Kind == TKind::Image || own == 0) continue;
    const std::size_t samples = std::min(own, WarpSamples);
    for (std::size_t s = 0; s < samples; ++s) probed[job.First + s * own / samples] = 1;
  }
  std::vector<TMorphLines::TJacobian> jacobians(points_.size());
  // The copy is taken before map changes points_ in place.
  original_ = points_;
  map(points_, probed, jacobians);
  for (TJob& job : jobs_) {
    WriteBack(job, points_.data() + job.First);
    progress_.Pump();
  }
  // Once per element: at the first point that shows one.
  for (std::size_t j = 0; j < jobs_.size(); ++j) {
    const TJob& job = jobs_[j];
    for (std::size_t point = job.First; point < job.First + job.OwnPoints(); ++point) {
      if (!probed[point]) continue;
      const auto [a, b, c, d] = jacobians[point];
      const double det = a * d - b * c, sum = a * a + b * b + c * c + d * d;
      const double root = std::sqrt(std::max(sum * sum - 4 * det * det, 0.0));
      const double largest = std::sqrt((sum + root) / 2), smallest = std::sqrt(std::max((sum - root) / 2, 0.0));
      const char* kind = det < 0 ? "fold" : largest > 2 ? "stretch" : smallest < 0.5 ? "shrink" : nullptr;
      if (!kind) continue;
      report_.Warps.push_back({std::string(layerId), ElementName(job.Element), kind, original_[point],
                               det < 0 ? det : largest > 2 ? largest : smallest});
      break;
    }
  }
  // Jobs plus clones; an element Gather skipped is not counted, and a path effect's second job is
  // not counted again.
  int elements = clones;
  for (const TJob& job : jobs_) elements += job.Kind != TKind::PathEffect;
  // Emptied so the next call starts from nothing.
  jobs_.clear();
  points_.clear();
  original_.clear();
  return elements;
}
