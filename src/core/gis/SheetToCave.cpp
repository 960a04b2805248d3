/*
 * Turns a plan drawing's points back into cave coordinates with constants fixed once from its
 * reference data. Each point is scaled from user units to paper points and measured from the
 * sheet's centre, flipped in Y, and scaled to feet about the frame centre. It is then turned about
 * the rotation centre by the inverted written yaw.
 */
#include "SheetToCave.h"

#include <cmath>
#include <stdexcept>

#include "export/QMGlobal.h"

namespace {

constexpr double Radians = 3.14159265358979323846 / 180;

}  // namespace

TSheetToCave::TSheetToCave(const TRefData& ref, T3DVector rotationCentre, double viewBoxWidth,
                           const TFootFactors& factors) {
  // The negated tests also reject NaN, so both scale factors below come out finite and non-zero.
  if (!ref.Valid || !(ref.Scale > 0) || !(ref.Paper.X > 0) || !(ref.Paper.Y > 0))
    throw std::runtime_error("it has no valid reference data (the w2d_Ref layer of an exported drawing)");
  if (!ref.Plan) throw std::runtime_error("it is a profile: only a plan drawing maps onto the ground");
  if (ref.ReadPitch != 0) throw std::runtime_error("it is drawn tilted (pitch " + std::to_string(ref.ReadPitch) +
                                                   "): only a plan seen from above maps onto the ground");
  const double toFeet = ref.Units == 'm' ? factors.Meters2Feet : 1;
  centre_ = ref.Center * toFeet;
  sheetCentre_ = ref.Paper * (PointsPerInch / 2);
  rotationCentre_ = {rotationCentre.X, rotationCentre.Y};
  // A scale of N means one paper inch is N ground inches; e.g. N = 1200 at 72 points per inch
  // gives 1200 / 72 / 12 ≈ 1.39 feet per point.
  feetPerPoint_ = ref.Scale / PointsPerInch / 12;
  if (viewBoxWidth > 0) userPerPoint_ = viewBoxWidth / (ref.Paper.X * PointsPerInch);
  // The export turns by the yaw its settings take from the written paper rotation.
  const double yaw = InvertRotation(ref.ReadYaw) * Radians;
  cos_ = std::cos(yaw);
  sin_ = std::sin(yaw);
}

T2DVector TSheetToCave::operator()(T2DVector user) const {
  const T2DVector sheet = user * (1 / userPerPoint_) - sheetCentre_;
  const T2DVector turned = centre_ + T2DVector{sheet.X, -sheet.Y} * feetPerPoint_ - rotationCentre_;
  return rotationCentre_ + T2DVector{turned.X * cos_ - turned.Y * sin_, turned.X * sin_ + turned.Y * cos_};
}
