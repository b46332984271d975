#include "core/word_lists.h"

#include <cstddef>

#include "platform/text_pieces.h"

namespace tavrin {

std::vector<std::string> loadWordList(std::string_view bytes) {
  std::vector<std::string> words;
  forEachPiece(bytes, [&](std::string_view piece) {
    words.emplace_back(piece);
    return true;
  });
  return words;
}

void loadProverbs(std::string_view bytes, ProverbTable& table) {
  table.assign(125, ProverbRow{});
  std::size_t row = 1;
  forEachPiece(bytes, [&](std::string_view piece) {
    if (row >= table.size()) return false;
    table[row++].text = std::string(piece);
    return true;
  });
}

}  // namespace tavrin
