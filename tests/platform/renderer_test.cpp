// The real renderer draws real frames offscreen; pixels are checked where a lit key and a
// caption must be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"
#include "platform/ui/form.h"

namespace tavrin {
namespace {

struct Canvas {
  Canvas(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Canvas() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Colour at(int x, int y) const {
    auto* p = static_cast<uint32_t*>(surface->pixels) + y * (surface->pitch / 4) + x;
    return Colour::rgb(uint8_t(*p >> 16), uint8_t(*p >> 8), uint8_t(*p));
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

TEST(Renderer, DrawsALitButtonRedAndItsCaptionInsideIt) {
  Canvas canvas(400, 300);
  ASSERT_NE(canvas.renderer, nullptr);
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok()) << "no Liberation Sans or DejaVu Sans font installed";
  Form form("test");
  form.setBackColour(colours::kBlack);
  Control& key = form.add(ControlKind::kButton, "kbd", 16);
  // 100x100 pixels at (30, 40).
  key.place(30 * 15, 40 * 15, 100 * 15, 100 * 15).setFont({"Arial", 40, true});
  key.setCaption("W").setBackColour(colours::kRed).setForeColour(colours::kBlack);
  key.setAlign(Align::kCentre);
  Control& hidden = form.add(ControlKind::kLabel, "lblHidden");
  hidden.place(200 * 15, 0, 100 * 15, 100 * 15).setBackColour(colours::kWhite).hide();
  {
    FormRenderer renderer(canvas.renderer, fonts);
    renderer.draw(form);
  }
  SDL_RenderPresent(canvas.renderer);

  EXPECT_EQ(canvas.at(5, 5), colours::kBlack);     // the form's background
  EXPECT_EQ(canvas.at(40, 130), colours::kRed);    // inside the button, away from the text
  EXPECT_EQ(canvas.at(250, 50), colours::kBlack);  // hidden controls are not drawn
  // The caption: some dark pixels in the middle of the button.
  int dark = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 50; x < 110; ++x) {
      Colour c = canvas.at(x, y);
      if (c.r < 100 && c.g < 100 && c.b < 100) ++dark;
    }
  EXPECT_GT(dark, 100);
}

TEST(Renderer, PresentsOnlyWhenTheFormChanged) {
  Canvas canvas(200, 100);
  FontLibrary fonts;
  Form form("test");
  Control& label = form.add(ControlKind::kLabel, "lbl");
  label.place(0, 0, 3000, 1500).setCaption("Score: 1 / 2");
  FormRenderer renderer(canvas.renderer, fonts);
  EXPECT_TRUE(renderer.presentIfChanged(form));
  EXPECT_FALSE(renderer.presentIfChanged(form));
  label.setCaption("Score: 1 / 2");  // the same caption is no change
  EXPECT_FALSE(renderer.presentIfChanged(form));
  label.setCaption("Score: 2 / 3");
  EXPECT_TRUE(renderer.presentIfChanged(form));
}

// A small screen: a keyboard picture, keys and labels overlapping it, a hidden label.
void buildScreen(Form& form) {
  form.setBackColour(colours::kBlack);
  form.add(ControlKind::kPicture, "Image1")
      .place(0, 0, 3000, 2400)
      .setPicture(PictureKind::kKeyboard);
  for (int i = 0; i < 4; ++i) {
    Control& key = form.add(ControlKind::kButton, "kbd", i);
    key.place(300 + i * 1200, 600, 1000, 1000).setCaption(std::string(1, char('A' + i)));
    key.setFont({"Arial", 20, true}).setAlign(Align::kCentre).setBackColour(colours::kWhite);
  }
  Control& status = form.add(ControlKind::kLabel, "lblStatus");
  status.place(0, 2400, 6000, 600).setCaption("Time left: 60").setFont({"Arial", 14, true});
  form.add(ControlKind::kLabel, "lblHidden").place(3000, 0, 1500, 1500).hide();
}

// After the first frame only the changed areas are drawn again: the picture must be exactly
// what drawing the whole form gives.
TEST(Renderer, DrawingOnlyWhatChangedGivesTheWholeFrame) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  const std::vector<std::pair<const char*, std::function<void(Form&)>>> changes = {
      {"a key lit", [](Form& f) { f("kbd", 1).setBackColour(colours::kRed); }},
      {"the clock", [](Form& f) { f("lblStatus").setCaption("Time left: 59"); }},
      {"a key moved", [](Form& f) { f("kbd", 0).setLeft(2000); }},
      {"a key hidden", [](Form& f) { f("kbd", 3).hide(); }},
      {"a label shown over the keys",
       [](Form& f) { f("lblHidden").show().setCaption("Paused").setBackColour(colours::kWhite); }},
      {"two changes far apart",
       [](Form& f) {
         f("kbd", 0).setForeColour(colours::kRed);
         f("lblStatus").setForeColour(colours::kRed);
       }},
  };
  for (const auto& [what, change] : changes) {
    Canvas partial(400, 200), whole(400, 200);
    Form form("test");
    buildScreen(form);
    FormRenderer incremental(partial.renderer, fonts);
    ASSERT_TRUE(incremental.presentIfChanged(form));
    change(form);
    ASSERT_TRUE(incremental.presentIfChanged(form)) << what;
    FormRenderer(whole.renderer, fonts).draw(form);
    SDL_RenderFlush(whole.renderer);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) differing += !(partial.at(x, y) == whole.at(x, y));
    EXPECT_EQ(differing, 0) << what;
  }
}

// The fonts let their glyphs go after every frame: text drawn with them later, in the same size
// or another, wrapped or not, is drawn exactly as by fonts that never drew anything.
TEST(Renderer, TextIsDrawnTheSameAfterItsFontsLetTheirGlyphsGo) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  Form form("test");
  form.setBackColour(colours::kWhite);
  Control& line = form.add(ControlKind::kLabel, "lblPart");
  line.place(0, 0, 6000, 2250).setFont({"Arial", 20, false}).setForeColour(colours::kBlack);
  Control& score = form.add(ControlKind::kLabel, "lblScore");
  score.place(0, 2250, 6000, 750).setFont({"Arial", 14, true}).setForeColour(colours::kBlack);
  Canvas canvas(400, 200);
  FormRenderer renderer(canvas.renderer, fonts);
  const std::vector<std::pair<const char*, std::function<void(Form&)>>> frames = {
      {"first", [](Form& f) { f("lblScore").setCaption("Score: 1 / 2"); }},
      {"a new score", [](Form& f) { f("lblScore").setCaption("Score: 12 / 21"); }},
      {"a wrapped line",
       [](Form& f) { f("lblPart").setCaption("Many hands make light work, said the proverb."); }},
      {"the line in another size", [](Form& f) { f("lblPart").setFontSize(23.5); }},
      {"back to the first size", [](Form& f) {
         f("lblPart").setFontSize(20).setCaption("Light work makes many hands.");
         f("lblScore").setCaption("Score: 2 / 2");
       }}};
  for (const auto& [what, change] : frames) {
    change(form);
    ASSERT_TRUE(renderer.presentIfChanged(form)) << what;
    SDL_RenderFlush(canvas.renderer);
    Canvas fresh(400, 200);
    FontLibrary freshFonts;
    FormRenderer(fresh.renderer, freshFonts).draw(form);
    SDL_RenderFlush(fresh.renderer);
    int differing = 0, ink = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        differing += !(canvas.at(x, y) == fresh.at(x, y));
        ink += canvas.at(x, y).r < 128;
      }
    EXPECT_EQ(differing, 0) << what;
    EXPECT_GT(ink, 100) << what;
  }
}

TEST(Renderer, AChangeToAHiddenControlDrawsNothing) {
  Canvas canvas(400, 200);
  FontLibrary fonts;
  Form form("test");
  buildScreen(form);
  FormRenderer renderer(canvas.renderer, fonts);
  EXPECT_TRUE(renderer.presentIfChanged(form));
  form("lblHidden").setCaption("not shown");
  EXPECT_FALSE(renderer.presentIfChanged(form));
}

// How far across a stroke of ink reaches through `(cx, cy)` along the unit direction `(nx, ny)`,
// counting only unbroken ink from that point outwards in both directions.
double solidWidthAcross(const Canvas& canvas, double cx, double cy, double nx, double ny) {
  auto ink = [&](double d) {
    const Colour c = canvas.at(int(cx + nx * d), int(cy + ny * d));
    return c.r + c.g + c.b < 600;
  };
  double width = 0;
  for (int side : {-1, 1})
    for (double d = side * 0.5; ink(d) && std::abs(d) < 200; d += side * 0.5) width += 0.5;
  return width;
}

TEST(Renderer, TheTickAndTheCrossAreSolidThickStrokes) {
  constexpr int kSize = 240;
  const double s = kSize;
  for (PictureKind kind : {PictureKind::kTick, PictureKind::kCross}) {
    Canvas canvas(kSize, kSize);
    FontLibrary fonts;
    Form form("test");
    form.add(ControlKind::kPicture, "mark").setPicture(kind).place(0, 0, s * 15, s * 15);
    {
      FormRenderer renderer(canvas.renderer, fonts);
      renderer.draw(form);
    }
    SDL_RenderPresent(canvas.renderer);
    // Points along each stroke, and the direction across it.
    struct Across {
      double x, y, nx, ny;
    };
    std::vector<Across> points;
    const double r = std::sqrt(0.5);
    if (kind == PictureKind::kTick) {
      // Down from the left to the foot, then up to the right.
      for (double f : {0.3, 0.5, 0.7}) {
        const double dx = s / 4, dy = s / 3, len = std::hypot(dx, dy);
        points.push_back({s / 6 + f * dx, s / 2 + f * dy, -dy / len, dx / len});
      }
      for (double f : {0.3, 0.5, 0.7}) {
        const double dx = s * 5 / 12, dy = -s * 2 / 3, len = std::hypot(dx, dy);
        points.push_back({s * 5 / 12 + f * dx, s * 5 / 6 + f * dy, -dy / len, dx / len});
      }
    } else {
      for (double f : {0.3, 0.4, 0.6, 0.7}) {
        points.push_back({f * s, f * s, r, -r});
        points.push_back({(1 - f) * s, f * s, r, r});
      }
    }
    for (const Across& p : points) {
      const double width = solidWidthAcross(canvas, p.x, p.y, p.nx, p.ny);
      EXPECT_GE(width, s / 10) << (kind == PictureKind::kTick ? "tick" : "cross") << " at " << p.x
                               << "," << p.y;
      // Deep enough to stand out from the white around it.
      const Colour c = canvas.at(int(p.x), int(p.y));
      EXPECT_LT(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b, 140)
          << (kind == PictureKind::kTick ? "tick" : "cross");
    }
  }
}

}  // namespace
}  // namespace tavrin
