#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "Latin1Input.h"
#include "NodeWriting.h"
#include "RawNames.h"
#include "TextElements.h"
#include "WrittenOut.h"
#include "XMLDom.h"
#include "XMLMemory.h"
#include "export/XMLLibrary.h"
#include "support/Utf8.h"

namespace {

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }
const xmlChar* Bytes(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }
int Length(std::string_view text) { return static_cast<int>(text.size()); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes of a value that the parse reads otherwise than it stands:
// references, line ends and tabs, and Latin-1 beyond ASCII.
constexpr std::array<bool, 256> ReadOtherwise = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'&', '\t', '\r', '\n'}) table[c] = true;
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = true;
  return table;
}();

bool StandsAsRead(std::string_view written) {
  for (char c : written)
    if (ReadOtherwise[static_cast<unsigned char>(c)]) return false;
  return true;
}

// The name of the entity that the value is a reference to and nothing else.
std::string_view OnlyReference(std::string_view written) {
  if (written.size() < 3 || written.front() != '&' || written.back() != ';' || written[1] == '#') return {};
  const std::string_view name = written.substr(1, written.size() - 2);
  const bool plain = std::none_of(name.begin(), name.end(), [](char c) { return c == '&' || c == ';' || c == ' '; });
  return plain ? name : std::string_view();
}

// Where a written text is read: the parse treats line ends, tabs and
// references differently in each (a comment or an instruction reads none).
enum class TPlace { Content, Attribute, EntityValue, Literal };

constexpr std::pair<std::string_view, char> Predefined[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

// A character reference's character, 0 when it is none.
char32_t CharacterReference(std::string_view reference) {
  if (reference.size() < 2 || reference[0] != '#') return 0;
  const bool hex = reference[1] == 'x';
  char32_t code = 0;
  for (char c : reference.substr(hex ? 2 : 1)) {
    const int digit = c >= '0' && c <= '9' ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
    if (digit < 0 || code > 0x10FFFF) return 0;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return code <= 0x10FFFF ? code : 0;
}

// A text in a block of libxml2's memory, for a node to own when whole. The
// block grows in place where it can: the system moves the pages of a large
// one without copying them.
class TNodeText {
public:
  TNodeText() = default;
  TNodeText(TNodeText&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(other.size_), capacity_(other.capacity_) {}
  TNodeText& operator=(TNodeText&&) = delete;
  ~TNodeText() { xmlFree(bytes_); }

  bool Empty() const { return size_ == 0; }
  // Keeps room for the end after the text.
  void Append(std::string_view text) {
    if (size_ + text.size() >= capacity_) {
      const std::size_t capacity = std::max(size_ + text.size() + 1, 2 * capacity_);
      void* grown = xmlRealloc(bytes_, capacity);
      if (!grown) throw std::bad_alloc();
      bytes_ = static_cast<char*>(grown);
      capacity_ = capacity;
    }
    std::memcpy(bytes_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  // The text (not empty), ended, now the caller's (for xmlFree).
  xmlChar* Release() {
    bytes_[size_] = '\0';
    return reinterpret_cast<xmlChar*>(std::exchange(bytes_, nullptr));
  }

private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

// The tree a parse of this program builds from a document's text, built
// from the parts a writer hands over instead (TXMLEvents), with no text in
// between. The parse keeps whitespace between elements only where it is
// content: inside a text, in an element that holds text already, and in
// an element with nothing else; so does this. Markup written as lines of
// text is parsed where it stands. The parts are 8-bit, Latin-1. The
// content of the layers to write out goes into their text child by child
// (WrittenOut.h).
class TTreeBuilder final : public TXMLEvents {
public:
  TTreeBuilder(xmlDocPtr doc, std::string_view name, TWrittenOut* writtenOut)
      : doc_(doc), name_(name), writtenOut_(writtenOut) {}

  void Between(std::string_view text, bool beforeEndTag) override {
    if (pending_.Open) {
      if (TakePendingText(text)) return;
      BuildPending();
    }
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    if (inDocType_ || !parent_) {
      if (first < last) Fail("text outside the root element");
      return;
    }
    if (first == last) return Blanks(text, beforeEndTag);
    const std::string_view inner = text.substr(first, last - first);
    if (inner.find('<') == std::string_view::npos) return CharacterData(text);
    Blanks(text.substr(0, first), false);
    Markup(inner);
    Blanks(text.substr(last), beforeEndTag);
  }

  void StartElement(std::string_view name, std::span<const TAttribute> attributes, bool empty) override {
    if (inDocType_ || (!parent_ && xmlDocGetRootElement(doc_))) Fail("an element outside the root element");
    if (pending_.Open) BuildPending();  // an element inside: a tree after all
    if (empty ? WrittenOutAsItStands(name, attributes) : StartsPendingText(name, attributes)) return;
    BuildElement(name, attributes, empty);
  }

  void BuildElement(std::string_view name, std::span<const TAttribute> attributes, bool empty) {
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    xmlNodePtr element = xmlNewDocNode(doc_, nullptr, X(Terminated(local, names_)), nullptr);
    if (!element) throw std::bad_alloc();
    Link(element);
    for (const TAttribute& attribute : attributes) {
      std::string_view prefix;
      if (attribute.Name == "xmlns") prefix = {};
      else if (attribute.Name.starts_with("xmlns:")) prefix = attribute.Name.substr(6);
      else continue;
      ReadText(attribute.Value, TPlace::Attribute, value_);
      if (!xmlNewNs(element, X(value_), prefix.empty() ? nullptr : X(Terminated(prefix, prefix_))))
        Fail("a namespace declared twice");
    }
    element->ns = xmlSearchNs(doc_, element, PrefixOf(name));
    // A prefix nobody declared stays part of the name, as the parse keeps it.
    if (colon != std::string_view::npos && !element->ns) xmlNodeSetName(element, X(Terminated(name, names_)));
    for (const TAttribute& attribute : attributes) {
      if (attribute.Name == "xmlns" || attribute.Name.starts_with("xmlns:")) continue;
      const xmlChar* prefix = PrefixOf(attribute.Name);
      xmlNsPtr ns = prefix ? xmlSearchNs(doc_, element, prefix) : nullptr;
      // A prefix nobody declared stays part of the name, as the parse keeps it.
      const std::string_view named = ns ? attribute.Name.substr(attribute.Name.find(':') + 1) : attribute.Name;
      xmlAttrPtr made = xmlNewNsProp(element, ns, X(Terminated(named, names_)), nullptr);
      if (!made) throw std::bad_alloc();
      SetValue(made, attribute.Value);
    }
    if (empty) return WriteOutChildren();
    parent_ = element;
    ++level_;
    StartWritingOut(element);
  }

  void EndElement() override {
    if (pending_.Open) return FinishPendingText();
    if (!parent_) Fail("an end tag without its start");
    const xmlNodePtr closed = parent_;
    parent_ = parent_->parent && parent_->parent->type == XML_ELEMENT_NODE ? parent_->parent : nullptr;
    --level_;
    if (!writing_.empty() && writing_.back().Layer == closed) FinishWriting();
    WriteOutChildren();  // of a layer being written, this one among them
  }

  void Instruction(std::string_view target, std::string_view data) override {
    if (pending_.Open) BuildPending();
    if (target == "xml") return Declaration(data);
    ReadText(data, TPlace::Literal, value_);
    xmlNodePtr instruction = xmlNewDocPI(doc_, X(Terminated(target, names_)), X(value_));
    if (!instruction) throw std::bad_alloc();
    Link(instruction);
    WriteOutChildren();
  }

  void Comment(std::string_view text) override {
    if (pending_.Open) BuildPending();
    ReadText(text, TPlace::Literal, value_);
    xmlNodePtr comment = xmlNewDocComment(doc_, X(value_));
    if (!comment) throw std::bad_alloc();
    if (inDocType_) return void(xmlAddChild(reinterpret_cast<xmlNodePtr>(doc_->intSubset), comment));
    Link(comment);
    WriteOutChildren();
  }

  void DocType(std::string_view root, std::string_view publicId, std::string_view systemId) override {
    const std::string external(publicId), system(systemId);
    if (doc_->intSubset || parent_ || xmlDocGetRootElement(doc_)) Fail("a document type out of place");
    if (!xmlCreateIntSubset(doc_, X(Terminated(root, names_)), external.empty() ? nullptr : X(external),
                            system.empty() ? nullptr : X(system)))
      throw std::bad_alloc();
    inDocType_ = true;
  }

  void Entity(std::string_view name, std::string_view value) override {
    if (!inDocType_) Fail("an entity outside the document type");
    ReadText(value, TPlace::EntityValue, value_);
    const std::string entityName(name);
    xmlEntityPtr entity =
        xmlAddDocEntity(doc_, X(entityName), XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, X(value_));
    if (!entity) return;  // declared before: the first declaration holds
    const std::string& written = Utf8(value);
    entity->orig = xmlStrndup(Bytes(written), Length(written));  // the text as written, which the writing repeats
  }

  void EndDocType() override { inDocType_ = false; }

  void Finish() {
    if (parent_ || !xmlDocGetRootElement(doc_)) Fail("the document is not whole");
    if (!encoding_.empty()) doc_->encoding = xmlStrdup(X(encoding_));
    doc_->URL = xmlStrdup(X(name_));
    doc_->properties = XML_DOC_WELLFORMED | XML_DOC_NSVALID;
  }

private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw std::runtime_error(name_ + ": " + std::string(what));
  }

  // A view made a C string in the given buffer.
  static const std::string& Terminated(std::string_view text, std::string& buffer) {
    buffer.assign(text);
    return buffer;
  }

  const xmlChar* PrefixOf(std::string_view qualified) {
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? nullptr : X(Terminated(qualified.substr(0, colon), prefix_));
  }

  // Latin-1 in UTF-8, as a C string.
  const std::string& Utf8(std::string_view latin1) {
    utf8_.clear();
    AppendLatin1AsUtf8(utf8_, latin1);
    return utf8_;
  }

  // The written text as the parse hands it on: in UTF-8; line ends read as
  // LF, or in an attribute each line end and tab a blank; character
  // references and the predefined entities read, except that "&" stays
  // "&#38;" outside an entity's value, and other references as they are
  // (xmlStringLenGetNodeList reads what it is left).
  void ReadText(std::string_view written, TPlace place, std::string& out) const {
    out.clear();
    for (std::size_t i = 0; i < written.size(); ++i) {
      const auto c = static_cast<unsigned char>(written[i]);
      if (c == '\r' || c == '\n' || (c == '\t' && place == TPlace::Attribute)) {
        if (c == '\r' && i + 1 < written.size() && written[i + 1] == '\n') ++i;
        out += place == TPlace::Attribute ? ' ' : '\n';
      } else if (c >= 0x80) {
        AppendUtf8(out, c);
      } else if (c != '&' || place == TPlace::Literal) {
        out += static_cast<char>(c);
      } else {
        const std::size_t end = written.find(';', i);
        if (end == std::string_view::npos) Fail("an unfinished reference");
        const std::string_view reference = written.substr(i + 1, end - i - 1);
        i = end;
        char32_t code = CharacterReference(reference);
        if (!code && place != TPlace::EntityValue)
          for (const auto& [name, character] : Predefined)
            if (reference == name) code = static_cast<unsigned char>(character);
        if (!code) {
          if (reference.empty() || reference[0] == '#') Fail("a character reference that is none");
          out.append("&").append(reference).append(";");
        } else if (code == '&' && place != TPlace::EntityValue) {
          out += "&#38;";
        } else {
          AppendUtf8(out, code);
        }
      }
    }
  }

  void SetValue(xmlAttrPtr attribute, std::string_view written) {
    xmlNodePtr children;
    if (StandsAsRead(written)) {
      children = xmlNewDocTextLen(doc_, Bytes(written), Length(written));
    } else if (Seen(OnlyReference(written))) {
      children = xmlNewReference(doc_, X(Terminated(written, names_)));  // a style: the commonest value
    } else {
      ReadText(written, TPlace::Attribute, value_);
      children = value_.find('&') == std::string::npos ? xmlNewDocTextLen(doc_, X(value_), Length(value_))
                                                       : xmlStringLenGetNodeList(doc_, X(value_), Length(value_));
    }
    attribute->children = children;
    for (xmlNodePtr child = children; child; child = child->next) {
      child->parent = reinterpret_cast<xmlNodePtr>(attribute);
      attribute->last = child;
    }
  }

  // Whether the value is a reference to an entity already referred to:
  // the first reference reads the entity's text (xmlStringLenGetNodeList).
  // The last entity found so is remembered: the same style comes element
  // after element.
  bool Seen(std::string_view entityName) {
    if (entityName.empty()) return false;
    if (entityName == lastSeen_) return true;
    xmlEntityPtr entity = xmlGetDocEntity(doc_, X(Terminated(entityName, names_)));
    const bool seen = entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY && entity->children;
    if (seen) lastSeen_.assign(entityName);
    return seen;
  }

  void Declaration(std::string_view data) {
    encoding_.assign(DeclarationValue(data, "encoding"));
    const std::string_view standalone = DeclarationValue(data, "standalone");
    doc_->standalone = standalone == "yes" ? 1 : standalone == "no" ? 0 : -1;
  }

  void Link(xmlNodePtr node) {
    xmlNodePtr parent = parent_ ? parent_ : reinterpret_cast<xmlNodePtr>(doc_);
    node->parent = parent;
    if (!parent->children) {
      parent->children = node;
    } else {
      node->prev = parent->last;
      parent->last->next = node;
    }
    parent->last = node;
  }

  // Whitespace between the open element's children, kept where the parse
  // keeps it.
  void Blanks(std::string_view blanks, bool beforeEndTag) {
    if (blanks.empty()) return;
    // Children written out count as elements before the others.
    const bool writtenBefore = Writing(parent_) && !writing_.back().Empty();
    const xmlNodePtr first = parent_->children, last = parent_->last;
    const bool kept = (!first && !writtenBefore && beforeEndTag) || (last && last->type == XML_TEXT_NODE) ||
                      (first && !writtenBefore && first->type == XML_TEXT_NODE) || WhitespaceIsContent(parent_);
    if (!kept) return;
    ReadText(blanks, TPlace::Content, value_);
    AddText(value_);
  }

  void CharacterData(std::string_view written) {
    StopWriting();
    ReadText(written, TPlace::Content, value_);
    if (value_.find('&') == std::string::npos) return AddText(value_);
    if (xmlNodePtr nodes = xmlStringLenGetNodeList(doc_, X(value_), Length(value_))) xmlAddChildList(parent_, nodes);
  }

  void AddText(std::string_view utf8) {
    if (utf8.empty()) return;
    StopWriting();
    xmlNodePtr last = parent_->last;
    if (last && last->type == XML_TEXT_NODE && last->name == xmlStringText) {
      xmlNodeAddContentLen(last, Bytes(utf8), Length(utf8));
      return;
    }
    xmlNodePtr text = xmlNewDocTextLen(doc_, Bytes(utf8), Length(utf8));
    if (!text) throw std::bad_alloc();
    Link(text);
  }

  void Markup(std::string_view written) {
    const std::string& text = Utf8(written);
    xmlNodePtr nodes = nullptr;
    constexpr int options = XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                            XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;
    if (xmlParseInNodeContext(parent_, text.data(), Length(text), options, &nodes) != XML_ERR_OK) {
      xmlFreeNodeList(nodes);
      Fail("markup that does not parse");
    }
    if (nodes) xmlAddChildList(parent_, nodes);
    WriteOutChildren();
  }

  // Writing out, layer by layer (writing_ holds the open ones, innermost last).
  // The element just opened, when it is a layer to write out, or a child
  // of one whose children the writing indents (a station's label layer):
  // its content goes into a text of its own too, which goes into the
  // layer's with it.
  void StartWritingOut(xmlNodePtr element) {
    if (!writtenOut_) return;
    if (Equal(element->name, "g")) {
      const std::string id = TXMLNode(element).Attribute("id");
      const auto& ids = writtenOut_->LayerIds;
      if (std::find(ids.begin(), ids.end(), id) != ids.end() && (!writtenOut_->Fits || writtenOut_->Fits(TXMLNode(element))))
        return writing_.push_back({element, level_, &writtenOut_->NotedInside[id], false});
    }
    if (Writing(element->parent) && !writing_.back().Nested && !IsTextElementByName(element) && OwnSpace(element) < 0)
      writing_.push_back({element, level_, writing_.back().Noted, true});
  }

  bool Writing(xmlNodePtr element) const { return !writing_.empty() && writing_.back().Layer == element; }

  // The children of the layer being written, all whole now, into its text.
  void WriteOutChildren() {
    if (!Writing(parent_)) return;
    TWriting& layer = writing_.back();
    for (xmlNodePtr child = parent_->children; child;) {
      if (!LookOver(child).Writable) return StopWriting();  // left to libxml2's writing
      xmlNodePtr next = child->next;
      AppendIndent(layer.Text, layer.Level + 1);
      {
        const TUnindentedTexts unindented(child);
        AppendSubtree(layer.Text, child, layer.Level + 1);
      }
      layer.Text += '\n';
      layer.ChildWritten();
      if (writtenOut_->Noted)
        for (xmlNodePtr node = child; node; node = NextInSubtree(node, child))
          if (node->type == XML_ELEMENT_NODE && writtenOut_->Noted(TXMLNode(node)))
            layer.Noted->push_back(TXMLNode(node).Attribute("id"));
      xmlUnlinkNode(child);
      xmlFreeNode(child);
      child = next;
    }
  }

  // An empty element of a layer being written, put straight into its text
  // where the writing of its tree would write the same.
  bool WrittenOutAsItStands(std::string_view name, std::span<const TAttribute> attributes) {
    if (!AppendStartTag(name, attributes)) return false;
    writing_.back().Text += "/>\n";
    writing_.back().ChildWritten();
    return true;
  }

  // The start tag of a child of a layer being written, as the writing of
  // its tree would write it, into the layer's text (without its ">"):
  // where it has no prefix of its own, declares no namespace, and has each
  // value as it reads or a reference to an entity alone (and is no layer,
  // whose id is noted).
  bool AppendStartTag(std::string_view name, std::span<const TAttribute> attributes) {
    if (!Writing(parent_) || parent_->children || name == "g" || name.find(':') != std::string_view::npos) return false;
    std::string& text = writing_.back().Text;
    const std::size_t start = text.size();
    AppendIndent(text, writing_.back().Level + 1);
    (text += '<') += name;
    for (const TAttribute& attribute : attributes) {
      const bool stands = StandsAsRead(attribute.Value);
      if (attribute.Name.starts_with("xmlns") || (!stands && !Seen(OnlyReference(attribute.Value)))) {
        text.resize(start);
        return false;
      }
      ((text += ' ') += attribute.Name) += "=\"";
      if (stands) AppendAttributeText(text, attribute.Value);
      else text += attribute.Value;  // "&name;"
      text += '"';
    }
    return true;
  }

  // An element of a layer being written whose content proves to be text
  // alone (a label's), put straight into the layer's text as it comes;
  // built as a tree after all, from what was kept of it, as soon as
  // anything else comes.
  bool StartsPendingText(std::string_view name, std::span<const TAttribute> attributes) {
    if (!Writing(parent_)) return false;
    const std::size_t start = writing_.back().Text.size();
    if (!AppendStartTag(name, attributes)) return false;
    pending_.Open = true;
    pending_.Start = start;
    pending_.Name.assign(name);
    pending_.Attributes.resize(attributes.size());
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      pending_.Attributes[i].first.assign(attributes[i].Name);
      pending_.Attributes[i].second.assign(attributes[i].Value);
    }
    pending_.Content.clear();
    return true;
  }

  // Text that the writing of the tree would write as it stands: no
  // reference, markup or carriage return, nothing beyond ASCII, not blanks
  // alone (whose keeping has rules of its own).
  bool TakePendingText(std::string_view written) {
    if (written.empty()) return true;
    if (std::all_of(written.begin(), written.end(), IsBlank)) return false;
    for (char c : written)
      if (c == '&' || c == '<' || c == '>' || c == '\r' || static_cast<unsigned char>(c) >= 0x80) return false;
    std::string& text = writing_.back().Text;
    if (pending_.Content.empty()) text += '>';
    text += written;
    pending_.Content += written;
    return true;
  }

  void FinishPendingText() {
    pending_.Open = false;
    std::string& text = writing_.back().Text;
    if (pending_.Content.empty()) text += "/>";
    else ((text += "</") += pending_.Name) += '>';
    text += '\n';
    writing_.back().ChildWritten();
  }

  void BuildPending() {
    pending_.Open = false;
    writing_.back().Text.resize(pending_.Start);
    std::vector<TAttribute> attributes;
    attributes.reserve(pending_.Attributes.size());
    for (const auto& [name, value] : pending_.Attributes) attributes.push_back({name, value});
    BuildElement(pending_.Name, attributes, false);
    if (!pending_.Content.empty()) CharacterData(pending_.Content);
  }

  // The text goes in as the layer's one child, written as it stands, with
  // the layer's own indent before its end tag.
  void FinishWriting() {
    TWriting layer = std::move(writing_.back());
    writing_.pop_back();
    if (layer.Empty()) return;
    if (layer.Layer->children) Fail("a layer written out with children left");
    AppendIndent(layer.Text, layer.Level);
    layer.ChildWritten(true);
    xmlNodePtr text = xmlNewDocTextLen(doc_, nullptr, 0);
    if (!text) throw std::bad_alloc();
    text->content = layer.Content.Release();
    text->name = xmlStringTextNoenc;
    text->extra = WrittenContentMark;
    text->parent = layer.Layer;
    layer.Layer->children = layer.Layer->last = text;
  }

  // Text of the layer's own turns the indenting off inside, and a child
  // only libxml2 writes stays a tree: what was written out becomes a tree
  // again, before the children still there, and the rest stays one.
  void StopWriting() {
    if (!Writing(parent_)) return;
    xmlNodePtr kept = parent_->children;
    parent_->children = parent_->last = nullptr;
    FinishWriting();
    ReadWrittenContent(TXMLNode(parent_));
    if (kept) xmlAddChildList(parent_, kept);
  }

  // A layer's text as it is written out: each child into a piece (its
  // room used again), each full piece onto the content after a line end.
  struct TWriting {
    static constexpr std::size_t PieceSize = std::size_t{1} << 18;
    xmlNodePtr Layer;
    int Level;
    std::vector<std::string>* Noted;
    bool Nested;  // a child of a layer written out
    std::string Text = {};  // the piece being written
    TNodeText Content = {};

    bool Empty() const { return Content.Empty() && Text.empty(); }
    void ChildWritten(bool last = false) {
      if (Text.size() < PieceSize && !last) return;
      if (Content.Empty()) Content.Append("\n");
      Content.Append(Text);
      Text.clear();
    }
  };

  xmlDocPtr doc_;
  const std::string name_;
  TWrittenOut* writtenOut_;
  std::vector<TWriting> writing_;
  struct {
    bool Open = false;
    std::size_t Start = 0;  // where it begins in the layer's text
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Content;
  } pending_;
  xmlNodePtr parent_ = nullptr;  // the open element
  int level_ = -1;               // its depth, the root element's 0
  bool inDocType_ = false;
  std::string encoding_;  // as the declaration names it
  std::string names_, prefix_, value_, utf8_;  // the C strings handed to libxml2
  std::string lastSeen_;
};

}  // namespace

void TXMLDocument::Build(const std::function<void(TXMLEvents&)>& write, std::string_view name,
                         const TXMLDocument* namesOf, TWrittenOut* writtenOut) {
  xmlDictPtr names = namesOf && namesOf->doc_ ? namesOf->doc_->dict : nullptr;
  if (names) xmlDictReference(names);  // held before this document, which may be namesOf, goes
  Clear();
  InstallXMLMemory();
  xmlInitParser();
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
  if (!doc || !(names || (names = xmlDictCreate()))) {
    if (names) xmlDictFree(names);
    throw std::bad_alloc();
  }
  doc->dict = names;
  TTreeBuilder builder(doc.get(), name, writtenOut);
  write(builder);
  builder.Finish();
  doc_ = doc.release();
}
