#pragma once
// The built-in text resources are lines ended by CR LF; their loaders walk them piece by piece.
#include <cstddef>
#include <string_view>

namespace tavrin {

// Calls `piece` for every piece of `bytes` between CR LF pairs, the last one included (empty when
// the text ends with CR LF), until it returns false.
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

}  // namespace tavrin
