#include "platform/sdl/screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"

namespace tavrin {
namespace {

uint32_t crc32(const unsigned char* data, size_t n, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(x >> 24), v.push_back(x >> 16), v.push_back(x >> 8), v.push_back(x);
}

void chunk(std::FILE* f, const char* type, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> head;
  put32(head, uint32_t(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  std::vector<unsigned char> tail;
  put32(tail, crc32(body.data(), body.size()));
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
  // zlib stream of stored blocks.
  std::vector<unsigned char> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n >= raw.size() ? 1 : 0);
    z.push_back(n & 0xff), z.push_back(n >> 8);
    z.push_back(~n & 0xff), z.push_back((~n >> 8) & 0xff);
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    if (raw.empty()) break;
  }
  put32(z, (b << 16) | a);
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
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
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
    ok =
        writePng(path, width, height, static_cast<unsigned char*>(surface->pixels), surface->pitch);
    if (!ok && error) *error = "cannot write " + path;
  } else if (error) {
    *error = SDL_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tavrin
