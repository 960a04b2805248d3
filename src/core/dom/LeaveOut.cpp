/*
 * Filters libxml2's SAX start and end events for one parser. For each listed layer id, the first
 * "g" element with that id is built. Inside it, every child that the Judge verdict does not keep
 * is dropped with all its content, and nodes are counted and ids hashed along the way. depth_,
 * layerDepth_ and keptDepth_ are the shared state. Start and EndBuilt must see every start and end
 * of that parser in order, and Finish must run before MayHaveHeld is asked.
 */
#include "LeaveOut.h"

#include <algorithm>
#include <functional>

namespace {

std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Ids are kept only as hashes, and two different ids can share one; hence "may have held".
std::uint64_t IdHash(std::string_view id) { return std::hash<std::string_view>{}(id); }

// libxml2 hands a start tag's attributes over as five pointers each: local
// name, prefix, namespace, value and the value's end.
std::string_view AttributeValue(const xmlChar** attributes, int i) {
  // Value and end point into the parser's input, which is not zero-terminated there, so the length
  // comes from their difference.
  const auto* value = reinterpret_cast<const char*>(attributes[5 * i + 3]);
  const auto* end = reinterpret_cast<const char*>(attributes[5 * i + 4]);
  return {value, static_cast<std::size_t>(end - value)};
}

// The value of the unprefixed attribute "id", or none.
const xmlChar** FindId(const xmlChar** attributes, int attributeCount) {
  for (int i = 0; i < attributeCount; ++i)
    if (!attributes[5 * i + 1] && View(attributes[5 * i]) == "id") return attributes + 5 * i;
  return nullptr;
}

}  // namespace

bool TLeaveOut::MayHaveHeld(std::string_view id) const {
  // Needs IdHashes sorted, which Finish does after the parse.
  return std::binary_search(IdHashes.begin(), IdHashes.end(), IdHash(id));
}

TLeavingOut::TLeavingOut(TLeaveOut& out, xmlParserCtxtPtr parser) : out_(out), parser_(parser) {
  // Every result of an earlier parse is cleared and each per-layer list is sized to LayerIds, so
  // one TLeaveOut can serve several parses.
  out_.Layers.assign(out_.LayerIds.size(), TXMLNode());
  out_.Unsure = false;
  out_.Nodes = 0;
  out_.IdHashes.clear();
  out_.NotedIds.assign(out_.LayerIds.size(), {});
  met_.assign(out_.LayerIds.size(), 0);
}

int TLeavingOut::OpensLayer(const xmlChar* name, const xmlChar** attributes, int attributeCount) {
  if (View(name) != "g") return -1;
  const xmlChar** id = FindId(attributes, attributeCount);
  if (!id) return -1;
  const std::string_view value = AttributeValue(id, 0);
  for (std::size_t i = 0; i < out_.LayerIds.size(); ++i)
    if (!met_[i] && out_.LayerIds[i] == value) {
      met_[i] = 1;
      return static_cast<int>(i);
    }
  return -1;
}

std::span<const TLeaveOut::TAttribute> TLeavingOut::ReadAttributes(const xmlChar** attributes, int attributeCount) {
  // attributes_ is reused, so the returned span is valid only until the next call.
  attributes_.clear();
  for (int i = 0; i < attributeCount; ++i)
    attributes_.push_back({View(attributes[5 * i + 1]), View(attributes[5 * i]), AttributeValue(attributes, i)});
  return attributes_;
}

void TLeavingOut::LeaveOutElement(const xmlChar** attributes, int attributeCount, bool noted) {
  ++out_.Nodes;
  const xmlChar** id = FindId(attributes, attributeCount);
  if (!id) {
    if (noted) out_.Unsure = true;  // nothing to confirm it by
    return;
  }
  const std::string_view value = AttributeValue(id, 0);
  // A reference inside an id would be expanded in the tree: unreadable here.
  if (value.find('&') != std::string_view::npos) out_.Unsure = true;
  out_.IdHashes.push_back(IdHash(value));
  // layer_ is set whenever this runs, since it only runs inside a layer's left-out content.
  if (noted) out_.NotedIds[static_cast<std::size_t>(layer_)].emplace_back(value);
}

void TLeavingOut::Start(xmlParserCtxtPtr parser, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
                        int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                        const xmlChar** attributes, startElementNsSAX2Func build) {
  const auto startBuilding = [&] {
    build(parser, name, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted, attributes);
  };
  // Events from other parsers, such as entity texts, are built unfiltered and leave depth_ alone.
  if (parser != parser_) return startBuilding();
  ++depth_;
  const int layer = OpensLayer(name, attributes, attributeCount);
  if (layerDepth_ > 0 && keptDepth_ == 0) {
    // A listed layer inside what is left out: the reader's search would find it there.
    if (layer >= 0) out_.Unsure = true;
    const TLeaveOut::TVerdict verdict =
        out_.Judge(out_.LayerIds[static_cast<std::size_t>(layer_)], View(name), depth_ - layerDepth_,
                   ReadAttributes(attributes, attributeCount));
    // Only a direct child can be kept; a Keep for a deeper element falls through and is left out,
    // because its parent was not built.
    if (verdict == TLeaveOut::TVerdict::Keep && depth_ == layerDepth_ + 1) {
      keptDepth_ = depth_;
      return startBuilding();
    }
    if (verdict == TLeaveOut::TVerdict::Unsure) out_.Unsure = true;
    LeaveOutElement(attributes, attributeCount, verdict == TLeaveOut::TVerdict::LeaveNoted);
    return;
  }
  startBuilding();
  if (layer < 0) return;
  if (layerDepth_ > 0) {
    out_.Unsure = true;  // a listed layer inside a child kept of another
    return;
  }
  // parser->node is the element startBuilding just made; it is recorded as the layer only outside
  // any other layer.
  out_.Layers[static_cast<std::size_t>(layer)] = TXMLNode(parser->node);
  layerDepth_ = depth_;
  layer_ = layer;
}

bool TLeavingOut::EndBuilt(xmlParserCtxtPtr parser) {
  if (parser != parser_) return true;
  // depth is the level of the ending element before the decrement; with a layer at 3, a left-out
  // grandchild at 5 returns false and its end is not passed on.
  const int depth = depth_--;
  if (layerDepth_ > 0 && keptDepth_ == 0 && depth > layerDepth_) return false;
  // A kept child's end clears keptDepth_ before the layer's own end clears layerDepth_, so
  // siblings after the kept child are left out again.
  if (depth == keptDepth_) keptDepth_ = 0;
  if (depth == layerDepth_) layerDepth_ = 0;
  return true;
}

void TLeavingOut::Finish() { std::sort(out_.IdHashes.begin(), out_.IdHashes.end()); }
