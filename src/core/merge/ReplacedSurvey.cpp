#include "ReplacedSurvey.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "QMResources.h"
#include "UnwarpedLayers.h"
#include "dom/XMLDocLibrary.h"
#include "repair/QMNormalize.h"

namespace {

// The layers that grow with the cave (and the sheet), all replaced by a merge.
constexpr std::string_view ReleasedLayers[] = {"w2d_Markers", "vdr_LRUDs", "vdr_passage", "w2d_Labels", "w2d_Grid"};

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

// Whether node lies in what is freed of layer: in one of its children that is no layer.
bool FreedWith(TXMLNode node, TXMLNode layer) {
  for (TXMLNode up = node; up && up.Parent(); up = up.Parent())
    if (up.Parent() == layer) return !IsLayer(up);
  return false;
}

}  // namespace

TRelease ReleaseReplacedSurvey(TXMLDocument& drawing, const TLeaveOut* leftOut) {
  if (leftOut && leftOut->Unsure) return TRelease::ReadAgain;
  const TLayerNodes found(drawing, {std::begin(ReleasedLayers), std::end(ReleasedLayers)});
  std::vector<TXMLNode> layers;
  for (std::size_t i = 0; i < std::size(ReleasedLayers); ++i) {
    const TXMLNode layer = found.Find(ReleasedLayers[i]);
    // The read left out the content of another than the search finds (one renamed since).
    if (leftOut && leftOut->Layers[i] && leftOut->Layers[i] != layer) return TRelease::ReadAgain;
    if (layer) layers.push_back(layer);
  }
  // One inside what another frees goes with it.
  std::erase_if(layers, [&](TXMLNode layer) {
    return std::any_of(layers.begin(), layers.end(), [&](TXMLNode other) { return FreedWith(layer, other); });
  });
  if (layers.empty()) return TRelease::Kept;
  const bool leftOutAny = leftOut && leftOut->Nodes > 0;
  const std::unordered_set<std::string> named = NamedOutside(drawing, layers);
  if (leftOut)
    for (const std::string& id : named)
      if (leftOut->MayHaveHeld(id)) return TRelease::ReadAgain;
  if (!named.empty())
    for (TXMLNode layer : layers)
      for (TXMLNode node = NextNodeWithin(layer, layer); node; node = NextNodeWithin(node, layer))
        if (node.Type() == ntElement && named.count(node.Attribute("id")))
          return leftOutAny ? TRelease::ReadAgain : TRelease::Kept;
  bool freed = leftOutAny;
  for (TXMLNode layer : layers)
    for (TXMLNode child = layer.FirstChild(); child;) {
      const TXMLNode next = child.NextSibling();
      if (!IsLayer(child)) {
        child.Remove();
        freed = true;
      }
      child = next;
    }
  return freed ? TRelease::Freed : TRelease::Kept;
}

TLeaveOut ReplacedSurveyToLeaveOut(const std::vector<std::string>& searchedIds, const TSurveyElements& survey) {
  TLeaveOut leaveOut;
  leaveOut.LayerIds.assign(std::begin(ReleasedLayers), std::end(ReleasedLayers));
  leaveOut.Judge = [&searchedIds, &survey](std::string_view layerId, std::string_view localName, int depth,
                                           std::span<const TLeaveOut::TAttribute> attributes) {
    using TVerdict = TLeaveOut::TVerdict;
    std::string_view id, groupMode, illustratorLayer, style;
    bool editorMarks = false;
    for (const TLeaveOut::TAttribute& attribute : attributes) {
      if (attribute.Prefix.empty() && attribute.Name == "id") id = attribute.Value;
      if (attribute.Prefix == "inkscape" && attribute.Name == "groupmode") groupMode = attribute.Value;
      if (attribute.Prefix == "i" && attribute.Name == "layer") illustratorLayer = attribute.Value;
      if (attribute.Prefix.empty() && attribute.Name == "style") style = attribute.Value;
      editorMarks = editorMarks || IsEditorMark(attribute.Prefix);
    }
    // What the surveyor drew right inside the layer the merge rescues, from
    // the drawing read whole.
    const bool isLayer = localName == "g" && (groupMode == "layer" || illustratorLayer == "yes");
    if (!isLayer && depth == 1 && survey.DrawnBySurveyor(layerId, localName, style, editorMarks)) return TVerdict::Unsure;
    if (localName != "g") return TVerdict::Leave;
    // As IsLayer tells, where no reference hides the value.
    if (groupMode.find('&') != std::string_view::npos || illustratorLayer.find('&') != std::string_view::npos)
      return TVerdict::Unsure;
    // Layers are searched for by id, renamed ones ("w2d_Markers_1_") too.
    for (const TRepairLayer& layer : RepairLayers())
      if (id.starts_with(layer.Id)) return TVerdict::Unsure;
    if (std::find(searchedIds.begin(), searchedIds.end(), id) != searchedIds.end()) return TVerdict::Unsure;
    // A layer inside (a station's label) goes when the merge puts the
    // survey's own of that id in its place, as only the export tells: noted;
    // kept where a reference hides the id. One deeper down, inside a layer
    // the merge replaces, the merge would keep.
    if (groupMode == "layer" || illustratorLayer == "yes") {
      if (depth > 1) return TVerdict::Unsure;
      return id.find('&') == std::string_view::npos ? TVerdict::LeaveNoted : TVerdict::Keep;
    }
    return TVerdict::Leave;
  };
  return leaveOut;
}
