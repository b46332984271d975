// Every caption a learner can see stands out from what is really drawn behind it: each screen,
// in both colour schemes, is drawn with the real renderer offscreen and each caption's pixels are
// measured against the pixels beneath them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "in_process_sim.h"
#include "offscreen_canvas.h"
#include "platform/sdl/font_library.h"

namespace tavrin {
namespace {

// The contrast ratio of two colours, by their relative luminance.
double luminance(Colour c) {
  auto channel = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Colour a, Colour b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Finding {
  double worst = 0;  // the lowest contrast of the caption's pixels
  Colour text, behind;
  bool seen = false;  // any of its pixels reach the screen
};

// Measures one caption: it is drawn once in black and once in white to find its pixels (where
// the two differ by at least half), then without text to find what lies beneath them.
using journey::Canvas;

Finding measureCaption(Canvas& canvas, Form& form, Control& c) {
  const int x0 = std::max(0, toPixels(c.left())), y0 = std::max(0, toPixels(c.top()));
  const int x1 = std::min(canvas.width(), toPixels(c.left() + c.width()));
  const int y1 = std::min(canvas.height(), toPixels(c.top() + c.height()));
  Finding f;
  if (x1 <= x0 || y1 <= y0) return f;
  const Colour fore = c.foreColour();
  const std::string caption = c.caption();
  auto grab = [&] {
    canvas.draw(form);
    std::vector<Colour> px;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) px.push_back(canvas.at(x, y));
    return px;
  };
  c.setForeColour(colours::kBlack);
  const std::vector<Colour> dark = grab();
  c.setForeColour(colours::kWhite);
  const std::vector<Colour> light = grab();
  c.setCaption("");
  const std::vector<Colour> bare = grab();
  c.setCaption(caption).setForeColour(fore);
  canvas.draw(form);
  f.worst = 100;
  f.text = fore;
  for (size_t i = 0; i < bare.size(); ++i) {
    const int coverage =
        (light[i].r - dark[i].r + light[i].g - dark[i].g + light[i].b - dark[i].b) / 3;
    if (coverage < 128) continue;
    f.seen = true;
    const double ratio = contrast(fore, bare[i]);
    if (ratio < f.worst) f.worst = ratio, f.behind = bare[i];
  }
  return f;
}

std::string describe(Colour c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Every visible caption of the screen in front that falls short: "name(index) 'caption' text on
// behind ratio".
std::vector<std::string> captionsFallingShort(journey::InProcessSim& sim, int w, int h) {
  Form& form = sim.runner.window()->activeForm();
  Canvas canvas(w, h);
  EXPECT_TRUE(canvas.ok()) << "no renderer or no font";
  if (!canvas.ok()) return {"no canvas"};
  canvas.draw(form);
  std::vector<std::string> faults;
  for (Control& c : form.controls()) {
    if (!c.visible() || c.caption().find_first_not_of(' ') == std::string::npos) continue;
    if (c.kind() == ControlKind::kShape || c.kind() == ControlKind::kPicture) continue;
    const Finding f = measureCaption(canvas, form, c);
    if (!f.seen) continue;
    // Large print (18 points and more: 24 pixels) needs 3:1, the rest 4.5:1.
    const double needed = FontLibrary::pixelSize(c.font()) >= 24 ? 3.0 : 4.5;
    if (f.worst >= needed) continue;
    std::ostringstream line;
    line << c.name() << "(" << c.index() << ") '" << c.caption() << "' " << describe(f.text)
         << " on " << describe(f.behind) << " " << f.worst;
    faults.push_back(line.str());
  }
  return faults;
}

// Screens a learner meets, as script lines from start-up. "F4" in a script swaps the colours.
struct ScreenCase {
  std::string name;
  std::string script;
};

const std::string kSection1 = "wait 1000\nkey down\nkey enter\nwait 200\n";
const std::string kBraille = "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey enter\n";
const std::string kSpelling =
    "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\nwait 200\n";
const std::string kExercise = "key space\nkey esc\nwait 400\nkey space\nwait 3000\nkey a\n";

std::vector<ScreenCase> screens() {
  std::vector<ScreenCase> all;
  for (bool swapped : {false, true}) {
    const std::string f4 = swapped ? "key f4\n" : "";
    const std::string tag = swapped ? "-swapped" : "";
    auto add = [&](const std::string& name, const std::string& script) {
      all.push_back({name + tag, script});
    };
    add("practice", kSection1 + f4);
    add("practice-key", kSection1 + f4 + "key space\nkey q shift\nwait 200\n");
    add("exercise", kSection1 + f4 + kExercise + "wait 200\n");
    add("exercise-result", kSection1 + f4 + kExercise + "wait 70000\n");
    add("exercise-paused", kSection1 + f4 + kExercise + "key pause\nwait 200\n");
    add("section3", "wait 1000\nkey down\nkey down\nkey down\nkey enter\nwait 200\n" + f4);
    add("braille", kBraille + f4 + "key space\nwait 200\n");
    add("braille-exercise", kBraille + f4 + kExercise + "down f\nup f\nwait 200\n");
    add("spelling-menu", kSpelling + f4 + "key down\nwait 200\n");
    add("spelling-question", kSpelling + f4 + "key down\nkey enter\nwait 3000\nkey down\n");
    add("spelling-answered",
        kSpelling + f4 + "key down\nkey enter\nwait 3000\nkey down\nkey enter\nwait 100\n");
    add("menu-after-section", kSection1 + f4 + "key f12\nwait 3000\nkey down\n");
  }
  all.push_back({"menu", "wait 1000\nkey down\n"});
  all.push_back(
      {"settings", "wait 1000\nkey up\nkey up\nkey enter\nwait 200\nkey down\nwait 100\n"});
  return all;
}

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenContrast : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenContrast, EveryCaptionStandsOutFromWhatIsBehindIt) {
  journey::InProcessSim sim("screen 1024 768\n" + GetParam().script);
  const std::vector<std::string> faults = captionsFallingShort(sim, 1024, 768);
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << GetParam().name << all;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenContrast, ::testing::ValuesIn(screens()),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace tavrin
