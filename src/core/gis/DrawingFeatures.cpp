/*
 * Turns an SVG drawing into GIS artwork and labels by walking its element tree from the root svg
 * element. Element recurses only into g, svg, switch and a, skips the Unseen elements with all
 * their content, and carries the current matrix, layer id and label down to each child. Each shape
 * is turned into points in its own units in the shared points buffer, curves flattened there. Emit
 * then maps every point through the matrix, toCave and toOutput and appends one TGisArtwork for
 * each open or closed subpath. Texts become TGisLabel points instead.
 */
#include "DrawingFeatures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "merge/QMMerge.h"
#include "merge/QMMorph.h"
#include "merge/UnwarpedLayers.h"
#include "morph/QMPath.h"
#include "morph/QMTransform.h"

namespace {

// Converted per element into its own units by UserUnitsPerPoint and divided by Stretch, so the
// bound still holds once the transform has scaled the shape.
constexpr double Tolerance = 0.05;  // points: how far a flattened curve may stray
constexpr double Pi = std::numbers::pi;

// Elements whose content is drawn only where something refers to it.
constexpr std::string_view Unseen[] = {"defs", "metadata", "namedview", "clipPath", "mask", "pattern", "symbol",
                                       "marker", "title", "desc", "style", "script", "linearGradient",
                                       "radialGradient", "filter"};

// The angle of the steps that keep an arc of radius r within tolerance of its chords.
double ArcStep(double r, double tolerance) { return r > tolerance ? 2 * std::acos(1 - tolerance / r) : Pi / 2; }

// The largest stretch of the matrix: tolerances in the element's own units.
double Stretch(const TX3Matrix& m) {
  // Stretch is the largest singular value: sqrt(s + sqrt(s² − det²)), with s half the sum of
  // squares. For a scale of 3 by 1: s = 5, det = 3, sqrt(25 − 9) = 4, and sqrt(5 + 4) = 3. The max
  // with 0 keeps rounding from taking a root of a negative.
  const double a = m[0], b = m[3], c = m[1], d = m[4];
  const double s = (a * a + b * b + c * c + d * d) / 2, det = a * d - b * c;
  return std::sqrt(s + std::sqrt(std::max(0.0, s * s - det * det)));
}

// The walk's state: the map written into, the two coordinate conversions, the layer and label of
// the innermost layer group entered, and the subpath being built.
struct TWalk {
  TGisMap& map;
  const TSheetToCave& toCave;
  const std::function<T2DVector(T2DVector)>& toOutput;
  std::string layer, label;
  std::vector<T2DVector> points;  // one subpath at a time, reused

  T2DVector Out(const TX3Matrix& m, T2DVector p) const { return toOutput(toCave(X3MatrixVectorMult(m, p))); }

  // Too few points (under 3 closed, under 2 open) or any point that maps to a non-finite value
  // drops the whole subpath. Every path out clears points, so the next subpath starts empty.
  void Emit(TXMLNode element, const TX3Matrix& m, bool closed) {
    if (points.size() < (closed ? 3u : 2u)) {
      points.clear();
      return;
    }
    TGisArtwork art{layer, label, element.Attribute("id"), element.LocalName(), closed, {}};
    art.Points.reserve(points.size());
    for (T2DVector p : points) {
      const T2DVector out = Out(m, p);
      if (!std::isfinite(out.X) || !std::isfinite(out.Y)) {
        points.clear();
        return;
      }
      art.Points.push_back(out);
    }
    map.Artwork.push_back(std::move(art));
    points.clear();
  }

  // Appends the points for t = 1/steps … 1 but not p0, which the caller already holds as the
  // current point. The step count comes from the larger second difference: for bend 12 and
  // tolerance 0.1, sqrt(0.75·12/0.1) = 9.49, so 10 steps.
  void Cubic(T2DVector p0, T2DVector p1, T2DVector p2, T2DVector p3, double tolerance) {
    const T2DVector d1 = p0 - p1 * 2 + p2, d2 = p1 - p2 * 2 + p3;
    const double bend = std::max(std::hypot(d1.X, d1.Y), std::hypot(d2.X, d2.Y));
    const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / tolerance))), 1, 1000);
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps, u = 1 - t;
      points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
  }

  // An endpoint arc by the SVG formulas (its centre found, radii grown when too small).
  void Arc(T2DVector from, const TSVGPathItem& item, double tolerance) {
    double rx = std::abs(item.Arc.Radius.X), ry = std::abs(item.Arc.Radius.Y);
    const T2DVector to = item.Pos;
    // A zero radius or a zero-length arc becomes a straight line to the endpoint.
    if (rx == 0 || ry == 0 || (from.X == to.X && from.Y == to.Y)) {
      points.push_back(to);
      return;
    }
    const double phi = item.Arc.Rotation * Pi / 180, cp = std::cos(phi), sp = std::sin(phi);
    // The half-difference of the endpoints is rotated into the ellipse's frame, giving x1, y1.
    const T2DVector h = (from - to) * 0.5;
    const double x1 = cp * h.X + sp * h.Y, y1 = -sp * h.X + cp * h.Y;
    // Radii too small to span the endpoints are scaled up until they just fit. For rx = ry = 1
    // from (0,0) to (4,0): x1 = −2 and grow = 4, so both radii become 2. Then num = 0, k = 0, and
    // the centre is the midpoint (2,0).
    const double grow = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (grow > 1) rx *= std::sqrt(grow), ry *= std::sqrt(grow);
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double k = std::sqrt(std::max(0.0, num / (rx * rx * y1 * y1 + ry * ry * x1 * x1)));
    // Equal large-arc and sweep flags pick the other of the two possible centres.
    if (item.Arc.LargeArc == item.Arc.Sweep) k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const T2DVector mid = (from + to) * 0.5, centre{cp * cx1 - sp * cy1 + mid.X, sp * cx1 + cp * cy1 + mid.Y};
    const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    // The angle is forced to the flag's direction, which gives a positive sweep when Sweep is set
    // and a negative one otherwise.
    double sweep = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
    if (item.Arc.Sweep && sweep < 0) sweep += 2 * Pi;
    if (!item.Arc.Sweep && sweep > 0) sweep -= 2 * Pi;
    const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / ArcStep(std::max(rx, ry), tolerance))), 1, 1000);
    for (int i = 1; i <= steps; ++i) {
      const double a = start + sweep * i / steps, ex = rx * std::cos(a), ey = ry * std::sin(a);
      // The last point is the given endpoint itself, so no rounding gap is left before the next
      // segment.
      points.push_back(i == steps ? to : T2DVector{cp * ex - sp * ey + centre.X, sp * ex + cp * ey + centre.Y});
    }
  }

  void Path(TXMLNode element, const TX3Matrix& m) {
    TPathArray path;
    try {
      ExtractPathData(element.Attribute("d"), path);
    } catch (const std::exception&) {
      return;  // what cannot be read is left out, as an editor would not draw it
    }
    MakePathAbsolute(path);
    // The 1e-12 floor keeps a degenerate matrix from dividing by zero.
    const double tolerance = Tolerance * toCave.UserUnitsPerPoint() / std::max(Stretch(m), 1e-12);
    T2DVector current, lastControl;
    char lastTag = 'M';
    for (const TSVGPathItem& item : path) {
      switch (item.Tag) {
        case 'M':
          // Each move ends the subpath built so far as an open line.
          Emit(element, m, false);
          points.push_back(item.Pos);
          break;
        case 'Z':
          if (!points.empty()) Emit(element, m, true);
          points.push_back(item.Pos);  // a subpath may go on from its start
          break;
        case 'C': Cubic(current, item.Control.P1, item.Control.P2, item.Pos, tolerance); break;
        case 'S': {
          // S reflects the previous cubic's second control point about the current point. After
          // anything other than C or S, the current point itself is the first control.
          const T2DVector first = lastTag == 'C' || lastTag == 'S' ? current * 2 - lastControl : current;
          Cubic(current, first, item.Control.P2, item.Pos, tolerance);
          break;
        }
        // A quadratic becomes the equivalent cubic, with controls two thirds of the way from each
        // end towards the quadratic control. T reflects the last Q or T control in the same way
        // that S does.
        case 'Q': case 'T': {
          const T2DVector control = item.Tag == 'Q' ? item.Control.P1
                                    : lastTag == 'Q' || lastTag == 'T' ? current * 2 - lastControl
                                                                       : current;
          Cubic(current, current + (control - current) * (2.0 / 3), item.Pos + (control - item.Pos) * (2.0 / 3), item.Pos,
                tolerance);
          lastControl = control;
          break;
        }
        case 'A': Arc(current, item, tolerance); break;
        default: points.push_back(item.Pos);  // L, H, V
      }
      // Q and T store their own control above. C and S store their second one here, for the next S
      // to reflect.
      if (item.Tag == 'C' || item.Tag == 'S') lastControl = item.Control.P2;
      current = item.Pos;
      lastTag = item.Tag;
    }
    if (points.size() == 1) points.clear();  // a lone move after a close
    // Ends the last subpath as open. Only Z emits closed subpaths.
    Emit(element, m, false);
  }

  void Ellipse(TXMLNode element, const TX3Matrix& m, T2DVector centre, T2DVector radius) {
    // Written as !(x > 0), so that a NaN radius is skipped as well as a zero or negative one.
    if (!(radius.X > 0) || !(radius.Y > 0)) return;
    const double tolerance = Tolerance * toCave.UserUnitsPerPoint() / std::max(Stretch(m), 1e-12);
    // At least 8 points, so a tiny circle still reads as round. The start point is not repeated,
    // because the polygon is closed later.
    const int steps =
        std::clamp(static_cast<int>(std::ceil(2 * Pi / ArcStep(std::max(radius.X, radius.Y), tolerance))), 8, 2000);
    for (int i = 0; i < steps; ++i) {
      const double a = 2 * Pi * i / steps;
      points.push_back(centre + T2DVector{radius.X * std::cos(a), radius.Y * std::sin(a)});
    }
    Emit(element, m, true);
  }

  void PointList(TXMLNode element, const TX3Matrix& m, bool closed) {
    ExtractPointsList(element.Attribute("points"), points);
    Emit(element, m, closed);
  }

  void Text(TXMLNode element, const TX3Matrix& m) {
    // The anchor goes through the same matrix and conversions as the shapes.
    const T2DVector at = Out(m, TextAnchor(element));
    std::string text = element.TextContent();
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    // An all-blank text is already empty here, and find_last_not_of gives npos, whose +1 wraps to
    // 0, so nothing more is erased.
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!text.empty() && std::isfinite(at.X) && std::isfinite(at.Y))
      map.Labels.push_back({std::move(text), layer, element.Attribute("id"), at});
  }

  void Element(TXMLNode element, TX3Matrix m) {
    const std::string name = element.LocalName();
    // Matching is by local name, so prefixed elements are caught too. An unseen element takes its
    // whole subtree with it.
    if (std::find(std::begin(Unseen), std::end(Unseen), name) != std::end(Unseen)) return;
    // m is a copy, so whatever GetTransformMatrix leaves in it reaches only this element and its
    // children.
    if (element.HasAttribute("transform")) {
      try {
        GetTransformMatrix(element.Attribute("transform"), m);
      } catch (const std::exception&) {
        return;  // an element placed by a broken transform is nowhere
      }
    }
    if (name == "path") return Path(element, m);
    if (name == "rect") {
      const double x = NumberAttribute(element, "x"), y = NumberAttribute(element, "y"), w = NumberAttribute(element, "width"),
                   h = NumberAttribute(element, "height");
      // A rect with no positive width or height draws nothing and is skipped.
      if (!(w > 0) || !(h > 0)) return;
      points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
      return Emit(element, m, true);
    }
    if (name == "circle")
      return Ellipse(element, m, {NumberAttribute(element, "cx"), NumberAttribute(element, "cy")}, {NumberAttribute(element, "r"), NumberAttribute(element, "r")});
    if (name == "ellipse")
      return Ellipse(element, m, {NumberAttribute(element, "cx"), NumberAttribute(element, "cy")}, {NumberAttribute(element, "rx"), NumberAttribute(element, "ry")});
    if (name == "line") {
      points = {{NumberAttribute(element, "x1"), NumberAttribute(element, "y1")}, {NumberAttribute(element, "x2"), NumberAttribute(element, "y2")}};
      return Emit(element, m, false);
    }
    if (name == "polyline" || name == "polygon") return PointList(element, m, name == "polygon");
    if (name == "text" || name == "flowRoot") return Text(element, m);
    // Any other element that is not a container is not drawn, and its content is not visited.
    if (name != "g" && name != "svg" && name != "switch" && name != "a") return;
    // Saved and restored so that siblings after a nested layer go back to the outer layer's id and
    // label.
    const std::string outerLayer = layer, outerLabel = label;
    if (IsLayer(element)) {
      if (IsCopiedLayer(element.Attribute("id"))) return;  // the export's own: survey, sheet, legend
      layer = element.Attribute("id");
      label = element.Attribute("inkscape:label");
    }
    for (TXMLNode child = element.FirstChild(); child; child = child.NextSibling())
      if (child.Type() == ntElement) Element(child, m);
    layer = outerLayer;
    label = outerLabel;
  }
};

}  // namespace

double ViewBoxWidth(const TXMLDocument& drawing) {
  const TXMLNode root = XMLFindNodeByType(drawing, ntElement, "svg");
  const std::vector<double> box = root ? GetArgList(root.Attribute("viewBox")) : std::vector<double>{};
  // The third of the viewBox's four numbers, when positive.
  return box.size() == 4 && box[2] > 0 ? box[2] : 0;
}

void AddDrawingFeatures(TGisMap& map, const TXMLDocument& drawing, const TSheetToCave& toCave,
                        const std::function<T2DVector(T2DVector)>& toOutput) {
  // Set before the root is looked for, so the artwork and labels layers are written even for a
  // drawing without an svg root.
  map.HasDrawing = true;
  const TXMLNode root = XMLFindNodeByType(drawing, ntElement, "svg");
  if (!root) return;
  TWalk walk{map, toCave, toOutput, {}, {}, {}};
  walk.Element(root, X3IdentityMatrix);
}
