#include "ReplacedSurvey.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "QMResources.h"
#include "UnwarpedLayers.h"
#include "dom/XMLDocLibrary.h"

namespace {

// The layers of the survey that grow with the cave, all replaced by a merge.
constexpr std::string_view ReleasedLayers[] = {"w2d_Markers", "vdr_LRUDs", "vdr_passage", "w2d_Labels"};

// Every id the drawing names outside the layers: in links, "url(#id)", and
// any value "#id" (an editor's connectors and effects name so).
std::unordered_set<std::string> NamedOutside(const TXMLDocument& drawing, const std::vector<TXMLNode>& layers) {
  std::unordered_set<std::string> named;
  const TXMLNode top = drawing.DocumentNode();
  for (TXMLNode node = NextNodeWithin(top, top); node;) {
    if (std::find(layers.begin(), layers.end(), node) != layers.end()) {
      node = NextNodeWithin(node, top, false);
      continue;
    }
    node.VisitAttributes([&](std::string_view name, std::string_view value) {
      if (value.starts_with('#')) named.emplace(value.substr(1));
      ForNamedIds(name, value, [&](std::string_view id) { named.emplace(id); });
    });
    node = NextNodeWithin(node, top);
  }
  return named;
}

}  // namespace

bool ReleaseReplacedSurvey(TXMLDocument& drawing) {
  const TLayerNodes found(drawing, {std::begin(ReleasedLayers), std::end(ReleasedLayers)});
  std::vector<TXMLNode> layers;
  for (std::string_view id : ReleasedLayers)
    if (TXMLNode layer = found.Find(id)) layers.push_back(layer);
  if (layers.empty()) return false;
  const std::unordered_set<std::string> named = NamedOutside(drawing, layers);
  if (!named.empty())
    for (TXMLNode layer : layers)
      for (TXMLNode node = NextNodeWithin(layer, layer); node; node = NextNodeWithin(node, layer))
        if (node.Type() == ntElement && named.count(node.Attribute("id"))) return false;
  bool freed = false;
  for (TXMLNode layer : layers)
    for (TXMLNode child = layer.FirstChild(); child;) {
      const TXMLNode next = child.NextSibling();
      if (!IsLayer(child)) {
        child.Remove();
        freed = true;
      }
      child = next;
    }
  return freed;
}
