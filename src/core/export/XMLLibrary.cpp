/*
 * TXMLWriter builds XML text in one buffer. It either writes that buffer to a stream, flushing
 * once it holds at least 1 MiB, or, when it has a TXMLEvents receiver, hands each element,
 * instruction, comment and doctype part over as an event. Text gathered between events (indents,
 * line ends, element content) reaches the receiver through Between just before the next event.
 * PutAttribute only queues attributes, and the next element or instruction call consumes them, so
 * they must be put first. Block and doctype opens raise the indent depth and their closes lower
 * it.
 */
#include "XMLLibrary.h"

#include <algorithm>
#include <utility>

#include "support/EscapeTable.h"
#include "support/NumberText.h"

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr std::size_t FlushSize = 1 << 20;

// The characters written as references, and their references.
constexpr std::pair<char, std::string_view> Escapes[] = {
    {'\n', "&#10;"}, {'\r', "&#13;"}, {'"', "&quot;"}, {'&', "&amp;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"},
};

// Escapes also drives AttributeValueAsRead, so writing and reading back stay in step.
constexpr TEscapeTable EscapeTable = MakeEscapeTable(Escapes);

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) { AppendWithEscapes(out, text, EscapeTable); }

// Turns each tab into a space and each reference from Escapes back into its character. Any other
// '&' is kept as it stands: "a&amp;b&#10;" reads as "a&b" and a line feed.
std::string AttributeValueAsRead(std::string_view written) {
  std::string value;
  value.reserve(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '\t') {  // a parser reads each blank of a value as a space
      value += ' ';
      continue;
    }
    // Only '&' starts a search, and the first entry whose reference begins at i wins. Skipping
    // size - 1 and letting the loop add 1 steps past the whole reference.
    const auto* escape = c != '&' ? std::end(Escapes) : std::find_if(std::begin(Escapes), std::end(Escapes), [&](const auto& e) {
      return written.substr(i).starts_with(e.second);
    });
    if (escape == std::end(Escapes)) {
      value += c;
      continue;
    }
    value += escape->first;
    i += escape->second.size() - 1;
  }
  return value;
}

std::string AddEscapeChars(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text);
  return escaped;
}

// A destructor that threw would end the program, so errors are swallowed here; call Flush directly
// to learn of a write failure.
TXMLWriter::~TXMLWriter() {
  try {
    Flush();
  } catch (...) {
  }
}

void TXMLWriter::Flush() {
  // With a receiver, flushing hands the pending text over through Between instead of writing it.
  if (events_) return HandOverBetween(false);
  stream_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  // The buffer is already cleared, so text that failed to write is dropped before the throw.
  if (!*stream_) throw std::ios_base::failure("cannot write the SVG file");
}

void TXMLWriter::FlushWhenFull() {
  if (!events_ && buffer_.size() >= FlushSize) Flush();
}

void TXMLWriter::HandOverBetween(bool beforeEndTag) {
  if (buffer_.empty()) return;
  events_->Between(buffer_, beforeEndTag);
  buffer_.clear();
}

// Copies the queued attributes into eventAttributes_, which the next call overwrites, and empties
// the queue so no attribute reaches two elements.
std::span<const TXMLEvents::TAttribute> TXMLWriter::TakeAttributes() {
  const auto count = static_cast<std::size_t>(attributeCount_);
  for (std::size_t i = 0; i < count; ++i) eventAttributes_[i] = {attributes_[i].Name, attributes_[i].Value};
  attributeCount_ = 0;
  return {eventAttributes_.data(), count};
}

// The text written before the part, then the part, then the line end the
// text writing puts after it.
template <typename TPart>
void TXMLWriter::HandOver(bool beforeEndTag, TPart&& part, bool newLine) {
  // Pending text goes first so the receiver sees content in document order. The line end stays in
  // the buffer and goes with the next hand-over.
  HandOverBetween(beforeEndTag);
  part();
  if (newLine) buffer_ += CRLF;
}

void TXMLWriter::PutAttribute(std::string_view name, std::string_view value, bool newLine) {
  // Once MaxAttributes are queued, further attributes are dropped without notice.
  if (attributeCount_ == MaxAttributes) return;
  TXMLAttribute& attribute = attributes_[static_cast<std::size_t>(attributeCount_++)];
  attribute.Name.assign(name);
  attribute.Value.assign(value);
  attribute.NewLine = newLine;
}

void TXMLWriter::PutAttribute(std::string_view name, double value, int decimals, bool newLine) {
  if (attributeCount_ == MaxAttributes) return;
  TXMLAttribute& attribute = attributes_[static_cast<std::size_t>(attributeCount_++)];
  attribute.Name.assign(name);
  attribute.Value.clear();
  AppendFixed(attribute.Value, value, decimals);
  attribute.NewLine = newLine;
}

void TXMLWriter::AppendAttributes() {
  for (int i = 0; i < attributeCount_; ++i) {
    const TXMLAttribute& attribute = attributes_[static_cast<std::size_t>(i)];
    // A NewLine attribute starts a line indented one level deeper than its element,
    // (currentIndent_ + 1) * TabIncrement spaces.
    if (attribute.NewLine) {
      buffer_ += CRLF;
      buffer_.append(static_cast<std::size_t>((currentIndent_ + 1) * TabIncrement), ' ');
    }
    buffer_ += ' ';
    buffer_ += attribute.Name;
    buffer_ += "=\"";
    buffer_ += attribute.Value;
    buffer_ += '"';
  }
  attributeCount_ = 0;
}

// Builds the same text as AppendAttributes but leaves the queue as it is; the caller clears it.
std::string TXMLWriter::GetAttributeStr() const {
  std::string text;
  for (int i = 0; i < attributeCount_; ++i) {
    const TXMLAttribute& attribute = attributes_[static_cast<std::size_t>(i)];
    if (attribute.NewLine) text += std::string(CRLF) + std::string(static_cast<std::size_t>((currentIndent_ + 1) * TabIncrement), ' ');
    text += ' ' + attribute.Name + "=\"" + attribute.Value + '"';
  }
  return text;
}

void TXMLWriter::XMLIndent() { buffer_.append(static_cast<std::size_t>(currentIndent_ * TabIncrement), ' '); }

void TXMLWriter::XMLOpenElementAttributes(std::string_view element, bool closed, bool newLine) {
  XMLIndent();
  // The indent goes into the buffer first, so in event mode it is handed over as Between text
  // ahead of the start event.
  if (events_) return HandOver(false, [&] { events_->StartElement(element, TakeAttributes(), closed); }, newLine);
  buffer_ += '<';
  buffer_ += element;
  AppendAttributes();
  buffer_ += closed ? "/>" : ">";
  if (newLine) buffer_ += CRLF;
  FlushWhenFull();
}

void TXMLWriter::XMLOpenElementBlock(std::string_view element) {
  XMLOpenElementAttributes(element, false, true);
  SetIndent(true);
}

void TXMLWriter::XMLCloseElementBlock(std::string_view element) {
  SetIndent(false);
  XMLCloseElementIndent(element);
}

void TXMLWriter::XMLWriteClosedElementAttrib(std::string_view tag) { XMLOpenElementAttributes(tag, true, true); }

void TXMLWriter::XMLWriteCompleteElementAttrib(std::string_view tag, std::string_view data) {
  // The data is appended as given, so the caller escapes it, as WriteAllLabels does. No line end
  // follows the open tag, so the content stays inline.
  XMLOpenElementAttributes(tag, false, false);
  buffer_ += data;
  XMLCloseElement(tag);
}

void TXMLWriter::XMLCloseElement(std::string_view element) {
  if (events_) return HandOver(true, [&] { events_->EndElement(); });
  buffer_ += "</";
  buffer_ += element;
  buffer_ += '>';
  buffer_ += CRLF;
  FlushWhenFull();
}

void TXMLWriter::XMLCloseElementIndent(std::string_view element) {
  XMLIndent();
  XMLCloseElement(element);
}

void TXMLWriter::XMLWritePIDeclaration(std::string_view element) {
  XMLIndent();
  if (events_) {
    const std::string data = GetAttributeStr();
    attributeCount_ = 0;
    // The data drops the blank before the first attribute; with no attributes it is empty.
    return HandOver(false, [&] { events_->Instruction(element, std::string_view(data).substr(data.empty() ? 0 : 1)); });
  }
  buffer_ += "<?";
  buffer_ += element;
  AppendAttributes();
  buffer_ += "?>";
  buffer_ += CRLF;
}

void TXMLWriter::XMLWriteComment(std::string_view comment) {
  XMLIndent();
  if (events_) return HandOver(false, [&] { events_->Comment(comment); });
  buffer_ += "<!--";
  buffer_ += comment;
  buffer_ += "-->";
  buffer_ += CRLF;
}

void TXMLWriter::XMLOpenInternalDocType(std::string_view root, std::string_view dtdType, std::string_view dtdName,
                                        std::string_view dtdUrl) {
  XMLIndent();
  if (events_) {
    const bool isPublic = dtdType == "PUBLIC";
    // For PUBLIC, dtdName is the public id and dtdUrl the system id; otherwise dtdName is passed
    // as the system id.
    HandOver(false, [&] { events_->DocType(root, isPublic ? dtdName : std::string_view(), isPublic ? dtdUrl : dtdName); });
    return SetIndent(true);
  }
  buffer_ += "<!DOCTYPE ";
  buffer_ += root;
  if (!dtdType.empty()) (buffer_ += ' ') += dtdType;
  for (std::string_view quoted : {dtdName, dtdUrl})
    if (!quoted.empty()) ((buffer_ += " \"") += quoted) += '"';
  buffer_ += " [";
  buffer_ += CRLF;
  SetIndent(true);
}

void TXMLWriter::XMLWriteInternalEntity(std::string_view name, std::string_view value) {
  XMLIndent();
  if (events_) return HandOver(false, [&] { events_->Entity(name, value); });
  buffer_ += "<!ENTITY ";
  buffer_ += name;
  buffer_ += " \"";
  buffer_ += value;
  buffer_ += "\">";
  buffer_ += CRLF;
}

void TXMLWriter::XMLCloseInternalDocType() {
  if (events_) {
    XMLIndent();
    HandOver(false, [&] { events_->EndDocType(); });
  } else {
    // "]>" is written at the doctype's inner indent, and the level drops only afterwards.
    XMLWriteIndentEOL("]>");
  }
  SetIndent(false);
}

// These raw writes never hand anything over; in event mode their text reaches the receiver as
// Between text at the next event.
void TXMLWriter::XMLNewLine() { buffer_ += CRLF; }

void TXMLWriter::XMLWriteLine(std::string_view text) {
  buffer_ += text;
  buffer_ += CRLF;
}

void TXMLWriter::XMLWriteIndented(std::string_view text) {
  XMLIndent();
  buffer_ += text;
}

void TXMLWriter::XMLWriteIndentEOL(std::string_view text) {
  XMLWriteIndented(text);
  buffer_ += CRLF;
}

// Splits on CR, LF or CRLF and writes each piece on its own indented line. "a\r\nb\n\nc" gives a,
// b, an empty line and c, and a trailing line end adds no empty line.
void TXMLWriter::XMLWriteMultiLineIndent(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    XMLWriteIndentEOL(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + (text.substr(end, 2) == CRLF ? 2 : 1));
  }
}

void TXMLWriter::SetIndent(bool increment) {
  // The decrement stops at 0, so a surplus close cannot make the indent negative.
  currentIndent_ = increment ? currentIndent_ + 1 : std::max(0, currentIndent_ - 1);
}

// Clears the indent and any queued attributes but keeps buffered text.
void TXMLWriter::ResetXMLWriter() {
  currentIndent_ = 0;
  attributeCount_ = 0;
}
