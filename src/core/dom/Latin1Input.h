#pragma once
// A text that declares itself ISO-8859-1 handed to the parser in UTF-8, by
// runs of ASCII at a time: libxml2 turns such a text over byte by byte. The
// parse is told to read UTF-8 and ignore the declaration, and the document
// is given the declared encoding back, to be written in it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "XMLDom.h"

// A value of an XML declaration ("encoding", "standalone"), or empty.
std::string_view DeclarationValue(std::string_view declaration, std::string_view name);

class TLatin1Input {
public:
  // Reads the start of the text from read, to see what it declares.
  explicit TLatin1Input(const TXMLDocument::TTextSource& read);
  // The encoding the text declares when it is ISO-8859-1 (as it spells it),
  // else empty: the text is then handed over as it is.
  const std::string& Declared() const { return declared_; }
  // Fills the buffer with the text (in UTF-8 when Declared() is not empty);
  // 0 at its end.
  std::size_t Read(char* buffer, std::size_t length);

private:
  void Refill();

  const TXMLDocument::TTextSource& read_;
  std::string declared_;
  std::unique_ptr<char[]> raw_;    // what was read, as read (not zeroed first)
  std::size_t rawSize_ = 0, rawAt_ = 0;  // how much, and how much of it is handed over
  char pending_ = 0;        // the second byte of a character the last buffer could not hold
  bool ended_ = false;
};
