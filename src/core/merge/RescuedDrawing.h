#pragma once
// What a surveyor drew inside a layer that a merge writes anew (the layer
// an editor opened on, a stray click on the grid) is not the survey's: the
// merge moves it into a layer of its own, warped like the walls, and says
// so, instead of replacing it with the survey.

#include <string_view>

#include "dom/XMLDom.h"

constexpr std::string_view RescuedLayerId = "w2d_Rescued";
constexpr std::string_view RescuedLayerLabel = "Rescued drawing";

// Whether an element right inside a layer the merge replaces was drawn
// there by the surveyor (layers inside are kept whole, or replaced whole): of a kind the export
// never writes in that layer, or with an editor's drawing marks (attributes
// of Inkscape's or Sodipodi's, which the export writes on no element there).
bool DrawnBySurveyor(std::string_view layerId, std::string_view localName, bool editorMarks);
// Whether an attribute of that prefix is an editor's drawing mark.
bool IsEditorMark(std::string_view prefix);

// Moves what was drawn in the replaced layers into the rescued layer, made
// after the walls' layer when the drawing has none, where it keeps its
// place on the sheet. Returns the elements moved.
int RescueDrawing(TXMLDocument& drawing, bool inkscapeMarks, bool illustratorMarks);
