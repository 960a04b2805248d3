/*
 * Fits the cave to the paper and applies the rotation and the full cave-to-paper transform.
 * SetScales gives the base scale and offset, and InitalizeDisplay stores them with the first
 * station's paper position. ConfigureRotation sets the angles and centre that RotateCavePoint3D,
 * and so DoFullTransform, use afterwards.
 */
#include "Projection.h"

#include <cmath>

namespace {

constexpr double Radians = 3.14159265358979323846 / 180;

}  // namespace

TPaperFit SetScales(bool plan, T2DVector paper, const TBoundBox& box) {
  T2DVector min = Vector3Dto2DZ(box.Min.Vector(), plan), max = Vector3Dto2DZ(box.Max.Vector(), plan);
  // A flat box, such as a single station, is widened by half the paper each way.
  if (max.X == min.X) {
    max.X += paper.X / 2;
    min.X -= paper.X / 2;
  }
  if (max.Y == min.Y) {
    max.Y += paper.Y / 2;
    min.Y -= paper.Y / 2;
  }
  T2DVector delta = max - min;
  TPaperFit fit;
  // The relatively larger side limits the scale: paper 10 × 8 and a box 100 × 40 give 80 ≥ 40, so
  // the width limits it and Scale = 0.95 × 10 / 100 = 0.095.
  fit.Scale = paper.Y / paper.X * delta.X >= delta.Y ? 0.95 * paper.X / delta.X : 0.95 * paper.Y / delta.Y;
  // The offset centres the box: here it is (-0.25, -2.1), so X 0 maps to 0.25 inch and X 100 to
  // 9.75 inches.
  fit.Offset = {fit.Scale * min.X - (paper.X - delta.X * fit.Scale) / 2,
                fit.Scale * min.Y - (paper.Y - delta.Y * fit.Scale) / 2};
  return fit;
}

void TProjection::InitalizeDisplay(const TPlotParams& params, const TPlotState& plot, const TBoundBox& fitted) {
  TPaperFit fit = SetScales(params.Plan, params.PaperWindow, fitted);
  BaseScale = fit.Scale;
  BaseOffset = fit.Offset;
  // An empty plot uses the cave origin.
  T3DVector first = plot.VectorArray.Count() > 0 ? plot.VectorArray[0].Location.Vector() : T3DVector{};
  // No rotation is applied, so StationOrigin is the unrotated paper position at Scale 1.
  CaveToPaper(first);
  StationOrigin = Vector3Dto2DZ(first, params.Plan);
}

void TProjection::ConfigureRotation(const T3DVector& center, double yaw, double pitch) {
  yawCos_ = std::cos(yaw * Radians);
  yawSine_ = std::sin(yaw * Radians);
  pitchCos_ = std::cos(pitch * Radians);
  pitchSine_ = std::sin(pitch * Radians);
  rotationCenter_ = center;
}

void TProjection::TransformLRUDS(T3DLRUDVector& lrud, const TPlotParams& params) const {
  for (T3DVector* point : {&lrud.Left, &lrud.Right, &lrud.Up, &lrud.Down}) DoFullTransform(*point, params);
}

T2DVector TProjection::PaperToCave(T2DVector paper, const TPlotParams& params) const {
  // s is feet per paper inch at the current view scale.
  double s = 1 / (BaseScale * params.Scale);
  // The offset controls hold PaperOffset + StationOrigin.
  return paper * s + BaseOffset / BaseScale - params.PaperOffset * s + Vector3Dto2DZ(params.CaveOffset, params.Plan);
}

T2DVector TProjection::CenteringOffset(const TPlotParams& params, const TBoundBox& caveBox) {
  // This replaces the projection's rotation, and later transforms keep it.
  ConfigureRotation(BoxCenter(caveBox), params.YawAngle, params.PitchAngle);
  T3DVector center = ObjectCenter;
  RotateCavePoint3D(center);
  center = center - params.CaveOffset;
  CaveToPaper(center);
  return params.PaperWindow / 2 - Vector3Dto2DZ(center * params.Scale, params.Plan) + StationOrigin;
}
