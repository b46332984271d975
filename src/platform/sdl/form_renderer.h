#pragma once
// Draws a form with SDL2: every visible control in the form's order, text through SDL2_ttf.
// Rendered text is kept as textures, so a frame with nothing new costs next to nothing. After
// the first frame only the areas of controls whose look changed are drawn again and sent to
// the display: a lit key or a ticking clock does not redraw and send a whole screen. The fonts'
// own images of the glyphs drawn are let go after each frame, as the textures keep the texts.
#include <SDL_rect.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/ui/form.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tavrin {

class FormRenderer {
 public:
  FormRenderer(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~FormRenderer();
  FormRenderer(const FormRenderer&) = delete;
  FormRenderer& operator=(const FormRenderer&) = delete;

  // Draws the whole form (does not present).
  void draw(const Form& form);
  // Bytes held by the cache of rendered text, its textures' own structures counted (at most
  // kMaxCachedBytes).
  size_t cachedBytes() const { return cachedBytes_; }
  size_t cachedTexts() const { return cache_.size(); }
  // Draws and presents what changed since the last frame. True when anything was drawn.
  bool presentIfChanged(const Form& form);
  // The next frame is drawn whole (the display lost the window's contents, or another form is
  // shown).
  void forgetFrame() {
    drawnRevision_ = 0;
    shown_.clear();
  }

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUse = 0;  // the frame that last drew it
  };
  const TextTexture* text(std::string_view latin1, const Font& font, Colour colour);
  void evictUnused();
  void evictStale();
  void forget(std::unordered_map<std::string, TextTexture>::iterator entry);
  void drawControl(const Control& c);
  // Where the look of the form differs from the frame on the display; nullopt: everywhere.
  std::optional<std::vector<SDL_Rect>> changedAreas(const Form& form) const;
  void drawArea(const Form& form, const SDL_Rect& area);
  void present(const std::vector<SDL_Rect>& areas);
  // Clips drawing to `r` within the area being drawn; unclip() returns to that area.
  void clipTo(const SDL_Rect& r);
  void unclip();
  void drawCaption(const Control& c, int x, int y, int w, int h, bool centreVertically);
  void drawPicture(const Control& c, int x, int y, int w, int h);
  std::vector<std::string> wrap(std::string_view caption, const Font& font, int width);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  static constexpr size_t kMaxCachedBytes = 4000000;
  // What a texture costs besides its pixels: its structures, the cache's entry and key, the
  // rest of the last page of its pixels.
  static constexpr size_t kTextureOverheadBytes = 2048;
  static size_t costOf(const TextTexture& t) {
    return size_t(t.width) * size_t(t.height) * 4 + kTextureOverheadBytes;
  }
  static constexpr size_t kMaxCachedTexts = 2000;
  static constexpr uint64_t kStaleAfterFrames = 600;  // a few minutes of a run
  std::unordered_map<std::string, TextTexture> cache_;
  size_t cachedBytes_ = 0;
  uint64_t frame_ = 0;
  uint64_t drawnRevision_ = 0;
  // The controls as last drawn, and the form's colour then.
  std::vector<Control> shown_;
  Colour shownBack_;
  std::optional<SDL_Rect> area_;  // the area being drawn; none for a whole frame
};

// Twips to whole pixels.
inline int toPixels(double twips) {
  return int(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

}  // namespace tavrin
