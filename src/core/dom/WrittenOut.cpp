#include "WrittenOut.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>

#include "BranchMove.h"
#include "NodeWriting.h"
#include "TextElements.h"

namespace {

std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

bool IsWrittenContent(xmlNodePtr node) {
  return node && node->type == XML_TEXT_NODE && node->name == xmlStringTextNoenc && node->extra == WrittenContentMark;
}

}  // namespace

TXMLNode WrittenContentOf(TXMLNode layer) {
  xmlNodePtr node = layer.Raw();
  if (!node || node->type != XML_ELEMENT_NODE) return {};
  xmlNodePtr child = node->children;
  return child && !child->next && IsWrittenContent(child) ? TXMLNode(child) : TXMLNode();
}

int IndentedLevel(TXMLNode element) {
  xmlNodePtr node = element.Raw();
  if (!node || node->type != XML_ELEMENT_NODE || Preserved(node)) return -1;
  for (xmlNodePtr at = node; at && at->type == XML_ELEMENT_NODE; at = at->parent) {
    if (IsTextElementByName(at)) return -1;
    for (xmlNodePtr child = at->children; child; child = child->next)
      if (TurnsIndentingOff(child) && !IsWrittenContent(child)) return -1;
  }
  return ElementDepth(node);
}

bool WrittenTextFits(TXMLNode layer, TXMLNode into) {
  if (!layer || !into || IndentedLevel(into) != ElementDepth(layer.Raw())) return false;
  xmlNodePtr from = layer.Raw(), to = into.Raw();
  // A reference to an entity that into's document does not declare would
  // move as its text.
  if (xmlDtdPtr subset = from->doc->intSubset)
    for (xmlNodePtr child = subset->children; child; child = child->next)
      if (child->type == XML_ENTITY_DECL && !xmlGetDocEntity(to->doc, child->name)) return false;
  return TBranchMove(from->doc, to->doc, to).KeepsPrefixesOf(from);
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
  for (const xmlNsPtr ns : NamespacesInScope(layer.Raw())) {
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
