#pragma once
// The layers of a drawing that a merge neither warps, moves nor replaces:
// layers the surveyor made, and the export's tracing layers drawn on. Their
// artwork stays where it was drawn while the survey moves, so the merge
// says which they are; a layer named to be warped is warped as a shape
// layer.

#include <string>
#include <vector>

#include "dom/XMLDom.h"

// A g that editors show as a layer: inkscape:groupmode="layer" or i:layer="yes".
bool IsLayer(TXMLNode node);

struct TUnwarpedLayer {
  std::string Id, Label;  // the label Inkscape shows (inkscape:label), or empty
  int Elements = 0;       // its elements, those of its own sub-layers not counted
};

// Every layer (a g with inkscape:groupmode="layer" or i:layer="yes") that
// holds elements and lies outside the layers the merge handles and those
// in warpLayers, in document order.
std::vector<TUnwarpedLayer> FindUnwarpedLayers(const TXMLDocument& document, const std::vector<std::string>& warpLayers);
