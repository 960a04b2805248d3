/*
 * Appends characters to a std::string as UTF-8, one code point at a time, or as whole Latin-1 text
 * whose ASCII runs are copied in bulk and whose other bytes each become two bytes.
 */
#pragma once
// Characters appended in UTF-8.

#include <string>
#include <string_view>

#include "AsciiRun.h"

inline void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Two bytes carry 11 bits: for 0xE9 the lead is 0xC0|3 = 0xC3 and the trail 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Latin-1 text appended in UTF-8, runs of ASCII as they are.
inline void AppendLatin1AsUtf8(std::string& out, std::string_view latin1) {
  for (std::size_t i = 0; i < latin1.size();) {
    const std::size_t ascii = AsciiRunLength(latin1.substr(i));
    out.append(latin1.data() + i, ascii);
    i += ascii;
    // The cast through unsigned char keeps bytes above 0x7F positive, so 0xE9 reaches AppendUtf8
    // as 233.
    if (i < latin1.size()) AppendUtf8(out, static_cast<unsigned char>(latin1[i++]));
  }
}
