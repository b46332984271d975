#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"

namespace tavrin {
namespace {

void put32(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(x >> 24), v.push_back(x >> 16), v.push_back(x >> 8), v.push_back(x);
}

void chunk(std::FILE* f, const char* type, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> head;
  put32(head, uint32_t(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  std::vector<unsigned char> tail;
  put32(tail, uint32_t(::crc32(0, body.data(), uInt(body.size()))));
  std::fwrite(head.data(), 1, head.size(), f);
  std::fwrite(body.data(), 1, body.size(), f);
  std::fwrite(tail.data(), 1, tail.size(), f);
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const unsigned char* rgb, int pitch) {
  std::vector<unsigned char> raw;
  raw.reserve(size_t(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb + size_t(y) * pitch, rgb + size_t(y) * pitch + size_t(width) * 3);
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<unsigned char> z(size);
  if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  z.resize(size);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::fwrite(sig, 1, 8, f);
  std::vector<unsigned char> ihdr;
  put32(ihdr, width), put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(f, "IHDR", ihdr);
  chunk(f, "IDAT", z);
  chunk(f, "IEND", {});
  return std::fclose(f) == 0;
}

bool saveScreenshot(const Form& form, int width, int height, const std::string& path,
                    std::string* error) {
  // 32 bits a pixel: the software renderer draws lines (frames, circles) only on 8, 16 and
  // 32-bit surfaces; on a 24-bit one they silently come out missing.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (renderer) {
    FontLibrary fonts;
    {
      FormRenderer painter(renderer, fonts);
      painter.draw(form);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                            static_cast<size_t>(y) * surface->pitch);
      for (int x = 0; x < width; ++x) {
        unsigned char* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        out[0] = static_cast<unsigned char>(row[x] >> 16);
        out[1] = static_cast<unsigned char>(row[x] >> 8);
        out[2] = static_cast<unsigned char>(row[x]);
      }
    }
    ok = writePng(path, width, height, rgb.data(), width * 3);
    if (!ok && error) *error = "cannot write " + path;
  } else if (error) {
    *error = SDL_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tavrin
