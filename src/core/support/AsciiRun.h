#pragma once
// How many bytes at the start of a text are ASCII, looked at eight at a
// time: the fast path of the encoding conversions over markup.

#include <cstdint>
#include <cstring>
#include <string_view>

inline std::size_t AsciiRunLength(std::string_view text) {
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}
