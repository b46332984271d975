#pragma once
// The real renderer drawing a form offscreen, and the pixels it drew.
#include <SDL.h>

#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"
#include "platform/ui/form.h"

namespace tavrin::journey {

// An offscreen canvas the real renderer draws on.
class Canvas {
 public:
  Canvas(int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        painter_(renderer_, fonts_) {}
  ~Canvas() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  bool ok() const { return renderer_ != nullptr && fonts_.ok(); }
  void draw(const Form& form) { painter_.presentIfChanged(form); }
  Colour at(int x, int y) const {
    const auto* p = static_cast<const uint32_t*>(surface_->pixels) + y * (surface_->pitch / 4) + x;
    return Colour::rgb(uint8_t(*p >> 16), uint8_t(*p >> 8), uint8_t(*p));
  }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  FontLibrary fonts_;
  FormRenderer painter_;
};

}  // namespace tavrin::journey
