#pragma once
// The fonts the tutor draws with: "Arial" is drawn with Liberation Sans (its metric twin),
// found through fontconfig, with DejaVu Sans as the fallback. Fonts are opened once per pixel
// size and kept while they are in use: captions fitted to their width come in many sizes, so
// the fonts least recently used are closed beyond a dozen. Each font keeps images of the glyphs
// it has drawn; at large print they are large, and new characters at new sizes would add to
// them for a whole lesson, while the renderer keeps whole texts drawn anyway: the renderer lets
// them go after each frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/form.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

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
  // Latin-1 text drawn in a colour on a transparent 32-bit surface (the caller frees it);
  // nullptr when it cannot be drawn. The font keeps the images of the glyphs drawn, for the
  // next text in it, until releaseGlyphImages().
  SDL_Surface* render(std::string_view latin1, const Font& font, Colour colour);
  // Lets go the glyph images kept since the last call (with them, the glyphs' metrics).
  void releaseGlyphImages();

  // A measurer for the control model, or nullptr when no font can be found.
  static std::unique_ptr<TextMeasurer> createMeasurer();

 private:
  static constexpr size_t kMaxOpenFonts = 12;
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
    bool holdsImages = false;  // has drawn since its glyph images were let go
  };
  // The open font for a size, opened now if need be (closing the least recently used).
  OpenFont* openFont(const Font& font);

  std::string regularPath_, boldPath_;
  std::map<std::pair<bool, int>, OpenFont> open_;  // by bold and pixel size
  uint64_t uses_ = 0;
  bool holdingImages_ = false;
};

// Latin-1 (the tutor's single-byte text) to UTF-8 for drawing.
std::string latin1ToUtf8(std::string_view latin1);

}  // namespace tavrin
