/*
 * Provides DOM helpers over libxml2 trees: searches in document order, layer lookup, attribute
 * access, typed values stored as small child elements, and the editors' layer marks. Search,
 * XMLFindNodes and XMLVisitElements step through raw xmlNode links with NextInOrder, which keeps
 * each walk to the start node's subtree and the subtrees of its following siblings. SearchType
 * instead recurses through TXMLNode. TLayerNodes caches the layers it lists from one XMLFindNodes
 * walk and searches afresh for any other id. Typed values are read through GetChildNodeValue and a
 * converter, giving the default on empty text; the Save functions append the type element holding
 * the text.
 */
#include "XMLDocLibrary.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "RawNames.h"
#include "support/NumberText.h"

namespace {

bool Matches(TXMLNode node, std::string_view tag, std::string_view attributeName, std::string_view value,
             TXMLNodeType type, char wildcard) {
  if ((type != ntAny && node.Type() != type) || !node.LocalNameIs(tag)) return false;
  if (attributeName.empty()) return true;
  const std::string actual = node.Attribute(attributeName);
  if (!wildcard) return actual == value;
  if (actual.size() != value.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (value[i] != wildcard && value[i] != actual[i]) return false;
  return true;
}

// The next node in document order after node and its descendants, within
// the sibling chains that start at the start node's level.
xmlNodePtr NextInOrder(xmlNodePtr node, xmlNodePtr startParent, bool descend) {
  // Children of entity references, entity declarations and attribute nodes are never entered, so
  // the walk covers only the tree's own nodes.
  if (descend && node->children && node->type != XML_ENTITY_REF_NODE && node->type != XML_ENTITY_DECL &&
      node->type != XML_ATTRIBUTE_NODE)
    return node->children;
  // Climbs until a next sibling appears; at the start node's level it returns that level's next
  // sibling, or null after the last, which ends the walk. For start B among A's children [B, C],
  // after B's last descendant D the walk climbs to B and returns C.
  while (node && node->parent != startParent) {
    if (node->next) return node->next;
    node = node->parent;
  }
  return node ? node->next : nullptr;
}

// The searches walk libxml2's tree itself: a large drawing has millions of
// nodes and the layer searches cross most of them.
TXMLNode Search(TXMLNode start, std::string_view tag, std::string_view attributeName, std::string_view value,
                TXMLNodeType type, char wildcard) {
  xmlNodePtr first = start.Raw();
  if (!first) return {};
  // startParent comes from the first node, so the walk covers start's subtree and then each
  // following sibling's, never start's ancestors or earlier siblings.
  xmlNodePtr startParent = first->parent;
  for (xmlNodePtr node = first; node; node = NextInOrder(node, startParent, true)) {
    // Elements are what searches look for; test the cheap things first.
    if (node->type == XML_ELEMENT_NODE ? !Equal(node->name, tag) : type == ntElement) continue;
    // A non-element reaches Matches only when type is not ntElement, and Matches still requires
    // its local name to be tag.
    if (Matches(TXMLNode(node), tag, attributeName, value, type, wildcard)) return TXMLNode(node);
  }
  return {};
}

// Each node is tested before its children, and its following siblings come after them, which gives
// document order; the recursion goes as deep as the tree.
TXMLNode SearchType(TXMLNode start, TXMLNodeType type, std::string_view name) {
  for (TXMLNode node = start; node; node = node.NextSibling()) {
    if (node.Type() == type && (name.empty() || node.LocalNameIs(name))) return node;
    if (TXMLNode child = node.FirstChild())
      if (TXMLNode found = SearchType(child, type, name)) return found;
  }
  return {};
}

// Strips spaces and tabs at the front, and spaces, tabs, CR and LF at the back; interior blanks
// are left for ParseReal to judge.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return std::string(text);
}

// The error quotes the text as given, untrimmed.
double ToDouble(std::string_view text) {
  if (std::optional<double> value = ParseReal(Trimmed(text))) return *value;
  throw std::runtime_error("\"" + std::string(text) + "\" is not a valid floating point value");
}

// Accepts true or false in any case, else any number, nonzero meaning true: " TRUE\n" gives true,
// "0.0" false, "2" true, and "yes" throws.
bool ToBoolean(std::string_view text) {
  std::string lower = Trimmed(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") return true;
  if (lower == "false") return false;
  if (std::optional<double> value = ParseReal(lower)) return *value != 0;
  throw std::runtime_error("\"" + std::string(text) + "\" is not a valid boolean value");
}

std::vector<double> ToNumbers(std::string_view text) {
  std::vector<double> numbers;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    numbers.push_back(ToDouble(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return numbers;
    start = comma + 1;
  }
}

// The numbers of a vector text: exactly count of them, separated by ",".
std::vector<double> VectorOf(std::string_view text, std::size_t count) {
  std::vector<double> numbers;
  // A conversion error is dropped and leaves numbers empty, so the error below names the whole
  // text and the expected count: "1,x" fails as not a vector of 2.
  try {
    numbers = ToNumbers(text);
  } catch (const std::runtime_error&) {
  }
  if (numbers.size() != count)
    throw std::runtime_error("\"" + std::string(text) + "\" is not a vector of " + std::to_string(count));
  return numbers;
}

// Empty text in the type element gives the default; a missing or wrong type element throws from
// GetChildNodeValue before any conversion.
template <typename T>
T ReadTyped(TXMLNode node, std::string_view type, T defaultValue, T (*convert)(std::string_view)) {
  std::string text;
  return GetChildNodeValue(node, type, text) ? convert(text) : defaultValue;
}

// Appends a new element each time, so saving the same name twice leaves two.
void SaveText(TXMLNode node, std::string_view name, const std::string& text) { node.AppendElement(name).SetText(text); }

}  // namespace

std::string GetAttributeStr(TXMLNode node, std::string_view name) { return node.Attribute(name); }

void XMLDeleteAttribute(TXMLNode node, std::string_view name) { node.RemoveAttribute(name); }

// An element whose id attribute is empty is named as one without an id.
std::string ElementName(TXMLNode element) {
  const std::string id = element.Attribute("id");
  return id.empty() ? "a " + element.LocalName() + " without an id" : id;
}

// xlink:href wins whenever present, even when empty; href is read only in its absence.
std::string HrefOf(TXMLNode element) {
  return element.HasAttribute("xlink:href") ? element.Attribute("xlink:href") : element.Attribute("href");
}

TXMLNode XMLFindNode(TXMLNode start, std::string_view tag, std::string_view attributeName,
                     std::string_view attributeValue, TXMLNodeType type) {
  return Search(start, tag, attributeName, attributeValue, type, 0);
}

TXMLNode XMLFindNodeWild(TXMLNode start, std::string_view tag, std::string_view attributeName,
                         std::string_view pattern, TXMLNodeType type, char wildcard) {
  return Search(start, tag, attributeName, pattern, type, wildcard);
}

TXMLNode XMLFindNode(const TXMLDocument& document, std::string_view tag, std::string_view attributeName,
                     std::string_view attributeValue) {
  return XMLFindNode(document.DocumentNode(), tag, attributeName, attributeValue, ntAny);
}

std::vector<TXMLNode> XMLFindNodes(const TXMLDocument& document, std::string_view tag, std::string_view attributeName,
                                   std::span<const std::string_view> values) {
  std::vector<TXMLNode> found(values.size());
  std::size_t missing = values.size();
  xmlNodePtr first = document.DocumentNode().Raw();
  // missing counts unfilled slots and ends the walk at zero, so an empty list of values walks
  // nothing. Equal values fill their own slots from the same element, each lowering missing once.
  for (xmlNodePtr node = first; node && missing > 0; node = NextInOrder(node, first ? first->parent : nullptr, true)) {
    if (node->type != XML_ELEMENT_NODE || !Equal(node->name, tag)) continue;
    const std::string actual = TXMLNode(node).Attribute(attributeName);
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!found[i] && values[i] == actual) {
        found[i] = TXMLNode(node);
        --missing;
      }
  }
  return found;
}

void XMLVisitElements(const TXMLDocument& document, std::string_view localName,
                      const std::function<void(TXMLNode element)>& visit) {
  xmlNodePtr first = document.DocumentNode().Raw();
  for (xmlNodePtr node = first; node; node = NextInOrder(node, first ? first->parent : nullptr, true))
    if (node->type == XML_ELEMENT_NODE && Equal(node->name, localName)) visit(TXMLNode(node));
}

// Empty ids are dropped before the walk, which keeps the lists aligned: nodes_[i] belongs to
// ids_[i].
TLayerNodes::TLayerNodes(const TXMLDocument& document, std::vector<std::string_view> ids)
    : document_(&document), ids_(std::move(ids)) {
  std::erase(ids_, std::string_view());
  nodes_ = XMLFindNodes(document, "g", "id", ids_);
}

TLayerNodes::TLayerNodes(const TXMLDocument& document, std::vector<std::string_view> ids,
                         const std::function<TXMLNode(std::string_view id)>& find)
    : document_(&document), ids_(std::move(ids)) {
  std::erase(ids_, std::string_view());
  for (std::string_view id : ids_) nodes_.push_back(find(id));
}

// A listed id answers from the list, even with an empty node when the construction walk found
// none; only ids not listed are searched afresh.
TXMLNode TLayerNodes::Find(std::string_view id) const {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  return at == ids_.end() ? XMLFindNode(*document_, "g", "id", id) : nodes_[static_cast<std::size_t>(at - ids_.begin())];
}

// An id not listed is ignored, and later Finds for it keep searching the document.
void TLayerNodes::Set(std::string_view id, TXMLNode node) {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  if (at != ids_.end()) nodes_[static_cast<std::size_t>(at - ids_.begin())] = node;
}

// Clears each listed layer that has node as a proper ancestor; a layer equal to node itself is
// kept, and empty entries stay empty.
void TLayerNodes::ForgetInside(TXMLNode node) {
  for (TXMLNode& layer : nodes_)
    for (TXMLNode up = layer ? layer.Parent() : TXMLNode(); up; up = up.Parent())
      if (up == node) {
        layer = {};
        break;
      }
}

TXMLNode XMLFindSubNode(TXMLNode node, std::string_view tag, std::string_view attributeName,
                        std::string_view attributeValue, TXMLNodeType type) {
  if (!node) return {};
  if (Matches(node, tag, attributeName, attributeValue, type, 0)) return node;
  // The walk from the first child has node as its startParent, so it covers node's children and
  // their descendants and never leaves node.
  return XMLFindNode(node.FirstChild(), tag, attributeName, attributeValue, type);
}

TXMLNode FindNodeByType(TXMLNode start, TXMLNodeType type, std::string_view name) { return SearchType(start, type, name); }

TXMLNode XMLFindNodeByType(const TXMLDocument& document, TXMLNodeType type, std::string_view name) {
  return FindNodeByType(document.DocumentNode(), type, name);
}

// Only the first child is checked, and a missing one throws too. Empty text returns false and
// leaves value as it was.
bool GetChildNodeValue(TXMLNode node, std::string_view typeName, std::string& value) {
  TXMLNode child = node.FirstChild();
  if (!child || !child.LocalNameIs(typeName))
    throw std::runtime_error("Expected " + std::string(typeName) + ". Found: " + child.LocalName());
  std::string text = child.Value();
  if (text.empty()) return false;
  value = std::move(text);
  return true;
}

bool ReadXMLBoolean(TXMLNode node, bool defaultValue) {
  return ReadTyped<bool>(node, "Boolean", defaultValue, ToBoolean);
}

double ReadXMLDouble(TXMLNode node, double defaultValue) {
  return ReadTyped<double>(node, "Float", defaultValue, ToDouble);
}

T2DVector ReadXMLVector2D(TXMLNode node, T2DVector defaultValue) {
  return ReadTyped<T2DVector>(node, "Vector2D", defaultValue, [](std::string_view text) {
    const std::vector<double> n = VectorOf(text, 2);
    return T2DVector{n[0], n[1]};
  });
}

T3DVector ReadXMLVector3D(TXMLNode node, T3DVector defaultValue) {
  return ReadTyped<T3DVector>(node, "Vector3D", defaultValue, [](std::string_view text) {
    const std::vector<double> n = VectorOf(text, 3);
    return T3DVector{n[0], n[1], n[2]};
  });
}

std::string BooleanText(bool value) { return value ? "True" : "False"; }

std::string FloatText(double value) { return FormatGeneral(value, 15); }

std::string VectorNumberText(double value) {
  if (!std::isfinite(value)) return FormatFixed(value, 0);  // which refuses it
  char buffer[400];
  const double magnitude = std::abs(value);
  // The shortest text that reads back exactly always fits the buffer.
  if (value == 0 || (magnitude >= 1e-5 && magnitude < 1e18))
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
  // Scientific, the exponent written with a sign and at least four digits.
  std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr);
  // For 1e-7, to_chars gives "1e-07": e is at 1, the sign '-' is kept, and "07" is padded to
  // "0007", giving "1E-0007"; 2.5e20 gives "2.5E+0020".
  std::size_t e = text.find('e');
  std::string digits = text.substr(e + 2);
  return text.substr(0, e) + "E" + text[e + 1] + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

void SaveXMLBoolean(TXMLNode node, std::string_view name, bool value) { SaveText(node, name, BooleanText(value)); }
void SaveXMLDouble(TXMLNode node, std::string_view name, double value) { SaveText(node, name, FloatText(value)); }
void SaveXML2DVector(TXMLNode node, std::string_view name, T2DVector value) {
  SaveText(node, name, VectorNumberText(value.X) + "," + VectorNumberText(value.Y));
}
void SaveXML3DVector(TXMLNode node, std::string_view name, T3DVector value) {
  SaveText(node, name, VectorNumberText(value.X) + "," + VectorNumberText(value.Y) + "," + VectorNumberText(value.Z));
}

void SaveTypedBoolean(TXMLNode node, bool value) { SaveXMLBoolean(node, "Boolean", value); }
void SaveTypedDouble(TXMLNode node, double value) { SaveXMLDouble(node, "Float", value); }
void SaveTyped2DVector(TXMLNode node, T2DVector value) { SaveXML2DVector(node, "Vector2D", value); }
void SaveTyped3DVector(TXMLNode node, T3DVector value) { SaveXML3DVector(node, "Vector3D", value); }

// The saves nest the tag element, the type element inside it, then the text, so ReadXML* called on
// the tag element finds the type element as its first child.
void SaveTagXMLBoolean(TXMLNode node, std::string_view tag, bool value) { SaveTypedBoolean(node.AppendElement(tag), value); }
void SaveTagXMLDouble(TXMLNode node, std::string_view tag, double value) { SaveTypedDouble(node.AppendElement(tag), value); }
void SaveTagXML2DVector(TXMLNode node, std::string_view tag, T2DVector value) {
  SaveTyped2DVector(node.AppendElement(tag), value);
}
void SaveTagXML3DVector(TXMLNode node, std::string_view tag, T3DVector value) {
  SaveTyped3DVector(node.AppendElement(tag), value);
}

// Each flag either sets its editor's mark or strips it along with its namespace declarations; both
// marks can be set at once.
void SetNodeAttributes(TXMLNode node, bool inkscape, bool illustrator) {
  if (inkscape) node.SetAttribute("inkscape:groupmode", "layer");
  else DeleteInkscapeAttribs(node);
  if (illustrator) node.SetAttribute("i:layer", "yes");
  else DeleteIllustratorAttribs(node);
}

void DeleteInkscapeAttribs(TXMLNode node) {
  for (std::string_view name : {"inkscape:groupmode", "sodipodi:insensitive", "xmlns:inkscape", "xmlns:sodipodi"})
    XMLDeleteAttribute(node, name);
}

void DeleteIllustratorAttribs(TXMLNode node) {
  for (std::string_view name : {"i:layer", "xmlns:i"}) XMLDeleteAttribute(node, name);
}
