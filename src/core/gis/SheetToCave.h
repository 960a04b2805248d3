#pragma once
// A plan drawing's points back to the cave: the inverse of the export's
// projection, taken from the drawing's own reference data (its scale, turn,
// frame centre and sheet) and the plot's cave box, about whose centre the
// export turns the survey.

#include "export/QMScaleUnits.h"
#include "repair/QMLibrary.h"
#include "support/Vector.h"

class TSheetToCave {
public:
  // Throws std::runtime_error for a profile, a tilted view or reference data
  // that is not valid. viewBoxWidth: the root's user units across the sheet
  // (0 when it has no viewBox: user units are points).
  TSheetToCave(const TRefData& ref, T3DVector rotationCentre, double viewBoxWidth, const TFootFactors& factors);

  // A point in the root's user units to the plot's east and north, in feet.
  T2DVector operator()(T2DVector user) const;
  // The user units of one point of paper (flattening works to points).
  double UserUnitsPerPoint() const { return userPerPoint_; }

private:
  T2DVector centre_;       // feet, in the turned frame
  T2DVector sheetCentre_;  // points
  T2DVector rotationCentre_;
  double feetPerPoint_ = 0, userPerPoint_ = 1, cos_ = 1, sin_ = 0;
};
