#pragma once
// Text written with some characters as references: a table of 256 entries
// (empty for a character written as it is), the text appended in runs
// between the escaped characters. The runs are found sixteen bytes at a
// time with the vector units: the escaped characters are few, and most
// values (numbers, path data) hold none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

struct TEscapeTable {
  static constexpr std::size_t MaxEscaped = 8;
  std::array<std::string_view, 256> References{};
  // The escaped characters, the first repeated to fill the array.
  std::array<char, MaxEscaped> Escaped{};
};

template <std::size_t N>
constexpr TEscapeTable MakeEscapeTable(const std::pair<char, std::string_view> (&escapes)[N]) {
  static_assert(N >= 1 && N <= TEscapeTable::MaxEscaped);
  TEscapeTable table{};
  for (const auto& [c, reference] : escapes) table.References[static_cast<unsigned char>(c)] = reference;
  for (std::size_t k = 0; k < TEscapeTable::MaxEscaped; ++k) table.Escaped[k] = escapes[k < N ? k : 0].first;
  return table;
}

// Where the first character at or after i that the table escapes is, or
// the text's size.
inline std::size_t NextEscaped(std::string_view text, std::size_t i, const TEscapeTable& table) {
  using TBlock = char __attribute__((vector_size(16)));
  for (; i + sizeof(TBlock) <= text.size(); i += sizeof(TBlock)) {
    TBlock block, hits{};
    std::memcpy(&block, text.data() + i, sizeof block);
    for (char c : table.Escaped) hits |= block == c;
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if (halves[0] | halves[1]) break;
  }
  while (i < text.size() && table.References[static_cast<unsigned char>(text[i])].empty()) ++i;
  return i;
}

inline void AppendWithEscapes(std::string& out, std::string_view text, const TEscapeTable& table) {
  std::size_t run = 0;
  for (std::size_t i = NextEscaped(text, 0, table); i < text.size(); i = NextEscaped(text, i + 1, table)) {
    out.append(text.data() + run, i - run).append(table.References[static_cast<unsigned char>(text[i])]);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}
