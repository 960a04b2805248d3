#include "WrittenOut.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>

#include "BranchMove.h"
#include "TextElements.h"

namespace {

std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

bool IsWrittenContent(xmlNodePtr node) {
  return node && node->type == XML_TEXT_NODE && node->name == xmlStringTextNoenc && node->extra > 0;
}

}  // namespace

TXMLNode WrittenContentOf(TXMLNode layer) {
  xmlNodePtr node = layer.Raw();
  if (!node || node->type != XML_ELEMENT_NODE) return {};
  xmlNodePtr child = node->children;
  return child && !child->next && IsWrittenContent(child) ? TXMLNode(child) : TXMLNode();
}

int WrittenLevel(TXMLNode content) { return IsWrittenContent(content.Raw()) ? content.Raw()->extra - 1 : -1; }

int IndentedLevel(TXMLNode element) {
  xmlNodePtr node = element.Raw();
  if (!node || node->type != XML_ELEMENT_NODE) return -1;
  int level = 0;
  bool spaceSettled = false;  // by the nearest xml:space
  for (xmlNodePtr at = node; at && at->type == XML_ELEMENT_NODE; at = at->parent) {
    if (IsTextElementByName(at)) return -1;
    for (xmlNodePtr child = at->children; child; child = child->next)
      if ((child->type == XML_TEXT_NODE && !IsWrittenContent(child)) || child->type == XML_CDATA_SECTION_NODE ||
          child->type == XML_ENTITY_REF_NODE)
        return -1;
    if (const int space = spaceSettled ? -1 : OwnSpace(at); space >= 0) {
      if (space == 1) return -1;
      spaceSettled = true;
    }
    if (at != node) ++level;
  }
  return level;
}

bool WrittenTextFits(TXMLNode layer, int level, TXMLNode into) {
  if (!layer || !into || IndentedLevel(into) != level) return false;
  xmlNodePtr from = layer.Raw(), to = into.Raw();
  // A reference to an entity that into's document does not declare would
  // move as its text.
  if (xmlDtdPtr subset = from->doc->intSubset)
    for (xmlNodePtr child = subset->children; child; child = child->next)
      if (child->type == XML_ENTITY_DECL && !xmlGetDocEntity(to->doc, child->name)) return false;
  return TBranchMove(from->doc, to->doc, to).KeepsPrefixesOf(from);
}

bool WrittenContentFits(TXMLNode layer, TXMLNode into) {
  const TXMLNode content = WrittenContentOf(layer);
  return content && WrittenTextFits(layer, WrittenLevel(content), into);
}

void ReadWrittenContent(TXMLNode layer, const TXMLDocument* namesOf) {
  const TXMLNode content = WrittenContentOf(layer);
  if (!content) return;
  // The content parsed inside an element that declares the namespaces in
  // scope at the layer, nearest first, each prefix once, under a document
  // type that declares the document's entities (empty: each reference stays
  // one, and names the document's own once moved there).
  std::string text = "<!DOCTYPE svg [";
  if (xmlDtdPtr subset = layer.Raw()->doc->intSubset)
    for (xmlNodePtr child = subset->children; child; child = child->next)
      if (child->type == XML_ENTITY_DECL) text.append("<!ENTITY ").append(View(child->name)).append(" \"\">");
  text += "]><svg";
  std::vector<const xmlChar*> prefixes;
  for (xmlNodePtr at = layer.Raw(); at && at->type == XML_ELEMENT_NODE; at = at->parent)
    for (xmlNsPtr ns = at->nsDef; ns; ns = ns->next) {
      if (std::any_of(prefixes.begin(), prefixes.end(), [&](const xmlChar* p) { return xmlStrEqual(p, ns->prefix); }))
        continue;
      prefixes.push_back(ns->prefix);
      text.append(ns->prefix ? " xmlns:" : " xmlns").append(View(ns->prefix)).append("=\"");
      for (char c : View(ns->href)) c == '"' ? text.append("&quot;") : text.append(1, c);
      text += '"';
    }
  text.append(">").append(View(content.Raw()->content)).append("</svg>");
  TXMLDocument part;
  part.Parse(text, "a layer's written content", namesOf);
  xmlNodePtr written = content.Raw();
  xmlUnlinkNode(written);
  xmlFreeNode(written);
  layer.AppendChildrenTakenFrom(TXMLNode(xmlDocGetRootElement(part.Raw())), {}, {});
}
