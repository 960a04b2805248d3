#pragma once
// The box a new or reset view fits onto the sheet. The stations' box, as
// long as the passage walls, LRUD bars and station labels that are drawn
// stay inside the printable window at its fit; else the box of all of them,
// so that a default drawing keeps all it shows inside its frame.

#include "PassageLib.h"
#include "Projection.h"
#include "QMGlobal.h"
#include "survey/PlotState.h"
#include "survey/QMCaveTree.h"

struct TDrawnParts {
  bool PassageWalls = false, LRUDBars = false, StationLabels = false;
};

// In cave feet and unrotated, as the fit takes the cave box. Labels are text
// of the export's size at the scale of the fit, which the box itself sets,
// so they are measured at the fit of the box without them and once more.
TBoundBox FittedCaveBox(const TPlotState& plot, const TSurveyTree& tree, const TPassageParameters& passage,
                       const TPlotParams& params, TDrawnParts parts);
