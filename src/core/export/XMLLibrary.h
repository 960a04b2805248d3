#pragma once
// A streaming XML text writer: elements are written as they come, with a
// nesting level for indentation (4 spaces a level) and a queue of up to 25
// attributes for the next start tag. Bytes are written as given; lines end
// with CR LF. It knows nothing of SVG.
//
// The same writer can hand the document's parts to a tree builder instead
// of writing text (TXMLEvents): the tags, declarations and comments as
// calls, everything written between them as the text it would be.

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

// Text with line ends, quotes, ampersands, apostrophes and angle brackets
// written as character references.
std::string AddEscapeChars(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);
// An attribute value written so (or as given, blanks included) as a parser
// reads it back: the references resolved, a tab read as a space.
std::string AttributeValueAsRead(std::string_view written);

// What a writer into a tree receives. Everything is 8-bit as the text
// would be, attribute values and text with their references as written.
class TXMLEvents {
public:
  struct TAttribute {
    std::string_view Name, Value;
  };
  virtual ~TXMLEvents() = default;
  // The text written between two of the parts below (blanks, character
  // data, lines of markup); beforeEndTag when an end tag follows it.
  virtual void Between(std::string_view text, bool beforeEndTag) = 0;
  virtual void StartElement(std::string_view name, std::span<const TAttribute> attributes, bool empty) = 0;
  virtual void EndElement() = 0;
  virtual void Instruction(std::string_view target, std::string_view data) = 0;  // the XML declaration too
  virtual void Comment(std::string_view text) = 0;
  virtual void DocType(std::string_view root, std::string_view publicId, std::string_view systemId) = 0;
  virtual void Entity(std::string_view name, std::string_view value) = 0;
  virtual void EndDocType() = 0;
};

class TXMLWriter {
public:
  static constexpr int MaxAttributes = 25;
  static constexpr int TabIncrement = 4;

  explicit TXMLWriter(std::ostream& stream) : stream_(&stream) {}
  explicit TXMLWriter(TXMLEvents& events) : events_(&events) {}
  ~TXMLWriter();  // flushes; a failing stream is reported by Flush, not here
  TXMLWriter(const TXMLWriter&) = delete;
  TXMLWriter& operator=(const TXMLWriter&) = delete;

  // Queues an attribute of the next start tag; a 26th is dropped.
  void PutAttribute(std::string_view name, std::string_view value, bool newLine = false);
  // Queues a number in fixed point with the given decimals.
  void PutAttribute(std::string_view name, double value, int decimals, bool newLine = false);
  std::string GetAttributeStr() const;

  void XMLOpenElementAttributes(std::string_view element, bool closed, bool newLine);
  void XMLOpenElementBlock(std::string_view element);
  void XMLCloseElementBlock(std::string_view element);
  void XMLWriteClosedElementAttrib(std::string_view tag);
  void XMLWriteCompleteElementAttrib(std::string_view tag, std::string_view data);
  void XMLCloseElement(std::string_view element);
  void XMLCloseElementIndent(std::string_view element);
  void XMLWritePIDeclaration(std::string_view element);
  void XMLWriteComment(std::string_view comment);
  void XMLOpenInternalDocType(std::string_view root, std::string_view dtdType, std::string_view dtdName,
                              std::string_view dtdUrl);
  void XMLWriteInternalEntity(std::string_view name, std::string_view value);
  void XMLCloseInternalDocType();
  void XMLNewLine();
  void XMLWriteLine(std::string_view text);
  void XMLIndent();
  void XMLWriteIndented(std::string_view text);
  void XMLWriteIndentEOL(std::string_view text);
  void XMLWriteMultiLineIndent(std::string_view text);
  void SetIndent(bool increment);
  void ResetXMLWriter();
  int CurrentIndent() const { return currentIndent_; }

  // Writes out what is buffered; throws std::ios_base::failure when the stream fails.
  void Flush();

private:
  struct TXMLAttribute {
    std::string Name, Value;
    bool NewLine = false;
  };
  void AppendAttributes();
  void FlushWhenFull();
  // Events: the text written since the last part, handed over.
  void HandOverBetween(bool beforeEndTag);
  template <typename TPart>
  void HandOver(bool beforeEndTag, TPart&& part, bool newLine = true);
  std::span<const TXMLEvents::TAttribute> TakeAttributes();

  std::ostream* stream_ = nullptr;
  TXMLEvents* events_ = nullptr;
  std::array<TXMLEvents::TAttribute, MaxAttributes> eventAttributes_;
  std::string buffer_;
  int currentIndent_ = 0;
  std::array<TXMLAttribute, MaxAttributes> attributes_;
  int attributeCount_ = 0;
};
