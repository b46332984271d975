#pragma once
// The fonts the tutor draws with: "Arial" is drawn with Liberation Sans (its metric twin),
// found through fontconfig, with DejaVu Sans as the fallback. Fonts are opened once per pixel
// size and kept while they are in use: captions fitted to their width come in many sizes, and
// each open font holds its own glyphs (large ones at large print), so the fonts least recently
// used are closed beyond a dozen.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/form.h"

typedef struct _TTF_Font TTF_Font;

namespace tavrin {

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool ok() const { return !regularPath_.empty(); }
  // The font for a size in points (at 15 twips a pixel); nullptr when none can be opened. Valid
  // until the next call.
  TTF_Font* get(const Font& font);
  static int pixelSize(const Font& font);
  // Width in pixels of Latin-1 text.
  int textWidthPixels(std::string_view latin1, const Font& font);

  // A measurer for the control model, or nullptr when no font can be found.
  static std::unique_ptr<TextMeasurer> createMeasurer();

 private:
  static constexpr size_t kMaxOpenFonts = 12;
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  std::string regularPath_, boldPath_;
  std::map<std::pair<bool, int>, OpenFont> open_;  // by bold and pixel size
  uint64_t uses_ = 0;
};

// Latin-1 (the tutor's single-byte text) to UTF-8 for drawing.
std::string latin1ToUtf8(std::string_view latin1);

}  // namespace tavrin
