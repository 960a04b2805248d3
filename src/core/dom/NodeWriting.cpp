/*
 * Serializes a libxml2 subtree into a std::string in the form libxml2's indented writer gives,
 * escaping through two escape tables. LookOver first says whether every node is of a kind
 * TSubtreeWriter handles. TUnindentedTexts, kept alive during the writing, plants empty text nodes
 * so that text elements are written without indenting. WriteSubtree or AppendSubtree then walk the
 * nodes recursively. WriteSubtree hands the string to its callback whenever it passes 256 KiB
 * after a child.
 */
#include "NodeWriting.h"

#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "TextElements.h"
#include "support/EscapeTable.h"

namespace {

// What libxml2 writes for the characters it escapes, in attribute values
// and in text.
constexpr std::pair<char, std::string_view> AttributeEscapes[] = {
    {'\n', "&#10;"}, {'\r', "&#13;"}, {'\t', "&#9;"}, {'"', "&quot;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"},
};
constexpr std::pair<char, std::string_view> TextEscapes[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'\r', "&#13;"},
};

// Both tables are built at compile time from the pairs above; text leaves quotes, tabs and
// newlines as they are.
constexpr TEscapeTable AttributeTable = MakeEscapeTable(AttributeEscapes), TextTable = MakeEscapeTable(TextEscapes);

// libxml2 indents two blanks a level, to at most thirty levels.
constexpr std::size_t IndentLevels = 30;
// 262144 bytes; checked only between children, so a piece can run past it by one child's output.
constexpr std::size_t FlushSize = std::size_t{1} << 18;

std::string_view View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

class TSubtreeWriter {
public:
  // Appends to out, handing it to emit (when there is one) as it grows.
  TSubtreeWriter(std::string& out, const std::function<void(std::string_view)>* emit) : emit_(emit), out_(out) {}

  // level counts the indent, formatted says whether indenting is on here, and top marks the
  // subtree's root, which is never indented itself.
  void Node(xmlNodePtr node, int level, bool formatted, bool top) {
    switch (node->type) {
      case XML_ELEMENT_NODE: return Element(node, level, formatted, top);
      case XML_TEXT_NODE:
        // A text node carrying libxml2's no-escaping name is written raw; any other text is
        // escaped.
        if (node->name == xmlStringTextNoenc) out_ += View(node->content);
        else AppendWithEscapes(out_, View(node->content), TextTable);
        return;
      case XML_ENTITY_REF_NODE: return Reference(node->name);
      case XML_COMMENT_NODE:
        if (formatted && !top) Indent(level);
        if (node->content) out_.append("<!--").append(View(node->content)).append("-->");
        return;
      case XML_PI_NODE:
        if (formatted && !top) Indent(level);
        out_.append("<?").append(View(node->name));
        if (node->content) out_.append(" ").append(View(node->content));
        out_ += "?>";
        return;
      default: return;
    }
  }

  void Finish() {
    if (!emit_) return;
    // Hands over what is gathered and empties the string; with no emit, the text stays in out for
    // the caller.
    if (!out_.empty()) (*emit_)(out_);
    out_.clear();
  }

private:
  void Element(xmlNodePtr element, int level, bool formatted, bool top) {
    if (formatted && !top) Indent(level);
    out_ += '<';
    Name(element);
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
      // Declarations without an href, and the reserved xml prefix, are not written; values go
      // inside double quotes unescaped, which is why WritableNode refuses an href holding one.
      if (!ns->href || View(ns->prefix) == "xml") continue;
      out_ += " xmlns";
      if (ns->prefix) out_.append(":").append(View(ns->prefix));
      out_.append("=\"").append(View(ns->href)).append("\"");
    }
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
      out_ += ' ';
      if (attribute->ns && attribute->ns->prefix) out_.append(View(attribute->ns->prefix)).append(":");
      out_.append(View(attribute->name)).append("=\"");
      // An attribute's value is its text children escaped, plus its entity references written back
      // as &name;.
      for (xmlNodePtr part = attribute->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) AppendAttributeText(out_, View(part->content));
        else if (part->type == XML_ENTITY_REF_NODE) Reference(part->name);
      }
      out_ += '"';
    }
    if (!element->children) {
      out_ += "/>";
      return;
    }
    // Text among the children turns the indenting off inside.
    bool inner = formatted;
    // One text, CDATA or entity-reference child turns inner off, and that false passes down to
    // every descendant through formatted.
    for (xmlNodePtr child = element->children; child && inner; child = child->next)
      inner = !TurnsIndentingOff(child);
    out_ += '>';
    // Example at level 1 with inner on: "<g>\n", then each child at level 2 followed by "\n", then
    // two blanks and "</g>".
    if (inner) out_ += '\n';
    for (xmlNodePtr child = element->children; child; child = child->next) {
      Node(child, level + 1, inner, false);
      if (inner) out_ += '\n';
      if (emit_ && out_.size() >= FlushSize) Finish();
    }
    if (inner) Indent(level);
    out_ += "</";
    Name(element);
    out_ += '>';
  }

  void Name(xmlNodePtr element) {
    if (element->ns && element->ns->prefix) out_.append(View(element->ns->prefix)).append(":");
    out_ += View(element->name);
  }

  void Reference(const xmlChar* name) { out_.append("&").append(View(name)).append(";"); }

  void Indent(int level) { AppendIndent(out_, level); }

  const std::function<void(std::string_view)>* emit_;
  std::string& out_;
};

bool WritableNode(xmlNodePtr node) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
      for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
        if (ns->href && std::strchr(reinterpret_cast<const char*>(ns->href), '"')) return false;  // quoted otherwise
      for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        for (xmlNodePtr part = attribute->children; part; part = part->next)
          if (part->type != XML_TEXT_NODE && part->type != XML_ENTITY_REF_NODE) return false;
      return true;
    case XML_TEXT_NODE:
    case XML_ENTITY_REF_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return true;
    // Any other kind, CDATA included, sends the subtree back to libxml2.
    default: return false;
  }
}

}  // namespace

TSubtreeLook LookOver(xmlNodePtr top) {
  TSubtreeLook look;
  // NextInSubtree descends only into elements, so children of entity references are neither
  // counted nor checked.
  for (xmlNodePtr node = top; node; node = NextInSubtree(node, top)) {
    ++look.Nodes;
    look.Writable = look.Writable && WritableNode(node);
  }
  return look;
}

TUnindentedTexts::TUnindentedTexts(xmlNodePtr top) {
  // Most subtrees hold no text and no xml:space at all.
  bool any = false;
  // A first pass stops at the first text element or xml:space, so most subtrees get nothing added.
  for (xmlNodePtr node = top; node && !any; node = NextInSubtree(node, top))
    any = node->type == XML_ELEMENT_NODE && (IsTextElementByName(node) || OwnSpace(node) >= 0);
  if (!any) return;
  struct TVisit {
    xmlNodePtr Node;
    bool Preserved;  // by an ancestor's xml:space
  };
  std::vector<TVisit> pending;
  if (top) pending.push_back({top, false});
  while (!pending.empty()) {
    const auto [node, inherited] = pending.back();
    pending.pop_back();
    if (node->type != XML_ELEMENT_NODE) continue;
    const int own = OwnSpace(node);
    // An element's own xml:space (OwnSpace 0 or above) overrides the inherited one; only 1 counts
    // as preserved.
    const bool preserved = own < 0 ? inherited : own == 1;
    if (IsTextElementByName(node) || preserved) {  // nothing inside a text is indented
      bool hasText = false;
      for (xmlNodePtr child = node->children; child && !hasText; child = child->next) hasText = TurnsIndentingOff(child);
      if (node->children && !hasText)
        added_.push_back(xmlAddPrevSibling(node->children, xmlNewDocTextLen(node->doc, BAD_CAST "", 0)));
      continue;
    }
    // Children are pushed last first, so they pop in document order, each carrying this element's
    // preservation.
    for (xmlNodePtr child = node->last; child; child = child->prev) pending.push_back({child, preserved});
  }
}

TUnindentedTexts::~TUnindentedTexts() {
  // The planted nodes must be gone before the tree is used again, so each one is unlinked and
  // freed.
  for (xmlNodePtr empty : added_) {
    xmlUnlinkNode(empty);
    xmlFreeNode(empty);
  }
}

void AppendAttributeText(std::string& out, std::string_view text) { AppendWithEscapes(out, text, AttributeTable); }

void AppendIndent(std::string& out, int level) {
  // The level is clamped to 0..30: level 3 gives 6 blanks, level 40 gives 60, and a negative level
  // gives none.
  out.append(2 * std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)), IndentLevels), ' ');
}

void WriteSubtree(xmlNodePtr top, int level, const std::function<void(std::string_view)>& emit) {
  std::string out;
  TSubtreeWriter writer(out, &emit);
  // The top node is written at level, without an indent of its own.
  writer.Node(top, level, true, true);
  writer.Finish();
}

void AppendSubtree(std::string& out, xmlNodePtr top, int level) { TSubtreeWriter(out, nullptr).Node(top, level, true, true); }
