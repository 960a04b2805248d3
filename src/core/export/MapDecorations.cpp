/*
 * Lays out the grid, the scale bar and the north arrow in paper inches and hands each line, cell,
 * triangle and label to procedures the caller supplies. The scale bar and the arrow are offset by
 * a legend corner. TLegendPlacer picks that corner by counting how many drawn shots cross a
 * legend-sized box at each of the window's four corners. SetupScaleBar picks the bar's width and
 * labels, and both the bar drawing and the legend box sizing use them.
 */
#include "MapDecorations.h"

#include <algorithm>
#include <cmath>

#include "ShotWalk.h"

namespace {

constexpr double Radians = 3.14159265358979323846 / 180;
const T2DVector ScaleBarAnchor{0.25, 0.25};
const T2DVector NorthArrowCenter{1.5, 1.5};
constexpr double NorthArrowLength = 1.5;

// Turns p about c by angle degrees, clockwise like the yaw.
T2DVector RotatePoint2D(T2DVector p, T2DVector c, double angle) {
  // Worked example: at 90°, cosine is 0 and sine is 1, so d = (0, 1), a point one unit above the
  // centre, goes to (1, 0), one unit to its right.
  double cosine = std::cos(angle * Radians), sine = std::sin(angle * Radians);
  T2DVector d = p - c;
  return {d.X * cosine + d.Y * sine + c.X, -d.X * sine + d.Y * cosine + c.Y};
}

void DrawScaleBar(T2DVector pos, T2DVector size, int cells, const TDrawScaleProc& drawProc) {
  // Cells alternate filled and open along two rows, offset by one so the rows form a checkerboard.
  // Width 1 in 4 cells gives steps of 0.25 and rows 0.06 tall.
  double step = size.X / cells, h = size.Y / 2;
  T2DVector p1 = pos;
  for (int i = 0; i < cells; ++i) {
    T2DVector p2{p1.X + step, p1.Y + h};
    drawProc("", true, i % 2 == 0, p1, p2);
    drawProc("", true, i % 2 == 1, p1 + T2DVector{0, h}, p2 + T2DVector{0, h});
    p1.X += step;
  }
}

void DisplayScaleBar(const TScaleBarSetup& bar, T2DVector legendAt, const TDrawScaleProc& drawProc) {
  // The first run spans bar.Width in 4 cells, and the second spans another bar.Width in 2 cells,
  // starting where the first ends.
  const T2DVector size{bar.Width, 0.12}, anchor = ScaleBarAnchor + legendAt;
  DrawScaleBar(anchor, size, 4, drawProc);
  DrawScaleBar(anchor + T2DVector{bar.Width, 0}, size, 2, drawProc);
  // Label1 sits just above the 0.12-inch bar near the end of the first run; Label2 sits on the
  // baseline past the end of the second run.
  T2DVector label1 = anchor + T2DVector{0.9 * bar.Width, 0.132};
  T2DVector label2 = anchor + T2DVector{2.1 * bar.Width, 0};
  drawProc(bar.Label1, false, false, label1, label1);
  drawProc(bar.Label2, false, false, label2, label2);
}

// A triangle pair of size s at tip, turned by the angle: A4 the tip, A1 ahead, A2 and A3 behind.
void DrawArrowHead(T2DVector tip, double s, double angle, bool secondFilled, const TDrawNorthProc& drawProc) {
  T2DVector origin;
  auto place = [&](T2DVector a) { return RotatePoint2D(a, origin, angle) + tip; };
  // Points are built about the origin, turned, then moved to the tip, so the turn is about the
  // tip.
  T2DVector a1 = place({0, s}), a2 = place({-s / 2.5, -s / 2.5}), a3 = place({s / 2.5, -s / 2.5}), a4 = place({0, 0});
  // Both triangles share the tip and the forward point and lie one on each side; only the first is
  // always filled.
  drawProc(false, true, a4, a1, a2);
  drawProc(false, secondFilled, a4, a1, a3);
}

}  // namespace

TGridDrawn DrawMajorGrid(const TSVGInfo& info, const TGridProcedure& gridProc) {
  const TPlotParams& params = info.PlotParams;
  // The grid spacing in paper inches at the current scale. The test below also rejects zero,
  // negative and NaN spacings.
  double spacing = info.GridParams.Spacing * params.Scale;
  if (!(spacing > 0)) return TGridDrawn::None;
  const T2DVector window = params.PaperWindow;
  const double majorLines = (window.X + window.Y) / spacing;
  // Too many major lines, or a NaN count, draws nothing rather than millions of lines.
  if (!(majorLines <= MaxGridLines)) return TGridDrawn::None;
  // Every line when there are few enough, else only the major ones.
  const int every = 5 * majorLines <= MaxGridLines ? 1 : 5;
  double minorSpace = spacing / 5;
  // i counts minor steps from the corner, and i % 5 == 0 marks a major line; when stepping by 5,
  // every line drawn is major.
  for (long i = 0; i * minorSpace < window.Y; i += every) gridProc(true, i % 5 == 0, {0, i * minorSpace}, {window.X, i * minorSpace}, params);
  for (long i = 0; i * minorSpace < window.X; i += every) gridProc(false, i % 5 == 0, {i * minorSpace, 0}, {i * minorSpace, window.Y}, params);
  return every == 1 ? TGridDrawn::All : TGridDrawn::MajorOnly;
}

TScaleBarSetup SetupFixedLengthBar(const TSVGInfo& info, const TFootFactors& factors, const TNumberFormatter& format) {
  double us = info.UnitScale;
  // Feet: a one-inch first run, labelled UnitScale at its end and twice that past both runs.
  if (info.Feet) return {1, format(us, 1), format(2 * us, 1) + "Ft"};
  // Metric: a 4 cm first run, labelled 4 × UnitScale and 8 × UnitScale.
  return {40 * factors.Millimeters2Inches, format(4 * us, 1), format(8 * us, 1) + "M"};
}

TScaleBarSetup SetupVariableLengthBar(const TSVGInfo& info, const TFootFactors& factors, const TNumberFormatter& format) {
  double us = info.UnitScale;
  double base = us >= 1 ? 5 : 1;
  // UnitScale rounded up to a multiple of 5, or of 1 when it is below 1: 12 becomes 15 and 0.3
  // becomes 1.
  double f = std::ceil(us / base) * base;
  // The run then spans f in place of UnitScale: UnitScale 12 and f 15 give 1.25 inches, labelled
  // 15 and 30Ft.
  if (info.Feet) return {f / us, format(f, 0), format(2 * f, 0) + "Ft"};
  return {f / us * 2 * factors.Centimeters2Inches, format(2 * f, 0), format(4 * f, 0) + "M"};
}

TScaleBarSetup SetupScaleBar(const TSVGInfo& info, const TFootFactors& factors, const TNumberFormatter& format) {
  return info.ModuloBar ? SetupVariableLengthBar(info, factors, format) : SetupFixedLengthBar(info, factors, format);
}

void DoScaleBar(const TSVGInfo& info, const TFootFactors& factors, const TDrawScaleProc& drawProc,
                const TNumberFormatter& format, T2DVector legendAt) {
  DisplayScaleBar(SetupScaleBar(info, factors, format), legendAt, drawProc);
}

void DoNorthArrow(const TSVGInfo& info, const TDrawNorthProc& drawProc, T2DVector legendAt) {
  double angle = info.PlotParams.YawAngle, length = NorthArrowLength;
  const T2DVector center = NorthArrowCenter + legendAt;
  // The arrow is a vertical line of the given length through the centre, with both ends turned by
  // the yaw about the centre; p2 is the north end.
  T2DVector p1 = RotatePoint2D(center + T2DVector{0, -length / 2}, center, angle);
  T2DVector p2 = RotatePoint2D(center + T2DVector{0, length / 2}, center, angle);
  // A line, so the third point is unused and repeats p2.
  drawProc(true, false, p1, p2, p2);
  // The north end gets a head 1/8 of the length (0.1875 inch) with one half open; the south end
  // gets a smaller head, 1/10 of the length, with both halves filled.
  DrawArrowHead(p2, length / 8, angle, false, drawProc);
  DrawArrowHead(p1, length / 10, angle, true, drawProc);
}

// The legend's box: the north arrow turns within its length round its
// centre; the scale bar's two runs and second label reach 2.1 bars and a
// label's width past its anchor.
TLegendPlacer::TLegendPlacer(const TSVGInfo& info, const TFootFactors& factors) {
  constexpr double LabelWidth = 0.6, Clearance = 0.1;
  // Only the width is needed here, so the labels are formatted to nothing.
  const double bar = SetupScaleBar(info, factors, [](double, int) { return std::string(); }).Width;
  const double arrowReach = NorthArrowCenter.X + NorthArrowLength / 2;
  // With a 1-inch bar the scale bar reaches 0.25 + 2.1 + 0.6 = 2.95 past the corner, beyond the
  // arrow's 1.5 + 0.75 = 2.25, which gives a 3.05 × 2.35 box.
  size_ = {std::max(arrowReach, ScaleBarAnchor.X + 2.1 * bar + LabelWidth) + Clearance, arrowReach + Clearance};
  // A window smaller than the legend keeps it in the lower-left corner.
  T2DVector far = info.PlotParams.PaperWindow - size_;
  if (far.X < 0 || far.Y < 0) far = {0, 0};
  // The corners in order are lower-left, lower-right, upper-left and upper-right.
  at_[0] = {0, 0};
  at_[1] = {far.X, 0};
  at_[2] = {0, far.Y};
  at_[3] = far;
}

namespace {

// Whether the segment crosses the box (clipped against it, Liang-Barsky).
bool Crosses(T2DVector from, T2DVector to, T2DVector low, T2DVector high) {
  // A parametric clip: t runs from 0 to 1 along the segment and each of the four box edges narrows
  // the range.
  double enter = 0, leave = 1;
  const T2DVector d = to - from;
  const double p[] = {-d.X, d.X, -d.Y, d.Y};
  const double q[] = {from.X - low.X, high.X - from.X, from.Y - low.Y, high.Y - from.Y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so lying outside it means no crossing; otherwise
    // this edge sets no limit.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) enter = std::max(enter, t);
    else leave = std::min(leave, t);
    // Entry past exit leaves no part of the segment inside. A segment wholly inside, or a single
    // point inside, returns true.
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void TLegendPlacer::Shot(T2DVector from, T2DVector to) {
  for (int corner = 0; corner < Corners; ++corner)
    crossed_[corner] += Crosses(from, to, at_[corner], at_[corner] + size_);
}

T2DVector TLegendPlacer::Corner() const {
  int best = 0;
  for (int corner = 1; corner < Corners; ++corner)
    if (crossed_[corner] < crossed_[best]) best = corner;
  return at_[best];
}

T2DVector LegendCorner(const TSVGInfo& info, const TDrawingSources& sources) {
  TLegendPlacer legend(info, sources.Factors);
  const auto shot = [&legend](bool, int, int, const T3DVector& v1, const T3DVector& v2, const TSVGInfo&,
                              const TSurveyID&) { legend.Shot({v1.X, v1.Y}, {v2.X, v2.Y}); };
  // One walk over the drawn shots, using the export's projection.
  PlotPassageShots(sources.Projection, sources.Plot, sources.Tree, info, shot);
  return legend.Corner();
}
