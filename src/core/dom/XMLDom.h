#pragma once
// The XML document object model that the merge, the repair and the settings
// files work on: libxml2's tree behind a small interface that gives what the
// program relies on of a DOM.
//
// - Documents are parsed from text with libxml2's huge-input option and
//   without any network or external-entity loading: a DOCTYPE that names an
//   outside file or URL is never fetched. A hostile document ends in a parse
//   error within bounded time and memory: elements nested deeper than
//   MaxElementDepth, an element with more than MaxAttributes attributes,
//   and entities that expand to far more than the file holds (see
//   MaxEntityLookups, MaxEntityBytes) are refused.
// - Whitespace-only text between elements is dropped; entity references and
//   the internal DTD subset are kept, so serializing and parsing again gives
//   the same document, references included.
// - Texts (names, values) are UTF-8, as the tree holds them; a document is
//   written back in its own encoding.
// - Node handles compare equal when they name the same node; a node keeps
//   its handle for its whole life.
// - Attribute names are full names ("inkscape:groupmode", "xlink:href");
//   "xmlns" and "xmlns:PREFIX" name namespace declarations. Setting an
//   attribute whose prefix is declared nowhere declares it on the root for
//   the known editor namespaces.

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

constexpr int MaxElementDepth = 2000;
constexpr int MaxAttributes = 10000;
// Entity expansions allowed besides one per byte read, and expanded text
// besides eight bytes per byte read.
constexpr std::uint64_t MaxEntityLookups = 100000, MaxEntityBytes = 16u << 20;

// The W3C DOM node-type codes; Any (0) matches every type in searches.
enum TXMLNodeType : int {
  ntAny = 0, ntElement = 1, ntAttribute = 2, ntText = 3, ntCData = 4, ntEntityReference = 5, ntEntity = 6,
  ntProcessingInstruction = 7, ntComment = 8, ntDocument = 9, ntDocumentType = 10, ntDocumentFragment = 11,
  ntNotation = 12,
};

class TXMLDocument;
class TXMLEvents;
struct TWrittenOut;

class TXMLNode {
public:
  TXMLNode() = default;
  explicit TXMLNode(_xmlNode* node) : node_(node) {}

  explicit operator bool() const { return node_ != nullptr; }
  friend bool operator==(const TXMLNode&, const TXMLNode&) = default;
  _xmlNode* Raw() const { return node_; }

  TXMLNodeType Type() const;
  // The name without a namespace prefix: the tag of an element, the name of
  // an entity declaration or reference, "svg" of the document type; empty
  // for text, comments and the document.
  std::string LocalName() const;
  bool LocalNameIs(std::string_view name) const;  // without making a string
  // The name with its prefix ("svg:g"); "#text", "#comment", "#document"...
  std::string NodeName() const;

  TXMLNode FirstChild() const;
  TXMLNode NextSibling() const;
  TXMLNode PreviousSibling() const;
  TXMLNode Parent() const;  // the document node of the root; none of the document node
  int ChildCount() const;
  TXMLNode Child(int index) const;
  // Its position among its parent's children, or -1.
  int Index() const;

  // An attribute's value, empty when absent (or the node has none).
  std::string Attribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  // Sets the value as text (markup characters are escaped when written).
  void SetAttribute(std::string_view name, std::string_view value);
  // Sets the value with its entity references ("&T_s;") kept as references.
  void SetAttributeWithReferences(std::string_view name, std::string_view value);
  void RemoveAttribute(std::string_view name);
  // The attributes of these names (no namespace declarations), in one pass.
  void RemoveAttributes(std::span<const std::string_view> names);
  // The attributes, namespace declarations first, as (full name, value).
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  // The same one by one, as views that last for the call: no copy of a
  // value that is one piece of text (a path's data), for walks of every
  // element of a drawing.
  void VisitAttributes(const std::function<void(std::string_view name, std::string_view value)>& visit) const;

  // The text of a text-only element (one whose only child is text), or of a
  // text, comment or attribute node; empty otherwise.
  std::string Value() const;
  bool IsTextOnly() const;
  // All text inside the node.
  std::string TextContent() const;
  // Replaces the children by one text node.
  void SetText(std::string_view text);

  // A new element with this node's namespace, appended as its last child.
  TXMLNode AppendElement(std::string_view tag);
  // A new element in the namespace of name (the parent's by default),
  // inserted right before this node.
  TXMLNode InsertElementBefore(std::string_view tag);
  // A deep copy of a node of any document, appended as the last child.
  TXMLNode AppendCopyOf(TXMLNode source);
  // Deep copies of the source's children (of those with the local name,
  // when one is given), appended in order: one copy for them all, much
  // faster than one per child. Calls back with each copy appended.
  void AppendCopiesOfChildren(TXMLNode source, std::string_view localName,
                              const std::function<void(TXMLNode copy)>& appended);
  // The source's children (of those with the local name, when one is
  // given) taken out of it and appended in order, from another document
  // too: where a copy would take time and memory, for a source that is not
  // needed whole afterwards. Moves between documents are quickest when the
  // source was parsed with this one's names. References to entities this
  // document does not declare become their text, as in a copy. Calls back
  // with each node appended.
  void AppendChildrenTakenFrom(TXMLNode source, std::string_view localName,
                               const std::function<void(TXMLNode taken)>& appended);
  // This node replaced by a deep copy of a node of any document; the copy.
  TXMLNode ReplaceWithCopyOf(TXMLNode source);
  void RemoveAllChildren();
  // Takes the node out of its document and frees it, with everything in it.
  void Remove();
  // This node (of the same document) taken from where it is and put right
  // after sibling.
  void MoveAfter(TXMLNode sibling);
  // This node (of the same document) taken from where it is and appended
  // as parent's last child.
  void MoveInto(TXMLNode parent);
  // The markup of the node and everything in it; for the document type the
  // whole DOCTYPE declaration with its internal subset.
  std::string Serialize() const;

private:
  _xmlNode* node_ = nullptr;
};

// The node after node in document order inside scope (its descendants);
// none after the last; past node's descendants when not intoChildren. A
// walk without recursion, for trees of any depth.
TXMLNode NextNodeWithin(TXMLNode node, TXMLNode scope, bool intoChildren = true);

// A parse that failed: the parser's message with the line.
class TXMLParseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a parse leaves out of the tree, for a reader that would free it
// right after: the content of the first "g" element with each of these ids
// (met outside what is left out). Judge sees each element left out: the id
// of the layer it is in, how deep below that layer it starts (1 for a
// child) and its attributes as written, references unexpanded. It may keep a child whole, leave an
// element out with its id noted (for the reader to confirm later that it
// was to go), or find the leaving out unsure: the reader then parses the
// document again whole.
struct TLeaveOut {
  struct TAttribute {
    std::string_view Prefix, Name, Value;
  };
  enum class TVerdict { Leave, Keep, Unsure, LeaveNoted };
  std::vector<std::string_view> LayerIds;
  std::function<TVerdict(std::string_view layerId, std::string_view localName, int depth,
                         std::span<const TAttribute> attributes)>
      Judge;

  // What the parse found: each id's layer (none when there was none), whether
  // it was unsure (also of an id it could not read, or of a listed layer
  // within another), and about how many nodes it left out (0: none).
  std::vector<TXMLNode> Layers;
  bool Unsure = false;
  std::size_t Nodes = 0;
  // Whether an element left out may have had this id (a hash tells: it may
  // err towards yes, never towards no).
  bool MayHaveHeld(std::string_view id) const;
  std::vector<std::uint64_t> IdHashes;  // sorted
  // The ids of the elements left out with LeaveNoted, by layer (as LayerIds).
  std::vector<std::vector<std::string>> NotedIds;
};

class TXMLDocument {
public:
  TXMLDocument() = default;
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;
  TXMLDocument(TXMLDocument&& other) noexcept : doc_(std::exchange(other.doc_, nullptr)) {}
  TXMLDocument& operator=(TXMLDocument&& other) noexcept {
    if (this != &other) {
      Clear();
      doc_ = std::exchange(other.doc_, nullptr);
    }
    return *this;
  }

  // Replaces the document by the parse of text; name names it in messages.
  // Throws TXMLParseError, and leaves the document empty, when it does not parse.
  // A document parsed with the names of another shares its dictionary of
  // element and attribute names: copies between the two then need no look-ups.
  void Parse(std::string_view text, std::string_view name = "document", const TXMLDocument* namesOf = nullptr,
             TLeaveOut* leaveOut = nullptr);
  // The same for a text that read() hands over piece by piece: it fills
  // the buffer and says how much it filled, 0 at the end.
  using TTextSource = std::function<std::size_t(char* buffer, std::size_t length)>;
  void Parse(const TTextSource& read, std::string_view name, const TXMLDocument* namesOf = nullptr,
             TLeaveOut* leaveOut = nullptr);
  // The tree of the document that write hands over part by part (8-bit,
  // Latin-1), built as the parse of its text builds it, without the text;
  // the layers writtenOut names keep their content as text (WrittenOut.h).
  // Throws std::runtime_error naming the document when the parts do not
  // make one, and leaves it empty.
  void Build(const std::function<void(TXMLEvents&)>& write, std::string_view name,
             const TXMLDocument* namesOf = nullptr, TWrittenOut* writtenOut = nullptr);
  void Clear();
  // Forgets the tree without freeing it, for a process about to end: the
  // system takes its memory back whole, sooner than a walk that frees node
  // by node. (Under AddressSanitizer, which checks for leaks, it is freed.)
  void LeaveToProcessEnd();
  // No document, or a document without any child node.
  bool Empty() const;
  bool Loaded() const { return doc_ != nullptr; }

  TXMLNode DocumentNode() const;
  // The whole document in its own encoding, indented. Writing declares
  // again the namespaces taken off elements that nodes still use.
  std::string Serialize() const;
  void WriteTo(std::ostream& out) const;
  // Writes the document through a temporary file (WriteFileSafely).
  void Save(const std::string& path) const;
  // Whether the document type declares this general entity.
  bool DeclaresEntity(std::string_view name) const;
  // Declares every general entity of the source's document type that this
  // one lacks (its own declarations stay as they are), after its own; a
  // document without a document type gets a copy of the source's, right
  // before its root element. The number of entities added.
  int MergeDocType(const TXMLDocument& source);
  // The entities the document used without declaring them: the parse
  // declared them empty, so that each reference stayed in its place.
  // MergeDocType gives them the source's text.
  std::vector<std::string> UndeclaredEntities() const;
  // An internal general entity's text; empty when none of the name is declared.
  std::string EntityText(std::string_view name) const;
  // Sets an internal entity's text.
  void SetEntityText(std::string_view name, std::string_view text);
  // The encoding the document declares ("UTF-8" when none).
  std::string Encoding() const;
  _xmlDoc* Raw() const { return doc_; }

private:
  _xmlDoc* doc_ = nullptr;
};

// Latin-1 text of the plot and the program to UTF-8 for the tree, and back
// (characters beyond Latin-1 become "?").
std::string Latin1ToUtf8(std::string_view text);
std::string Utf8ToLatin1(std::string_view text);
