/*
 * Moves a libxml2 branch into another document sharing its dictionary by re-pointing its nodes in
 * place. Target finds, once per namespace and use, where xmlDOMWrapAdoptNode would point it, by
 * adopting a probe under parent_; Movable and Move both rely on those cached answers.
 */
#include "BranchMove.h"

#include <libxml/entities.h>

#include <algorithm>
#include <vector>

#include "NodeWriting.h"

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
std::string_view View(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

std::vector<xmlNsPtr> NamespacesInScope(xmlNodePtr element) {
  std::vector<xmlNsPtr> scope;
  // Going up from element, the first declaration of a prefix wins, so a nearer one hides an outer
  // one; xmlStrEqual counts two null prefixes equal, so the default namespace appears once.
  for (xmlNodePtr at = element; at && at->type == XML_ELEMENT_NODE; at = at->parent)
    for (xmlNsPtr ns = at->nsDef; ns; ns = ns->next)
      if (std::none_of(scope.begin(), scope.end(), [&](xmlNsPtr near) { return xmlStrEqual(near->prefix, ns->prefix); }))
        scope.push_back(ns);
  return scope;
}

xmlNodePtr ReplaceWithEntityText(xmlNodePtr reference, xmlDocPtr from) {
  xmlEntityPtr entity = xmlGetDocEntity(from, reference->name);
  xmlNodePtr text = xmlNewDocText(reference->doc, entity && entity->content ? entity->content : X(""));
  xmlReplaceNode(reference, text);
  // The reference is freed: callers go on from the returned text.
  xmlFreeNode(reference);
  return text;
}

TBranchMove::TBranchMove(xmlDocPtr from, xmlDocPtr into, xmlNodePtr parent)
    : from_(from), into_(into), parent_(parent), shared_(from->dict && from->dict == into->dict) {}

xmlNsPtr TBranchMove::Target(xmlNsPtr old, bool attribute) {
  // Index 0 caches element uses and 1 attribute uses; a cached nullptr is an answer too, so each
  // namespace is probed once per use.
  auto& known = namespaces_[attribute];
  if (auto found = known.find(old); found != known.end()) return found->second;
  xmlNsPtr target = nullptr;
  if (xmlNodePtr probe = xmlNewDocNode(from_, attribute ? nullptr : old, X("probe"), nullptr)) {
    if ((!attribute || xmlNewNsProp(probe, old, X("probe"), nullptr)) &&
        xmlDOMWrapAdoptNode(nullptr, from_, probe, into_, parent_, 0) == 0 && !probe->nsDef)
      target = attribute ? probe->properties->ns : probe->ns;
    xmlFreeNode(probe);
  }
  return known[old] = target;
}

bool TBranchMove::KeepsPrefixesOf(xmlNodePtr element) {
  for (const xmlNsPtr ns : NamespacesInScope(element))
    for (const bool attribute : {false, true}) {
      if (attribute && !ns->prefix) continue;
      const xmlNsPtr target = Target(ns, attribute);
      if (!target || !xmlStrEqual(target->prefix, ns->prefix)) return false;
    }
  return true;
}

bool TBranchMove::Movable(xmlNodePtr top) {
  for (xmlNodePtr node = top; node; node = NextInSubtree(node, top)) {
    switch (node->type) {
      case XML_ELEMENT_NODE:
        // A branch declaring namespaces, or using one that adoption would declare anew, is
        // refused.
        if (node->nsDef || (node->ns && !Target(node->ns, false))) return false;
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
          if (attribute->ns && !Target(attribute->ns, true)) return false;
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_ENTITY_REF_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE: break;
      default: return false;
    }
  }
  return true;
}

xmlEntityPtr TBranchMove::Entity(const xmlChar* name) {
  if (auto found = entities_.find(View(name)); found != entities_.end()) return found->second;
  xmlEntityPtr entity = xmlGetDocEntity(into_, name);
  // Only found entities are cached; the key views the entity's own name.
  if (entity) entities_.emplace(View(entity->name), entity);
  return entity;
}

void TBranchMove::Retarget(xmlNodePtr parent) {
  // With neither subset in into, a reference whose entity is found keeps only its name, with no
  // content or children.
  const bool declares = into_->intSubset || into_->extSubset;
  for (xmlNodePtr child = parent->children; child; child = child->next) {
    if (child->type != XML_ENTITY_REF_NODE) continue;
    xmlEntityPtr entity = Entity(child->name);
    if (!entity) {  // the reference becomes the text it stood for
      child = ReplaceWithEntityText(child, from_);
      continue;
    }
    child->content = declares ? entity->content : nullptr;
    child->children = child->last = declares ? reinterpret_cast<xmlNodePtr>(entity) : nullptr;
  }
}

bool TBranchMove::Move(xmlNodePtr top) {
  // Movable runs before any change, so a refused branch is left as it was.
  if (!shared_ || !Movable(top)) return false;
  for (xmlNodePtr node = top; node; node = NextInSubtree(node, top)) {
    node->doc = into_;
    if (node->type != XML_ELEMENT_NODE) continue;
    // Schema data from the old document is dropped, and each attribute's type is reset to 0.
    node->psvi = nullptr;
    if (node->ns) node->ns = Target(node->ns, false);
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
      attribute->doc = into_;
      attribute->atype = static_cast<xmlAttributeType>(0);
      attribute->psvi = nullptr;
      if (attribute->ns) attribute->ns = Target(attribute->ns, true);
      // Attribute values are child nodes that may hold entity references, so they are retargeted
      // like element content.
      for (xmlNodePtr part = attribute->children; part; part = part->next) part->doc = into_;
      Retarget(reinterpret_cast<xmlNodePtr>(attribute));
    }
    Retarget(node);
  }
  return true;
}
