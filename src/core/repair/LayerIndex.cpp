#include "LayerIndex.h"

#include <algorithm>
#include <limits>

#include "dom/XMLDocLibrary.h"

namespace {

constexpr std::size_t NoRank = std::numeric_limits<std::size_t>::max();

// "w2d_Vectors" of "w2d_Vectors_1_", or empty when the id has no such suffix.
std::string_view SuffixedBase(std::string_view id) {
  if (id.size() < 4 || id.back() != '_' || id[id.size() - 3] != '_') return {};
  return id.substr(0, id.size() - 3);
}

// Whether node lies inside scope.
bool Within(TXMLNode node, TXMLNode scope) {
  for (TXMLNode up = node.Parent(); up; up = up.Parent())
    if (up == scope) return true;
  return false;
}

}  // namespace

TLayerIndex::TLayerIndex(const TXMLDocument& doc, std::vector<std::string_view> ids)
    : doc_(&doc), ids_(std::move(ids)), listed_(ids_.size()) {
  XMLVisitElements(doc, "g", [&](TXMLNode group) {
    const std::string id = group.Attribute("id");
    TListed* exact = Listed(id);
    TListed* suffixed = Listed(SuffixedBase(id));
    if (!exact && !suffixed) return;
    const std::size_t entry = entries_.size();
    entries_.push_back({group, false});
    if (exact) exact->ById.push_back(entry);
    if (suffixed) suffixed->BySuffixed.push_back(entry);
  });
}

TLayerIndex::TListed* TLayerIndex::Listed(std::string_view id) {
  if (id.empty()) return nullptr;
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  return at == ids_.end() ? nullptr : &listed_[static_cast<std::size_t>(at - ids_.begin())];
}

const TLayerIndex::TListed* TLayerIndex::Listed(std::string_view id) const {
  return const_cast<TLayerIndex*>(this)->Listed(id);
}

TXMLNode TLayerIndex::First(const std::vector<std::size_t>& entries, TXMLNode scope) const {
  // A scope that is no layer of the index is the root element: all of the drawing.
  const bool scoped = scope && std::any_of(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Node == scope; });
  for (std::size_t entry : entries)
    if (!scoped || (!entries_[entry].Added && Within(entries_[entry].Node, scope))) return entries_[entry].Node;
  return {};
}

TXMLNode TLayerIndex::Find(std::string_view id, TXMLNode scope) const {
  if (const TListed* listed = Listed(id)) return First(listed->ById, scope);
  return scope ? XMLFindNode(scope.FirstChild(), "g", "id", id) : XMLFindNode(*doc_, "g", "id", id);
}

TXMLNode TLayerIndex::FindSuffixed(std::string_view layerId, TXMLNode scope) const {
  const TListed* listed = Listed(layerId);
  return listed ? First(listed->BySuffixed, scope) : TXMLNode();
}

void TLayerIndex::InsertInOrder(std::vector<std::size_t>& list, std::size_t entry) const {
  // Added layers after those the walk found, among themselves in the order added.
  const auto rank = [&](std::size_t e) { return entries_[e].Added ? NoRank : e; };
  list.insert(std::upper_bound(list.begin(), list.end(), entry,
                               [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); }),
              entry);
}

void TLayerIndex::Renamed(TXMLNode layer, const std::string& oldId, const std::string& newId) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Node == layer; });
  if (found == entries_.end()) return;
  const std::size_t entry = static_cast<std::size_t>(found - entries_.begin());
  if (TListed* old = Listed(oldId)) std::erase(old->ById, entry);
  if (TListed* old = Listed(SuffixedBase(oldId))) std::erase(old->BySuffixed, entry);
  if (TListed* renamed = Listed(newId)) InsertInOrder(renamed->ById, entry);
  if (TListed* renamed = Listed(SuffixedBase(newId))) InsertInOrder(renamed->BySuffixed, entry);
}

void TLayerIndex::Added(TXMLNode layer, const std::string& id) {
  // A new layer has no place in document order: whole-document searches
  // find it (after the layers that were there), scoped searches do not.
  TListed* listed = Listed(id);
  if (!listed) return;
  listed->ById.push_back(entries_.size());
  entries_.push_back({layer, true});
}
