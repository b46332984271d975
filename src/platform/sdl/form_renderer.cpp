#include "platform/sdl/form_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace tavrin {
namespace {

void setColour(SDL_Renderer* r, Colour c, uint8_t alpha = 255) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
}

void fillRect(SDL_Renderer* r, int x, int y, int w, int h, Colour c) {
  setColour(r, c);
  SDL_Rect rect{x, y, w, h};
  SDL_RenderFillRect(r, &rect);
}

void frameRect(SDL_Renderer* r, int x, int y, int w, int h, int thickness, Colour c) {
  setColour(r, c);
  for (int i = 0; i < thickness && 2 * i < w && 2 * i < h; ++i) {
    SDL_Rect rect{x + i, y + i, w - 2 * i, h - 2 * i};
    SDL_RenderDrawRect(r, &rect);
  }
}

void fillEllipse(SDL_Renderer* r, int x, int y, int w, int h, Colour c) {
  setColour(r, c);
  const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  for (int row = 0; row < h; ++row) {
    double dy = (row + 0.5 - ry) / ry;
    double half = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    SDL_RenderDrawLine(r, int(std::lround(cx - half)), y + row, int(std::lround(cx + half)) - 1,
                       y + row);
  }
  (void)cy;
}

// A solid stroke through the points, `thickness` wide, with round ends and joints: filled
// triangles, so it has no gaps at any angle.
void stroke(SDL_Renderer* r, std::initializer_list<SDL_FPoint> points, float thickness, Colour c) {
  const SDL_Color colour{c.r, c.g, c.b, 255};
  std::vector<SDL_Vertex> v;
  auto triangle = [&](SDL_FPoint a, SDL_FPoint b, SDL_FPoint d) {
    for (SDL_FPoint p : {a, b, d}) v.push_back(SDL_Vertex{p, colour, SDL_FPoint{0, 0}});
  };
  const float half = thickness / 2;
  constexpr int kRoundSteps = 24;
  const SDL_FPoint* previous = nullptr;
  for (const SDL_FPoint& p : points) {
    // A disc at every point makes the ends and the joints round.
    for (int i = 0; i < kRoundSteps; ++i) {
      const double a0 = 2 * std::numbers::pi * i / kRoundSteps,
                   a1 = 2 * std::numbers::pi * (i + 1) / kRoundSteps;
      triangle(p, SDL_FPoint{p.x + half * float(std::cos(a0)), p.y + half * float(std::sin(a0))},
               SDL_FPoint{p.x + half * float(std::cos(a1)), p.y + half * float(std::sin(a1))});
    }
    if (previous) {
      const float dx = p.x - previous->x, dy = p.y - previous->y;
      const float len = std::hypot(dx, dy);
      if (len > 0) {
        const float nx = -dy / len * half, ny = dx / len * half;
        const SDL_FPoint a{previous->x + nx, previous->y + ny},
            b{previous->x - nx, previous->y - ny};
        const SDL_FPoint d{p.x + nx, p.y + ny}, e{p.x - nx, p.y - ny};
        triangle(a, b, d);
        triangle(b, e, d);
      }
    }
    previous = &p;
  }
  SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), nullptr, 0);
}

}  // namespace

FormRenderer::~FormRenderer() {
  for (auto& [key, t] : cache_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

const FormRenderer::TextTexture* FormRenderer::text(std::string_view latin1, const Font& font,
                                                    Colour colour) {
  if (latin1.empty()) return nullptr;
  std::string key(latin1);
  key += '\x1f';
  key += std::to_string(FontLibrary::pixelSize(font)) + (font.bold ? "b" : "r") +
         std::to_string(colour.value());
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUse = frame_;
    return &it->second;
  }
  TextTexture& entry = cache_[key];
  entry.lastUse = frame_;
  SDL_Surface* s = fonts_.render(latin1, font, colour);
  if (!s) return nullptr;
  entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
  entry.width = s->w;
  entry.height = s->h;
  SDL_FreeSurface(s);
  if (!entry.texture) return nullptr;
  cachedBytes_ += costOf(entry);
  evictUnused();
  return &entry;
}

void FormRenderer::evictUnused() {
  // Large print makes large textures (a shortcut's name at full size is over a megabyte): the
  // cache keeps what the screens in use show, up to a bound in bytes, and gives up first what
  // has gone longest unseen, never what the frame being drawn uses.
  while (cachedBytes_ > kMaxCachedBytes || cache_.size() > kMaxCachedTexts) {
    auto oldest = std::min_element(cache_.begin(), cache_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    if (oldest == cache_.end() || oldest->second.lastUse == frame_) return;
    forget(oldest);
  }
}

void FormRenderer::evictStale() {
  // Texts of screens left long ago (a finished run's clock and scores, another section's items)
  // are let go, so that the cache holds the lesson of the moment rather than all it has seen.
  if (frame_ % 64 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUse > kStaleAfterFrames) forget(it);
    it = next;
  }
}

void FormRenderer::forget(std::unordered_map<std::string, TextTexture>::iterator entry) {
  if (entry->second.texture) {
    SDL_DestroyTexture(entry->second.texture);
    cachedBytes_ -= costOf(entry->second);
  }
  cache_.erase(entry);
}

std::vector<std::string> FormRenderer::wrap(std::string_view caption, const Font& font, int width) {
  std::vector<std::string> lines;
  std::string shown = displayCaption(caption);
  size_t start = 0;
  while (start <= shown.size()) {
    size_t end = shown.find_first_of("\r\n", start);
    std::string para =
        shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Words move to the next line when the line would be wider than the control.
    std::string current;
    size_t pos = 0;
    while (pos < para.size()) {
      size_t next = para.find(' ', pos);
      std::string word =
          para.substr(pos, next == std::string::npos ? std::string::npos : next - pos + 1);
      std::string trial = current + word;
      std::string trimmed = trial;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      if (!current.empty() && fonts_.textWidthPixels(trimmed, font) > width) {
        lines.push_back(current);
        current = word;
      } else {
        current = trial;
      }
      if (next == std::string::npos) break;
      pos = next + 1;
    }
    lines.push_back(current);
    if (end == std::string::npos) break;
    start =
        end + ((shown[end] == '\r' && end + 1 < shown.size() && shown[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

void FormRenderer::drawCaption(const Control& c, int x, int y, int w, int h,
                               bool centreVertically) {
  if (c.caption().empty()) return;
  TTF_Font* f = fonts_.get(c.font());
  if (!f) return;
  std::vector<std::string> lines = wrap(c.caption(), c.font(), w);
  const int lineHeight = TTF_FontLineSkip(f);
  int total = lineHeight * int(lines.size());
  int ty = centreVertically ? y + (h - total) / 2 : y;
  clipTo(SDL_Rect{x, y, w, h});
  for (const std::string& line : lines) {
    std::string drawn = line;
    if (c.align() != Align::kLeft)
      while (!drawn.empty() && drawn.back() == ' ' && c.align() == Align::kCentre) drawn.pop_back();
    if (const TextTexture* t = text(drawn, c.font(), c.foreColour())) {
      int tx = x;
      if (c.align() == Align::kCentre) tx = x + (w - t->width) / 2;
      if (c.align() == Align::kRight) tx = x + w - t->width;
      SDL_Rect dst{tx, ty, t->width, t->height};
      SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
    }
    ty += lineHeight;
  }
  unclip();
}

void FormRenderer::drawPicture(const Control& c, int x, int y, int w, int h) {
  clipTo(SDL_Rect{x, y, w, h});
  switch (c.picture()) {
    case PictureKind::kKeyboard:
    case PictureKind::kPaused: {
      // A keyboard seen from above: dark case, rows of pale keys.
      fillRect(renderer_, x, y, w, h, Colour::rgb(40, 44, 52));
      const int rows = 6, cols = 15;
      const int kw = w / (cols + 1), kh = h / (rows + 3);
      for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
          int kx = x + kw / 2 + k * kw + (r % 2) * kw / 4, ky = y + kh * 2 + r * kh;
          fillRect(renderer_, kx + 4, ky + 4, kw - 8, kh - 8, Colour::rgb(205, 208, 214));
          frameRect(renderer_, kx + 4, ky + 4, kw - 8, kh - 8, 2, Colour::rgb(120, 124, 130));
        }
      if (c.picture() == PictureKind::kPaused) {
        Font big{"Arial", h / 6.0 * 0.75, true};
        Font small{"Arial", h / 16.0 * 0.75, true};
        fillRect(renderer_, x, y + h / 4, w, h / 2, Colour::rgb(255, 255, 255));
        if (const TextTexture* t = text("Paused", big, colours::kBlack)) {
          SDL_Rect dst{x + (w - t->width) / 2, y + h / 4 + h / 40, t->width, t->height};
          SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
        }
        if (const TextTexture* t = text("Press any key to resume", small, colours::kRed)) {
          SDL_Rect dst{x + (w - t->width) / 2, y + h / 2 + h / 12, t->width, t->height};
          SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
        }
      }
      break;
    }
    // The tick and the cross are strokes in the picture's text colour, on its back colour only
    // when it is opaque: beside an answer they lie on the answer's own ground.
    case PictureKind::kTick: {
      if (c.opaque()) fillRect(renderer_, x, y, w, h, c.backColour());
      const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
      stroke(renderer_,
             {{fx + fw / 6, fy + fh / 2},
              {fx + fw * 5 / 12, fy + fh * 5 / 6},
              {fx + fw * 5 / 6, fy + fh / 6}},
             std::max(4.0f, fw / 7), c.foreColour());
      break;
    }
    case PictureKind::kCross: {
      if (c.opaque()) fillRect(renderer_, x, y, w, h, c.backColour());
      const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
      const float lo = 1 / 5.0f, hi = 4 / 5.0f, t = std::max(4.0f, fw / 7);
      stroke(renderer_, {{fx + fw * lo, fy + fh * lo}, {fx + fw * hi, fy + fh * hi}}, t,
             c.foreColour());
      stroke(renderer_, {{fx + fw * hi, fy + fh * lo}, {fx + fw * lo, fy + fh * hi}}, t,
             c.foreColour());
      break;
    }
    case PictureKind::kNone:
      break;
  }
  unclip();
}

void FormRenderer::drawControl(const Control& c) {
  const int x = toPixels(c.left()), y = toPixels(c.top());
  const int w = toPixels(c.width()), h = toPixels(c.height());
  if (w <= 0 || h <= 0) return;
  switch (c.kind()) {
    case ControlKind::kPicture:
      drawPicture(c, x, y, w, h);
      break;
    case ControlKind::kShape:
      if (c.shape() == ShapeKind::kCircle) {
        fillEllipse(renderer_, x, y, w, h, c.borderColour());
        int bw = c.borderWidth();
        fillEllipse(renderer_, x + bw, y + bw, w - 2 * bw, h - 2 * bw,
                    c.filled() ? c.backColour() : colours::kWhite);
      } else {
        if (c.filled()) fillRect(renderer_, x, y, w, h, c.backColour());
        frameRect(renderer_, x, y, w, h, c.borderWidth(), c.borderColour());
      }
      break;
    case ControlKind::kLabel:
      if (c.opaque()) fillRect(renderer_, x, y, w, h, c.backColour());
      drawCaption(c, x, y, w, h, false);
      break;
    case ControlKind::kButton: {
      fillRect(renderer_, x, y, w, h, c.backColour());
      // A raised key: light top and left edges, dark bottom and right.
      const int edge = std::max(1, std::min(w, h) / 24);
      fillRect(renderer_, x, y, w, edge, colours::kWhite);
      fillRect(renderer_, x, y, edge, h, colours::kWhite);
      fillRect(renderer_, x, y + h - edge, w, edge, Colour::rgb(64, 64, 64));
      fillRect(renderer_, x + w - edge, y, edge, h, Colour::rgb(64, 64, 64));
      drawCaption(c, x + edge, y + edge, w - 2 * edge, h - 2 * edge, true);
      break;
    }
    case ControlKind::kTextBox:
      fillRect(renderer_, x, y, w, h, c.backColour());
      frameRect(renderer_, x, y, w, h, 1, Colour::rgb(100, 100, 100));
      drawCaption(c, x + 2, y + 2, w - 4, h - 4, false);
      break;
  }
}

namespace {

SDL_Rect pixelRect(const Control& c) {
  return SDL_Rect{toPixels(c.left()), toPixels(c.top()), toPixels(c.width()), toPixels(c.height())};
}

// Everything the renderer draws a control from.
bool looksTheSame(const Control& a, const Control& b) {
  if (!a.visible() && !b.visible()) return true;
  return a.visible() == b.visible() && a.kind() == b.kind() && a.left() == b.left() &&
         a.top() == b.top() && a.width() == b.width() && a.height() == b.height() &&
         a.caption() == b.caption() && a.font() == b.font() && a.backColour() == b.backColour() &&
         a.foreColour() == b.foreColour() && a.borderColour() == b.borderColour() &&
         a.borderWidth() == b.borderWidth() && a.align() == b.align() && a.opaque() == b.opaque() &&
         a.filled() == b.filled() && a.shape() == b.shape() && a.picture() == b.picture();
}

}  // namespace

void FormRenderer::clipTo(const SDL_Rect& r) {
  SDL_Rect clip = r;
  if (area_ && !SDL_IntersectRect(&r, &*area_, &clip)) clip = SDL_Rect{0, 0, 0, 0};
  // An empty clip rectangle would switch clipping off; a one-pixel one off the screen does not.
  if (clip.w <= 0 || clip.h <= 0) clip = SDL_Rect{-1, -1, 1, 1};
  SDL_RenderSetClipRect(renderer_, &clip);
}

void FormRenderer::unclip() {
  SDL_RenderSetClipRect(renderer_, area_ ? &*area_ : nullptr);
}

void FormRenderer::draw(const Form& form) {
  ++frame_;
  area_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  setColour(renderer_, form.backColour());
  SDL_RenderClear(renderer_);
  for (const Control& c : form.controls())
    if (c.visible()) drawControl(c);
  fonts_.releaseGlyphImages();
}

void FormRenderer::drawArea(const Form& form, const SDL_Rect& area) {
  area_ = area;
  SDL_RenderSetClipRect(renderer_, &area);
  fillRect(renderer_, area.x, area.y, area.w, area.h, form.backColour());
  for (const Control& c : form.controls()) {
    const SDL_Rect r = pixelRect(c);
    if (c.visible() && SDL_HasIntersection(&r, &area)) drawControl(c);
  }
  area_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

std::optional<std::vector<SDL_Rect>> FormRenderer::changedAreas(const Form& form) const {
  const auto& controls = form.controls();
  if (shown_.size() != controls.size() || !(shownBack_ == form.backColour())) return std::nullopt;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return std::nullopt;
  const SDL_Rect screen{0, 0, width, height};
  std::vector<SDL_Rect> areas;
  long long pixels = 0;
  auto add = [&](const Control& c) {
    SDL_Rect r = pixelRect(c), onScreen;
    if (!c.visible() || !SDL_IntersectRect(&r, &screen, &onScreen)) return;
    areas.push_back(onScreen);
    pixels += (long long)onScreen.w * onScreen.h;
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    if (looksTheSame(shown_[i], controls[i])) continue;
    add(shown_[i]);  // where it was
    add(controls[i]);
  }
  // Many changes (a new screen laid out): one whole frame is cheaper.
  if (areas.size() > 64 || pixels * 2 > (long long)width * height) return std::nullopt;
  return areas;
}

void FormRenderer::present(const std::vector<SDL_Rect>& areas) {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  // The software renderer draws straight into the window's framebuffer, which keeps its
  // contents: only the areas drawn again need to reach the display.
  if (window && !areas.empty() && SDL_RenderFlush(renderer_) == 0 &&
      SDL_UpdateWindowSurfaceRects(window, areas.data(), int(areas.size())) == 0)
    return;
  SDL_RenderPresent(renderer_);
}

bool FormRenderer::presentIfChanged(const Form& form) {
  if (form.revision() == drawnRevision_) return false;
  ++frame_;
  evictStale();
  drawnRevision_ = form.revision();
  const std::optional<std::vector<SDL_Rect>> areas = changedAreas(form);
  if (areas && areas->empty()) return false;
  if (areas) {
    for (const SDL_Rect& area : *areas) drawArea(form, area);
    fonts_.releaseGlyphImages();
    present(*areas);
  } else {
    draw(form);
    present({});
  }
  shown_.assign(form.controls().begin(), form.controls().end());
  shownBack_ = form.backColour();
  return true;
}

}  // namespace tavrin
