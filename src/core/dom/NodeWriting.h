#pragma once
// A subtree written as libxml2's indented writing writes it, for the kinds
// of node a drawing holds: elements with their namespace declarations and
// attributes, text, entity references, comments and processing
// instructions. libxml2 goes through buffers and calls for every piece;
// this appends to one string. A subtree with any other kind of node is
// left to libxml2.

#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A subtree as one walk sees it: how many nodes it holds, and whether
// WriteSubtree writes them all.
struct TSubtreeLook {
  std::size_t Nodes = 0;
  bool Writable = true;
};
TSubtreeLook LookOver(xmlNodePtr top);
// Writes top (not indented itself) and everything in it in UTF-8, as
// libxml2's xmlNodeDumpOutput at this level with indenting on, the
// document's encoding set (characters beyond ASCII stay as they are).
// Hands the text over in pieces of some hundred kilobytes.
void WriteSubtree(xmlNodePtr top, int level, const std::function<void(std::string_view)>& emit);
// The same appended to out, whole.
void AppendSubtree(std::string& out, xmlNodePtr top, int level);
// libxml2 indents the children of an element that has no text child. A
// text's children are never indented: each text-like element (by its name,
// or under xml:space="preserve") in top that has children but no text
// child gets an empty one for the writing (it writes nothing), which turns
// the indenting off for everything inside; taken away again after it.
class TUnindentedTexts {
public:
  explicit TUnindentedTexts(xmlNodePtr top);
  ~TUnindentedTexts();
  TUnindentedTexts(const TUnindentedTexts&) = delete;
  TUnindentedTexts& operator=(const TUnindentedTexts&) = delete;

private:
  std::vector<xmlNodePtr> added_;
};

// A child that turns libxml2's indenting off among its siblings.
inline bool TurnsIndentingOff(xmlNodePtr node) {
  return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_ENTITY_REF_NODE;
}
// How many elements an element lies within (the root element: 0).
inline int ElementDepth(xmlNodePtr element) {
  int depth = 0;
  for (xmlNodePtr up = element->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent) ++depth;
  return depth;
}
// The node after node in document order within top (attributes aside).
inline xmlNodePtr NextInSubtree(xmlNodePtr node, xmlNodePtr top) {
  if (node->type == XML_ELEMENT_NODE && node->children) return node->children;
  while (node != top && !node->next) node = node->parent;
  return node == top ? nullptr : node->next;
}
// An attribute's text (UTF-8) as libxml2 writes it between the quotes.
void AppendAttributeText(std::string& out, std::string_view text);
// The blanks libxml2's indented writing puts before a node at this level.
void AppendIndent(std::string& out, int level);
