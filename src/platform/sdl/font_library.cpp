#include "platform/sdl/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

std::string findFont(const char* pattern) {
  std::string path;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return path;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      std::string fam = reinterpret_cast<const char*>(family);
      // Only a sans face that keeps Arial's metrics (or the DejaVu fallback) will do.
      if (fam.find("Liberation Sans") != std::string::npos ||
          fam.find("DejaVu Sans") != std::string::npos || fam.find("Arial") != std::string::npos)
        path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

class FontMeasurer : public TextMeasurer {
 public:
  double textWidthTwips(std::string_view text, const Font& font) override {
    return fonts_.textWidthPixels(text, font) * kTwipsPerPixel;
  }
  FontLibrary fonts_;
};

}  // namespace

std::string latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

FontLibrary::FontLibrary() {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  regularPath_ = findFont("Liberation Sans:style=Regular");
  boldPath_ = findFont("Liberation Sans:style=Bold");
  if (regularPath_.empty()) regularPath_ = findFont("DejaVu Sans:style=Book");
  if (boldPath_.empty()) boldPath_ = findFont("DejaVu Sans:style=Bold");
  if (boldPath_.empty()) boldPath_ = regularPath_;
}

FontLibrary::~FontLibrary() {
  if (!TTF_WasInit()) return;
  for (auto& [key, open] : open_)
    if (open.font) TTF_CloseFont(open.font);
}

int FontLibrary::pixelSize(const Font& font) {
  // Points to pixels at 96 pixels an inch; never below a readable minimum.
  return std::max(6, int(std::lround(font.size * 96.0 / 72.0)));
}

TTF_Font* FontLibrary::get(const Font& font) {
  OpenFont* open = openFont(font);
  return open ? open->font : nullptr;
}

FontLibrary::OpenFont* FontLibrary::openFont(const Font& font) {
  if (!ok()) return nullptr;
  const int px = std::min(pixelSize(font), 2000);
  auto key = std::make_pair(font.bold, px);
  auto it = open_.find(key);
  if (it != open_.end()) {
    it->second.lastUse = ++uses_;
    return &it->second;
  }
  if (open_.size() >= kMaxOpenFonts) {
    auto oldest = std::min_element(open_.begin(), open_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    open_.erase(oldest);
  }
  OpenFont& opened = open_[key];
  opened.font = TTF_OpenFont((font.bold ? boldPath_ : regularPath_).c_str(), px);
  opened.lastUse = ++uses_;
  return &opened;
}

SDL_Surface* FontLibrary::render(std::string_view latin1, const Font& font, Colour colour) {
  OpenFont* open = latin1.empty() ? nullptr : openFont(font);
  if (!open || !open->font) return nullptr;
  open->holdsImages = true;
  holdingImages_ = true;
  return TTF_RenderUTF8_Blended(open->font, latin1ToUtf8(latin1).c_str(),
                                SDL_Color{colour.r, colour.g, colour.b, 255});
}

void FontLibrary::releaseGlyphImages() {
  if (!holdingImages_) return;
  holdingImages_ = false;
  for (auto& [key, open] : open_) {
    if (!open.holdsImages || !open.font) continue;
    open.holdsImages = false;
    // Setting the hinting, even to what it was, is how SDL_ttf lets a font's glyphs go.
    TTF_SetFontHinting(open.font, TTF_GetFontHinting(open.font));
  }
}

int FontLibrary::textWidthPixels(std::string_view latin1, const Font& font) {
  TTF_Font* f = get(font);
  if (!f || latin1.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, latin1ToUtf8(latin1).c_str(), &w, &h) != 0) return 0;
  return w;
}

std::unique_ptr<TextMeasurer> FontLibrary::createMeasurer() {
  auto m = std::make_unique<FontMeasurer>();
  if (!m->fonts_.ok()) return nullptr;
  return m;
}

}  // namespace tavrin
