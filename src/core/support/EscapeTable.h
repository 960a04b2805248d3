#pragma once
// Text written with some characters as references: a table of 256 entries
// (empty for a character written as it is), the text appended in runs
// between the escaped characters.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

using TEscapeTable = std::array<std::string_view, 256>;

template <std::size_t N>
constexpr TEscapeTable MakeEscapeTable(const std::pair<char, std::string_view> (&escapes)[N]) {
  TEscapeTable table{};
  for (const auto& [c, reference] : escapes) table[static_cast<unsigned char>(c)] = reference;
  return table;
}

inline void AppendWithEscapes(std::string& out, std::string_view text, const TEscapeTable& table) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view reference = table[static_cast<unsigned char>(text[i])];
    if (reference.empty()) continue;
    out.append(text.data() + run, i - run).append(reference);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}
