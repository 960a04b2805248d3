#pragma once
// libxml2's names and texts compared with ours, without making strings.

#include <libxml/xmlstring.h>

#include <cstring>
#include <string_view>

// Whether the text is exactly wanted (never when there is no text).
inline bool Equal(const xmlChar* text, std::string_view wanted) {
  const char* chars = reinterpret_cast<const char*>(text);
  if (!chars) return false;
  if (wanted.empty()) return chars[0] == '\0';
  // The first letter turns most texts away without a call.
  return chars[0] == wanted[0] && std::strncmp(chars, wanted.data(), wanted.size()) == 0 && chars[wanted.size()] == '\0';
}
