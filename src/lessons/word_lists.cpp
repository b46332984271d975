#include "lessons/word_lists.h"

#include <cstddef>

namespace tavrin {
namespace {

// Calls `piece` for every piece of `bytes` between CR LF pairs, the last one included, until
// it returns false.
template <typename Fn>
void forEachPiece(std::string_view bytes, Fn piece) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      piece(bytes.substr(start));
      return;
    }
    if (!piece(bytes.substr(start, end - start))) return;
    start = end + 2;
  }
}

}  // namespace

std::vector<std::string> loadWordList(std::string_view bytes) {
  std::vector<std::string> words;
  forEachPiece(bytes, [&](std::string_view piece) {
    words.emplace_back(piece);
    return true;
  });
  return words;
}

void loadProverbs(std::string_view bytes, ProverbTable& table) {
  table.fill(ProverbRow{});
  std::size_t row = 1;
  forEachPiece(bytes, [&](std::string_view piece) {
    if (row >= table.size()) return false;
    table[row++].text = std::string(piece);
    return true;
  });
}

}  // namespace tavrin
