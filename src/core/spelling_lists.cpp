#include "core/spelling_lists.h"

#include <cstddef>
#include <utility>

#include "platform/text_pieces.h"

namespace tavrin {
void loadSpellPairs(std::string_view bytes, SpellPairs& pairs) {
  pairs.assign(249, SpellPair{});
  std::size_t row = 1;
  forEachPiece(bytes, [&](std::string_view line) {
    if (row >= pairs.size()) return false;
    std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos && tab > 0) {
      pairs[row] = SpellPair{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    }
    ++row;
    return true;
  });
}

std::vector<std::string> loadSpellWords(std::string_view bytes) {
  std::vector<std::string> words;
  forEachPiece(bytes, [&](std::string_view piece) {
    std::string word(piece);
    for (char& c : word) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    words.push_back(std::move(word));
    return true;
  });
  if (!words.empty() && words.back().empty()) words.pop_back();
  return words;
}

}  // namespace tavrin
