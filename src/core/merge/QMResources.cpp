/*
 * Finds the definitions that elements draw with and gives each moved user a copy of its own. Index
 * walks the whole document once, on first need, recording the element for each id and counting how
 * many attribute references name each id; ById, UsesUnder and MakeOwn all rely on it. UsesUnder
 * collects the uses under a root, skips resources that need no moving, and records a placement
 * matrix for each. MakeOwn then splits a shared resource and updates the index and counts, so
 * later NewId calls avoid the ids it made.
 */
#include "QMResources.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "dom/XMLDocLibrary.h"
#include "morph/QMTransform.h"

namespace {

// The attributes through which an element draws with a definition.
constexpr std::string_view UsingAttributes[] = {"clip-path", "mask", "fill", "stroke", "style"};

// Patterns and both gradient kinds count as tiles, which are placed through their transform
// attribute.
bool IsTile(TXMLNode node) {
  return node.LocalNameIs("pattern") || node.LocalNameIs("linearGradient") || node.LocalNameIs("radialGradient");
}

bool InsideLayer(TXMLNode node, const std::vector<std::string>& layers) {
  // Walks the ancestors up to the first non-element (the document node), so a resource nested at
  // any depth in a listed layer counts; only g ancestors' own ids are compared.
  for (TXMLNode up = node.Parent(); up && up.Type() == ntElement; up = up.Parent())
    if (up.LocalNameIs("g") && std::find(layers.begin(), layers.end(), up.Attribute("id")) != layers.end()) return true;
  return false;
}

// A link's attribute as it applies: its own, or that of the one it links to.
std::string LinkedAttribute(TResources& resources, TXMLNode node, std::string_view name) {
  // Follows href links: a gradient B linking "#A" with no value of its own takes A's. It stops
  // after 8 hops so a cycle of links ends, and returns empty when no node in the chain has the
  // attribute, a link is not "#id", or the id is unknown.
  for (int depth = 0; node && depth < 8; ++depth) {
    if (node.HasAttribute(name)) return node.Attribute(name);
    const std::string href = HrefOf(node);
    node = href.starts_with('#') ? resources.ById(href.substr(1)) : TXMLNode();
  }
  return {};
}

}  // namespace

// Patterns place by patternTransform; every other node, gradients included, gets
// gradientTransform.
std::string_view TileTransformName(TXMLNode tile) {
  return tile.LocalNameIs("pattern") ? "patternTransform" : "gradientTransform";
}

void TResources::Index() {
  // Built only once; after that, byId_ learns of new ids only through MakeOwn's own emplaces.
  if (indexed_) return;
  indexed_ = true;
  const TXMLNode top = document_.DocumentNode();
  for (TXMLNode node = NextNodeWithin(top, top); node; node = NextNodeWithin(node, top)) {
    node.VisitAttributes([&](std::string_view name, std::string_view value) {
      // try_emplace keeps the first element with a repeated id, in document order. Every other
      // attribute counts the ids it names, so a style naming the same url twice counts twice.
      if (name == "id") byId_.try_emplace(std::string(value), node);
      else ForNamedIds(name, value, [&](std::string_view id) { ++users_[std::string(id)]; });
    });
  }
}

TXMLNode TResources::ById(const std::string& id) {
  Index();
  const auto found = byId_.find(id);
  return found == byId_.end() ? TXMLNode() : found->second;
}

std::string TResources::TileTransform(TXMLNode tile) { return LinkedAttribute(*this, tile, TileTransformName(tile)); }

std::vector<TResourceUse> TResources::UsesUnder(TXMLNode root, const std::vector<std::string>& layers) {
  std::vector<TResourceUse> uses;  // the index is made at the first reference met
  auto add = [&](TXMLNode user, std::string_view attribute, std::string_view id) {
    const TXMLNode resource = ById(std::string(id));
    // Skipped: unknown ids, an element naming itself, and resources inside the given layers.
    if (!resource || resource == user || InsideLayer(resource, layers)) return;
    const bool tiled = IsTile(resource);
    // Tiles in units of the user's box, and clips and masks in them, move with it already.
    if (tiled && !resource.LocalNameIs("pattern") && LinkedAttribute(*this, resource, "gradientUnits") != "userSpaceOnUse")
      return;
    if (resource.LocalNameIs("clipPath") && resource.Attribute("clipPathUnits") == "objectBoundingBox") return;
    if (resource.LocalNameIs("mask") && resource.Attribute("maskContentUnits") == "objectBoundingBox") return;
    // Filters, markers and symbols are never taken as uses.
    if (resource.LocalNameIs("filter") || resource.LocalNameIs("marker") || resource.LocalNameIs("symbol")) return;
    try {
      // For shapes, the placement maps the resource's coordinates into the document's, through the
      // inverse of its parent's transforms and then the user's. With the user under
      // translate(10,0) and defs untransformed, it is translate(10,0). Tiles keep only the user's
      // matrix. A failure while building a matrix is rethrown with the user's name in front.
      const TX3Matrix user2document = SetupTransformMatrix(user);
      const TX3Matrix placement =
          tiled ? user2document
                : X3MatrixMultiply(user2document, InvertX3Matrix(SetupTransformMatrix(resource.Parent())));
      uses.push_back({user, resource, std::string(attribute), placement, {}, tiled});
    } catch (const std::exception& error) {
      throw std::runtime_error(ElementName(user) + ": " + error.what());
    }
  };
  // NextNodeWithin(node, root) walks root's subtree in document order, root included.
  for (TXMLNode node = root; node; node = NextNodeWithin(node, root)) {
    if (node.Type() != ntElement) continue;
    // A textPath names its path by a link. The attribute is recorded as it is written, xlink:href
    // first, so MakeOwn rewrites the one that is present. "href" is passed so the value is read as
    // "#id".
    if (node.LocalNameIs("textPath")) {
      const char* attribute = node.HasAttribute("xlink:href") ? "xlink:href" : "href";
      ForNamedIds("href", HrefOf(node), [&](std::string_view id) { add(node, attribute, id); });
      continue;
    }
    // A clone draws its original, which is placed with it.
    if (node.LocalNameIs("use")) continue;
    // One attribute may name several ids, such as a style with fill and stroke urls; each becomes
    // a separate use.
    for (std::string_view attribute : UsingAttributes) {
      const std::string value = node.Attribute(attribute);
      if (!value.empty()) ForNamedIds(attribute, value, [&](std::string_view id) { add(node, attribute, id); });
    }
  }
  return uses;
}

// Appends -2, -3 and so on until the id is free in the index: if "grad1-rect3" is taken, the
// result is "grad1-rect3-2".
std::string TResources::NewId(const std::string& base) {
  std::string id = base;
  for (int n = 2; byId_.count(id); ++n) id = base + "-" + std::to_string(n);
  return id;
}

void TResources::MakeOwn(TResourceUse& use) {
  const std::string id = use.Resource.Attribute("id");
  int& users = users_[id];
  // A resource named by at most one reference already belongs to its user and is left alone.
  // Otherwise this user's reference is taken off the shared count.
  if (users <= 1) return;
  --users;
  const std::string userId = use.User.Attribute("id");
  // The new id joins the resource's id with the user's, or with "own" when the user has none:
  // "grad1" used by "rect3" gives "grad1-rect3".
  const std::string ownId = NewId(id + "-" + (userId.empty() ? std::string("own") : userId));
  TXMLNode own;
  if (use.Tiled) {
    // A link of its own to the shared tile, as Inkscape makes them.
    own = use.Resource.InsertElementBefore(use.Resource.LocalName());
    own.SetAttribute("xlink:href", "#" + id);
  } else {
    // A shape is copied whole at the end of the resource's parent, so the copy has the same parent
    // transform the placement was computed from. Inner ids are renamed after the copy's id so that
    // they stay unique, and they are indexed.
    own = use.Resource.Parent().AppendCopyOf(use.Resource);
    for (TXMLNode node = NextNodeWithin(own, own); node; node = NextNodeWithin(node, own)) {
      if (node.Type() != ntElement || !node.HasAttribute("id")) continue;
      const std::string inner = NewId(node.Attribute("id") + "-" + ownId);
      node.SetAttribute("id", inner);
      byId_.emplace(inner, node);
    }
  }
  own.SetAttribute("id", ownId);
  byId_.emplace(ownId, own);
  users_[ownId] = 1;
  // The user names its own.
  std::string value = use.User.Attribute(use.Attribute);
  if (use.Attribute == "xlink:href" || use.Attribute == "href") {
    // A link's whole value is replaced. Other attributes have each url(#id) of the old id
    // rewritten, and any other urls in the same value are kept. The search resumes past the
    // inserted text so that it is never matched again.
    value = "#" + ownId;
  } else {
    const std::string from = "url(#" + id + ")", to = "url(#" + ownId + ")";
    for (std::size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
      value.replace(at, from.size(), to);
  }
  use.User.SetAttribute(use.Attribute, value);
  // The use now points at the copy, so later moves act on it and not on the shared original.
  use.Resource = own;
}
