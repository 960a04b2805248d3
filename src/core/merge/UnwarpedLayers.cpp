/*
 * Lists the editor layers whose artwork a merge leaves where it is. The document is walked in
 * order and each layer's id is checked against the handled ones. A handled layer is skipped
 * together with everything inside it, sub-layers included. An unhandled layer counts its own
 * non-layer elements, and its sub-layers are judged as separate layers when the outer walk reaches
 * them.
 */
#include "UnwarpedLayers.h"

#include <algorithm>
#include <string_view>

#include "QMMerge.h"
#include "QMMorph.h"
#include "RescuedDrawing.h"
#include "dom/XMLDocLibrary.h"

namespace {

// A layer is handled when its id exactly matches a morphed, adjusted or copied layer, the rescued
// layer, or an entry of warpLayers.
bool IsHandled(const std::string& id, const std::vector<std::string>& warpLayers) {
  auto named = [&](std::string_view layer) { return layer == id; };
  return std::any_of(std::begin(MorphedLayers), std::end(MorphedLayers), named) ||
         std::any_of(std::begin(AdjustedLayers), std::end(AdjustedLayers), named) ||
         IsCopiedLayer(id) || id == RescuedLayerId ||
         std::find(warpLayers.begin(), warpLayers.end(), id) != warpLayers.end();
}

}  // namespace

bool IsLayer(TXMLNode node) {
  return node.Type() == ntElement && node.LocalNameIs("g") &&
         (node.Attribute("inkscape:groupmode") == "layer" || node.Attribute("i:layer") == "yes");
}

std::vector<TUnwarpedLayer> FindUnwarpedLayers(const TXMLDocument& document, const std::vector<std::string>& warpLayers) {
  std::vector<TUnwarpedLayer> layers;
  const TXMLNode top = document.DocumentNode();
  for (TXMLNode node = NextNodeWithin(top, top); node;) {
    if (!IsLayer(node)) {
      node = NextNodeWithin(node, top);
      continue;
    }
    const std::string id = node.Attribute("id");
    if (IsHandled(id, warpLayers)) {
      // The false argument skips the layer's subtree, so layers nested in a handled layer are
      // never listed.
      node = NextNodeWithin(node, top, false);
      continue;
    }
    TUnwarpedLayer layer{id, node.Attribute("inkscape:label"), 0};
    for (TXMLNode inside = NextNodeWithin(node, node); inside;) {
      const bool subLayer = IsLayer(inside);
      // Non-element nodes are not counted. A sub-layer's content is skipped here and counted when
      // the outer walk visits it as a layer of its own.
      layer.Elements += inside.Type() == ntElement && !subLayer;
      inside = NextNodeWithin(inside, node, !subLayer);
    }
    // Layers with no elements of their own are left out.
    if (layer.Elements > 0) layers.push_back(std::move(layer));
    node = NextNodeWithin(node, top);
  }
  return layers;
}
