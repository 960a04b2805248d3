#pragma once
// A drawing's part of a GIS map: every shape of the surveyor's own layers
// (all but those the export writes itself) as lines and polygons, one per
// element and subpath, with the transforms of its groups and layers applied
// and curves flattened to 0.05 pt; every text as a point at its anchor.
// Clones and images are left out: they carry no lines of their own.

#include <functional>

#include "GisMap.h"
#include "SheetToCave.h"
#include "dom/XMLDom.h"

// toOutput: plot feet (east, north) to the output's coordinates.
void AddDrawingFeatures(TGisMap& map, const TXMLDocument& drawing, const TSheetToCave& toCave,
                        const std::function<T2DVector(T2DVector)>& toOutput);

// The width of the root's viewBox, 0 without one.
double ViewBoxWidth(const TXMLDocument& drawing);
