#pragma once
// Layers of a built document kept as the text the document's writing
// writes for their content (TXMLDocument::Build): each child of such a
// layer is written at the layer's depth as soon as it is whole, and freed.
// A child whose children the writing indents is kept so itself on the way
// (a station's label layer), and an empty element, or one of text alone,
// goes into the text without ever being a tree.
// A survey's layers then take the room of their text, not of their tree,
// and are written out once. The layer holds one text node that the
// writing puts out as it stands; the text is right only where the layer
// is written indented at the depth it was written for (IndentedLevel).
// Anywhere else, or to work on its elements, ReadWrittenContent makes the
// tree again, the same as if it had never been written.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "XMLDom.h"

// The ids of layers inside layers written out, by the layer written out.
using TNotedInside = std::unordered_map<std::string, std::vector<std::string>>;

struct TWrittenOut {
  std::vector<std::string_view> LayerIds;  // the layers (by id) whose content is written out
  // Of those, the ones written out, asked as each starts (its attributes,
  // namespaces and entities read); all when not set.
  std::function<bool(TXMLNode layer)> Fits;
  // The ids of the elements inside each layer written out that Noted picks.
  std::function<bool(TXMLNode)> Noted;
  TNotedInside NotedInside;
};

// The text node of a layer whose content is written out, or a null node.
TXMLNode WrittenContentOf(TXMLNode layer);
// The mark (in its node's extra field) of a layer's written content.
constexpr unsigned short WrittenContentMark = 1;
// Whether the content of layer, written at the layer's depth, is right in
// into, a layer of another document (sharing its names) that the content
// is to move to as it is: into is written indented at that depth, declares
// the entities of the content's document, and names the content's
// namespaces with the same prefixes.
bool WrittenTextFits(TXMLNode layer, TXMLNode into);
// The depth of the element, when the writing writes its children indented
// (as it writes every element without text among its ancestors and its
// children, outside texts and xml:space="preserve"); -1 when it writes them
// as they stand. Written content does not count as text of its layer.
int IndentedLevel(TXMLNode element);
// The layer's content as a tree again, in place of its text; namesOf is
// the layer's document, for a quicker move.
void ReadWrittenContent(TXMLNode layer, const TXMLDocument* namesOf = nullptr);
