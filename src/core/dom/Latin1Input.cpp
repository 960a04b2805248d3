/*
 * Reads the text through a TTextSource into a 64 KiB raw buffer. The constructor pulls in the
 * start of the text to find the encoding its XML declaration names. Read then passes bytes on
 * unchanged or, for ISO-8859-1, widens each byte above 127 into a two-byte UTF-8 sequence. Read
 * keeps its place across calls in rawAt_ and rawSize_, and in pending_ when a character's second
 * byte did not fit the caller's buffer.
 */
#include "Latin1Input.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/AsciiRun.h"
#include "support/TextMatch.h"

namespace {

// 65536 bytes, the most one Refill can hold.
constexpr std::size_t ReadSize = std::size_t{1} << 16;

// The encoding named in the XML declaration at the start of the text, or empty.
std::string DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml")) return {};
  // The declaration runs to the first "?>"; without one, the whole start that was read is
  // searched.
  return std::string(DeclarationValue(text.substr(0, text.find("?>")), "encoding"));
}

}  // namespace

std::string_view DeclarationValue(std::string_view declaration, std::string_view name) {
  const std::size_t at = declaration.find(name);
  if (at == std::string_view::npos) return {};
  // Only the first place the name appears is tried; blanks may stand around the "=", as in version
  // = '1.0'.
  std::size_t start = declaration.find_first_not_of(" \t\r\n", at + name.size());
  if (start == std::string_view::npos || declaration[start] != '=') return {};
  start = declaration.find_first_not_of(" \t\r\n", start + 1);
  if (start == std::string_view::npos || (declaration[start] != '"' && declaration[start] != '\'')) return {};
  // The value ends at the next quote of the kind it opened with, so "a'b" reads as a'b; with no
  // closing quote it is empty.
  const std::size_t close = declaration.find(declaration[start], start + 1);
  return close == std::string_view::npos ? std::string_view() : declaration.substr(start + 1, close - start - 1);
}

TLatin1Input::TLatin1Input(const TXMLDocument::TTextSource& read)
    : read_(read), raw_(std::make_unique_for_overwrite<char[]>(ReadSize)) {
  // The declaration is within the first few hundred bytes.
  while (!ended_ && rawSize_ < 512) Refill();
  // Refill appends after what is already there, so the loop stops once 512 bytes or the end are
  // reached, though one read may bring in far more.
  const std::string declared = DeclaredEncoding({raw_.get(), rawSize_});
  if (SameIgnoringCase(declared, "ISO-8859-1")) declared_ = declared;
}

void TLatin1Input::Refill() {
  const std::size_t got = read_(raw_.get() + rawSize_, ReadSize - rawSize_);
  rawSize_ += got;
  // A read of zero bytes marks the end; Read stops refilling after it.
  ended_ = got == 0;
}

std::size_t TLatin1Input::Read(char* buffer, std::size_t length) {
  std::size_t filled = 0;
  // The byte held back by the last call goes first, so a character split across two calls stays
  // whole.
  if (pending_ && length > 0) {
    buffer[filled++] = pending_;
    pending_ = 0;
  }
  while (filled < length) {
    if (rawAt_ == rawSize_) {
      // Everything read was handed over, so the buffer starts again from its front.
      rawSize_ = rawAt_ = 0;
      if (ended_) break;
      // A text handed over as it is goes straight into the parser's buffer.
      if (declared_.empty()) return filled + read_(buffer + filled, length - filled);
      Refill();
      continue;
    }
    const char* from = raw_.get() + rawAt_;
    const std::size_t available = std::min(rawSize_ - rawAt_, length - filled);
    if (declared_.empty()) {
      std::memcpy(buffer + filled, from, available);
      filled += available;
      rawAt_ += available;
      continue;
    }
    // ASCII goes over as it is; a byte above it becomes two.
    const std::size_t ascii = AsciiRunLength({from, available});
    std::memcpy(buffer + filled, from, ascii);
    filled += ascii;
    rawAt_ += ascii;
    if (ascii == available) continue;
    const auto byte = static_cast<unsigned char>(from[ascii]);
    // Example: 0xE9 gives 0xC3 then 0xA9; the first byte always fits because the loop only runs
    // while filled is below length.
    buffer[filled++] = static_cast<char>(0xC0 | (byte >> 6));
    const char second = static_cast<char>(0x80 | (byte & 0x3F));
    ++rawAt_;
    // When the buffer is full the second byte waits in pending_; it is never 0, since it always
    // has the 0x80 bit set.
    if (filled < length) buffer[filled++] = second;
    else pending_ = second;
  }
  return filled;
}
