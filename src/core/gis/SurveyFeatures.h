#pragma once
// The survey's part of a GIS map: the stations, the shots and the plan
// outline of each shot's passage, taken as the export takes them (hidden and
// excluded shots left out), in the plot's coordinates times unitsPerFoot.

#include "GisMap.h"
#include "export/PassageLib.h"
#include "survey/PlotState.h"
#include "survey/QMCaveTree.h"

void AddSurveyFeatures(TGisMap& map, const TPlotState& plot, const TSurveyTree& tree,
                       const TPassageParameters& passage, bool selective, double unitsPerFoot);
