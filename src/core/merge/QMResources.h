#pragma once
// The definitions that artwork draws with in its own user space: clip paths
// and masks, patterns and gradients in user units, the shapes a text flows
// into and the path it runs along. They lie in defs, away from the layer,
// so a morph of the layer alone leaves them behind: an edge cut in the old
// place, a tile or a line of text that stays. They are moved with the
// element that uses them, each for its own user: one used by several
// elements is copied for each moved user first.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dom/XMLDom.h"
#include "morph/MatrixLibrary.h"

struct TResourceUse {
  TXMLNode User, Resource;
  std::string Attribute;  // the user's attribute that names it
  // Shapes: the resource's coordinates (as its parent places it) to the
  // document's, through the user's. Tiles and gradients: the user's own.
  TX3Matrix Placement;
  T2DVector UserCenter;  // in the document, where a tile's origin moves with its area
  bool Tiled = false;    // a pattern or gradient: moved, never warped
};

class TResources {
public:
  explicit TResources(TXMLDocument& document) : document_(document) {}

  // The element with that id, or none; the index is made at the first call.
  TXMLNode ById(const std::string& id);
  // The uses of every element at or under root, with their placements as
  // they are now; resources that lie inside one of the layers (which move
  // with them anyway) are no uses.
  std::vector<TResourceUse> UsesUnder(TXMLNode root, const std::vector<std::string>& layers);
  // Gives the user a resource of its own when another element uses it too:
  // a copy beside it (a pattern or gradient: a new link to it), named anew.
  void MakeOwn(TResourceUse& use);
  // The transform that places a tile or gradient: its own, or that of the
  // one it links to.
  std::string TileTransform(TXMLNode tile);

private:
  void Index();
  std::string NewId(const std::string& base);

  TXMLDocument& document_;
  std::unordered_map<std::string, TXMLNode> byId_;
  std::unordered_map<std::string, int> users_;  // how many references name each id
  bool indexed_ = false;
};

// Calls back with each id an attribute names: "url(#id)" anywhere in its
// value, or the whole value "#id" of a link.
template <typename Visit>
void ForNamedIds(std::string_view name, std::string_view value, Visit&& visit) {
  if ((name == "xlink:href" || name == "href") && value.starts_with('#')) {
    visit(value.substr(1));
    return;
  }
  for (std::size_t at = value.find("url(#"); at != std::string_view::npos; at = value.find("url(#", at + 1)) {
    const std::size_t start = at + 5, end = value.find(')', start);
    if (end == std::string_view::npos) return;
    visit(value.substr(start, end - start));
  }
}

// The attribute of a tile's or gradient's placement.
std::string_view TileTransformName(TXMLNode tile);
