#pragma once
// The g elements of a drawing that bear the listed layer ids (or such an id
// suffixed), in document order, so that the layer repairs find a layer
// without walking the whole tree each time (a large drawing has millions of
// nodes and the repairs look up dozens of layers). Built by one walk; told
// of the renames and additions made after it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dom/XMLDom.h"

class TLayerIndex {
public:
  // ids: the layers looked for; ids views that outlive the index.
  TLayerIndex(const TXMLDocument& doc, std::vector<std::string_view> ids);

  // The first g with this id in document order, inside scope when given
  // (a layer: its descendants), anywhere otherwise (or for the root). An id
  // not listed is searched for in the tree.
  TXMLNode Find(std::string_view id, TXMLNode scope = {}) const;
  // The same for an id of the layer id followed by "_", one character, "_".
  TXMLNode FindSuffixed(std::string_view layerId, TXMLNode scope = {}) const;
  // A layer of the index renamed (one it does not hold stays unknown to it).
  void Renamed(TXMLNode layer, const std::string& oldId, const std::string& newId);
  void Added(TXMLNode layer, const std::string& id);

private:
  struct TEntry {
    TXMLNode Node;
    bool Added;  // made after the walk; the others are in document order
  };
  struct TListed {
    std::vector<std::size_t> ById, BySuffixed;  // entries, in document order
  };
  TListed* Listed(std::string_view id);
  const TListed* Listed(std::string_view id) const;
  TXMLNode First(const std::vector<std::size_t>& entries, TXMLNode scope) const;
  void InsertInOrder(std::vector<std::size_t>& list, std::size_t entry) const;

  const TXMLDocument* doc_;
  std::vector<std::string_view> ids_;
  std::vector<TListed> listed_;  // each id's
  std::vector<TEntry> entries_;
};
