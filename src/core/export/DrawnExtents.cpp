/*
 * Computes the cave box that a new or reset view fits onto the sheet, grown by the passage walls,
 * LRUD bars and station labels that are drawn. WallBox runs the passage and LRUD plotters with a
 * default projection and zeroed view params, and gathers every vertex they hand back. WithLabels
 * adds one rectangle per station label, sized for a given paper scale. FittedCaveBox first tries
 * the stations' own fit and keeps it when everything drawn lands inside the printable window.
 * Otherwise it alternates fitting and measuring labels twice, since a label's size in feet depends
 * on the fit's scale.
 */
#include "DrawnExtents.h"

#include "PassageWalks.h"
#include "ShotWalk.h"

namespace {

constexpr double LabelPoints = 6;             // the labels' font size in the export
constexpr double LabelAdvance = 0.6 * LabelPoints;  // a generous width of one character

// Unions the box with a zero-size box at the point, so the box only ever grows.
void Grow(TBoundBox& box, const T3DVector& p) {
  box = Union(box, {{p.X, p.Y, p.Z}, {p.X, p.Y, p.Z}});
}

// The walls and bars as the export builds them, in cave feet: a projection
// that neither turns, scales nor moves.
TBoundBox WallBox(const TPlotState& plot, const TSurveyTree& tree, const TPassageParameters& passage,
                  const TPlotParams& params, TDrawnParts parts) {
  // Starting from the stations' box means the result is never smaller than it, even when no parts
  // are drawn.
  TBoundBox box = plot.CaveBox;
  // A default projection has base scale 1, zero base offset and identity rotation, so with the
  // zeroed params below a point put through its full transform stays in cave feet.
  TProjection identity;
  TSVGInfo info;
  info.PlotParams = params;
  info.PlotParams.YawAngle = info.PlotParams.PitchAngle = 0;
  info.PlotParams.Scale = 1;
  info.PlotParams.PaperOffset = {};
  info.PlotParams.CaveOffset = {};
  if (parts.PassageWalls)
    PlotPassages(
        identity, plot, tree, passage, info,
        [&](const T3DVector& p1, const T3DVector& p2, const T3DVector& p3) {
          // Every vertex of each triangle and quad of the passage model widens the box.
          for (const T3DVector* p : {&p1, &p2, &p3}) Grow(box, *p);
        },
        [&](const T3DVector& p1, const T3DVector& p2, const T3DVector& p3, const T3DVector& p4) {
          for (const T3DVector* p : {&p1, &p2, &p3, &p4}) Grow(box, *p);
        },
        false);
  if (parts.LRUDBars)
    PlotLRUDs(identity, plot, tree, passage, info,
              [&](int, const T3DVector&, const T3DVector&, const T3DLRUDVector& from, const T3DLRUDVector& to,
                  const TPlotParams&) {
                // The four wall points at both the from and the to station widen the box.
                for (const T3DLRUDVector* lrud : {&from, &to})
                  for (const T3DVector* p : {&lrud->Left, &lrud->Right, &lrud->Up, &lrud->Down}) Grow(box, *p);
              });
  return box;
}

// Each label runs right from its station and rises above it on the sheet.
TBoundBox WithLabels(TBoundBox box, const TPlotState& plot, const TSurveyTree& tree, const TPlotParams& params,
                     double feetPerPoint) {
  WalkShots(plot, tree, params.Selective, [&](bool start, int, const TShotSelection& shot, int) {
    for (int vector : {shot.FromInx, shot.ToInx}) {
      if (vector == shot.FromInx && !start) continue;
      const TPlotVector& station = plot.VectorArray[vector];
      const T3DVector at = station.Location.Vector();
      // The width is characters × 3.6 points, turned into feet: a 3-character name is 10.8 points
      // wide and 6 points tall, and each is multiplied by feetPerPoint.
      const double width = static_cast<double>(station.Station.View().size()) * LabelAdvance * feetPerPoint;
      const double height = LabelPoints * feetPerPoint;
      Grow(box, at);
      // The far corner lies to the right in X and up the sheet, which is north (Y) in plan and
      // vertical (Z) in profile.
      Grow(box, {at.X + width, params.Plan ? at.Y + height : at.Y, params.Plan ? at.Z : at.Z + height});
    }
  });
  return box;
}

}  // namespace

TBoundBox FittedCaveBox(const TPlotState& plot, const TSurveyTree& tree, const TPassageParameters& passage,
                        const TPlotParams& params, TDrawnParts parts) {
  const TBoundBox walls = WallBox(plot, tree, passage, params, parts);
  auto fitOf = [&](const TBoundBox& box) { return SetScales(params.Plan, params.PaperWindow, box); };
  auto labelled = [&](const TPaperFit& fit) {  // at scale 1, as the view is reset
    // Feet per point at a fit: one point is 1/PointsPerInch inch, and the fit gives Scale inches
    // per foot.
    return parts.StationLabels ? WithLabels(walls, plot, tree, params, 1 / (PointsPerInch * fit.Scale)) : walls;
  };
  const TPaperFit stations = fitOf(plot.CaveBox);
  const TBoundBox drawn = labelled(stations);
  // The drawn box's corners in paper inches at the stations' fit; the fit is unrotated and its
  // scale positive, so Min and Max stay the lower-left and upper-right corners.
  const T2DVector low = Vector3Dto2DZ(drawn.Min.Vector(), params.Plan) * stations.Scale - stations.Offset;
  const T2DVector high = Vector3Dto2DZ(drawn.Max.Vector(), params.Plan) * stations.Scale - stations.Offset;
  // Everything drawn already fits at the stations' own scale, so the view keeps the stations' box.
  if (low.X >= 0 && low.Y >= 0 && high.X <= params.PaperWindow.X && high.Y <= params.PaperWindow.Y) return plot.CaveBox;
  // Fitting the grown box lowers the scale, which makes labels longer in feet. Labels are measured
  // again at that fit, the box is fitted again, and labels are measured once more, so the result
  // is the walls plus labels sized at the second fit.
  return labelled(fitOf(labelled(fitOf(drawn))));
}
