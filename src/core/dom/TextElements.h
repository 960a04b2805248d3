#pragma once
// The elements whose characters are what a reader sees, whitespace between
// their child elements included: an editor lays a label out from them, so
// neither the parse nor the writing may add or drop a character inside.

#include <libxml/tree.h>

#include <string_view>

#include "RawNames.h"

constexpr std::string_view TextElements[] = {"text", "tspan", "textPath", "flowRoot", "flowPara",
                                             "flowDiv", "flowSpan", "title", "desc"};

inline bool IsTextElementByName(xmlNodePtr node) {
  if (node->type != XML_ELEMENT_NODE) return false;
  for (std::string_view name : TextElements)
    if (Equal(node->name, name)) return true;
  return false;
}

// The element's own xml:space: 1 "preserve", 0 "default", -1 none.
inline int OwnSpace(xmlNodePtr node) {
  for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
    if (attr->ns && Equal(attr->name, "space") && xmlStrEqual(attr->ns->href, XML_XML_NAMESPACE)) {
      xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
      const int space = Equal(value, "preserve") ? 1 : Equal(value, "default") ? 0 : -1;
      xmlFree(value);
      return space;
    }
  return -1;
}

// Whether the element lies under xml:space="preserve": the nearest
// xml:space of the element and its ancestors says.
inline bool Preserved(xmlNodePtr node) {
  for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
    if (const int space = OwnSpace(node); space >= 0) return space == 1;
  return false;
}

// Whether whitespace between the children of parent is content: inside a
// text, links looked through (a few deep).
inline bool WhitespaceIsContent(xmlNodePtr parent) {
  for (int depth = 0; parent && depth < 8 && Equal(parent->name, "a"); ++depth) parent = parent->parent;
  return parent && IsTextElementByName(parent);
}
