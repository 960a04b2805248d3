#pragma once
// Moving a branch of one document into another that shares its dictionary
// of names, as xmlDOMWrapAdoptNode moves it, without the namespace maps
// that libxml2 builds and frees for every branch. Each namespace the
// branches use is re-pointed where libxml2 points it: learnt once from
// libxml2 itself, on a probe. References to entities the document taken
// into does not declare become their text. A branch that declares
// namespaces of its own, or one whose namespace libxml2 would declare
// anew, is left to libxml2.

#include <libxml/tree.h>

#include <string_view>
#include <unordered_map>
#include <vector>

// The namespaces in scope at element, the nearest first, each prefix once.
std::vector<xmlNsPtr> NamespacesInScope(xmlNodePtr element);
// An entity reference replaced by the text of the entity it names in from
// (empty where from does not declare it), and freed; the text.
xmlNodePtr ReplaceWithEntityText(xmlNodePtr reference, xmlDocPtr from);

class TBranchMove {
public:
  // The branches go under parent, a node of into.
  TBranchMove(xmlDocPtr from, xmlDocPtr into, xmlNodePtr parent);

  // Moves the unlinked branch top into the document (not under parent:
  // the caller links it); false, with nothing done, when it is libxml2's.
  bool Move(xmlNodePtr top);
  // Whether every namespace in scope at element (of the document moved
  // from) goes where one of the same prefix is, for elements and for
  // attributes: text written of a branch there names them as its moved
  // nodes would be written.
  bool KeepsPrefixesOf(xmlNodePtr element);

private:
  bool Movable(xmlNodePtr top);
  xmlNsPtr Target(xmlNsPtr old, bool attribute);
  xmlEntityPtr Entity(const xmlChar* name);
  void Retarget(xmlNodePtr parent);  // the entity references among its children

  xmlDocPtr from_, into_;
  xmlNodePtr parent_;
  bool shared_;  // one dictionary: names and texts move as they are
  // The namespace libxml2 gives the old one on an element and on an
  // attribute; nullptr where it would declare one.
  std::unordered_map<xmlNsPtr, xmlNsPtr> namespaces_[2];
  std::unordered_map<std::string_view, xmlEntityPtr> entities_;  // into's, by name
};
