// What a partially sighted learner sees, drawn with the real renderer offscreen at the sizes of
// common screens and in both colour schemes: each mark and box keeps to its own space, outlines
// grow with the screen, the keyboard stands in the middle, and the pause picture, the Braille
// dots and the letters typed show when they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/control_names.h"
#include "in_process_sim.h"
#include "offscreen_canvas.h"
#include "spelling/spelling_draw.h"

namespace tavrin {
namespace {

using journey::Canvas;
using journey::InProcessSim;

struct Size {
  int w, h;
};
const std::vector<Size> kSizes = {{800, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}};

std::string where(Size s, bool swapped) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + (swapped ? " after F4" : "");
}

std::string sized(Size s) {
  return "screen " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n";
}

const std::string kToSection1 = "wait 1000\nkey down\nkey enter\n";
const std::string kToBraille = "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey enter\n";
const std::string kToSpelling =
    "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\n";
// From practice to a running exercise, its first item on the screen.
const std::string kToExercise = "key space\nkey esc\nwait 400\nkey space\n";

struct Rect {
  int x0, y0, x1, y1;  // x1, y1 exclusive
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Rect pixelsOf(const Control& c) {
  return {toPixels(c.left()), toPixels(c.top()), toPixels(c.left()) + toPixels(c.width()),
          toPixels(c.top()) + toPixels(c.height())};
}

Rect grown(const Rect& r, int by, Size screen) {
  return {std::max(0, r.x0 - by), std::max(0, r.y0 - by), std::min(screen.w, r.x1 + by),
          std::min(screen.h, r.y1 + by)};
}

// The pixels of `region` as drawn now.
std::vector<Colour> drawn(Canvas& canvas, const Form& form, const Rect& region) {
  canvas.draw(form);
  std::vector<Colour> px;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x) px.push_back(canvas.at(x, y));
  return px;
}

// The pixels of `region` that differ between two states of the form, `change` making the
// second and `undo` going back to the first.
std::vector<std::pair<int, int>> differing(Canvas& canvas, Form& form, const Rect& region,
                                           const std::function<void()>& change,
                                           const std::function<void()>& undo) {
  const std::vector<Colour> before = drawn(canvas, form, region);
  change();
  const std::vector<Colour> after = drawn(canvas, form, region);
  undo();
  canvas.draw(form);
  std::vector<std::pair<int, int>> out;
  const int w = region.x1 - region.x0;
  for (size_t i = 0; i < before.size(); ++i)
    if (!(before[i] == after[i])) out.emplace_back(region.x0 + int(i) % w, region.y0 + int(i) / w);
  return out;
}

// The pixels a control puts on the screen within `region`: where it differs with the control
// shown and hidden.
std::vector<std::pair<int, int>> pixelsDrawnBy(Canvas& canvas, Form& form, Control& c,
                                               const Rect& region) {
  const bool was = c.visible();
  c.show();
  return differing(
      canvas, form, region, [&] { c.hide(); }, [&] { c.setVisible(was); });
}

// The pixels of a control's words within `region`: where it differs with its caption and
// without.
std::vector<std::pair<int, int>> captionPixels(Canvas& canvas, Form& form, Control& c,
                                               const Rect& region) {
  const std::string caption = c.caption();
  return differing(
      canvas, form, region, [&] { c.setCaption(""); }, [&] { c.setCaption(caption); });
}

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

// The tick or the cross stands on the chosen answer's line, beside its words: it covers none of
// them, reaches into none of the frame round the line, and stands out from the line's ground.
class AtEachSize : public ::testing::TestWithParam<Size> {};

TEST_P(AtEachSize, TheTickAndTheCrossStandBesideTheAnswer) {
  const Size size = GetParam();
  for (bool swapped : {false, true})
    for (bool multipleChoice : {false, true})
      for (bool right : {true, false}) {
        const std::string at = where(size, swapped) + (right ? " right" : " wrong") +
                               (multipleChoice ? " multiple choice" : " right or wrong");
        InProcessSim sim(sized(size) + kToSpelling + (swapped ? "key f4\n" : "") +
                         (multipleChoice ? "key down\nkey down\n" : "key down\n") + "key enter\n");
        Tutor& t = sim.tutor();
        const SpellingState& spelling = sim.spelling();
        // The line that answers right, and the other.
        int rightLine = spelling.rightChoice - 1;
        if (spelling.kind == kSpellMultipleChoice)
          rightLine = t.form(control::kMenuLine, 0).caption() ==
                              t.material.spellPairs[size_t(spelling.row)].correct
                          ? 0
                          : 1;
        const int chosen = right ? rightLine : 1 - rightLine;
        Canvas canvas(size.w, size.h);
        ASSERT_TRUE(canvas.ok());
        bool checked = false;
        t.form.setPainter([&](Form& f) {
          Control& mark = f(right ? control::kTick : control::kCross);
          if (checked || !mark.visible()) return;
          checked = true;
          const Control& line = f(control::kMenuLine, chosen);
          const Rect box = pixelsOf(line);
          const double words = f.textWidth(line.caption(), line.font());
          const Rect wordsBox{toPixels(line.left() + (line.width() - words) / 2) - 1, box.y0,
                              toPixels(line.left() + (line.width() + words) / 2) + 1, box.y1};
          const auto marked = pixelsDrawnBy(canvas, f, mark, grown(pixelsOf(mark), 2, size));
          ASSERT_GT(marked.size(), size_t(box.y1 - box.y0)) << at << ": no mark drawn";
          std::map<uint32_t, int> colours;
          for (auto [x, y] : marked) {
            EXPECT_TRUE(box.contains(x, y)) << at << ": the mark leaves its line at " << x;
            EXPECT_FALSE(wordsBox.contains(x, y)) << at << ": the mark is over the words";
            ++colours[canvas.at(x, y).value()];
            if (!box.contains(x, y) || wordsBox.contains(x, y)) return;
          }
          const auto ink = std::max_element(colours.begin(), colours.end(),
                                            [](auto a, auto b) { return a.second < b.second; });
          EXPECT_GE(contrast(Colour::fromValue(ink->first), line.backColour()), 4.5) << at;
        });
        sim.run((chosen == 0 ? "key down\n" : "key up\n") + std::string("key enter\n"));
        EXPECT_TRUE(checked) << at << ": no mark was shown";
      }
}

// The score's box and the clock's (a spelling question's number) take the band above the part
// bar: they cover nothing of the big item's letters nor of the part bar and its frame, and each
// stands on one ground, not across two panels.
TEST_P(AtEachSize, TheScoreAndTheClockKeepToTheirBand) {
  const Size size = GetParam();
  struct Place {
    const char* name;
    std::string script;
  };
  const std::vector<Place> places = {
      {"exercise", kToSection1 + kToExercise},
      {"Braille exercise", kToBraille + kToExercise},
      {"multiple choice", kToSpelling + "key down\nkey down\nkey enter\nkey down\nkey enter\n"},
      {"right or wrong", kToSpelling + "key down\nkey enter\nkey down\nkey enter\n"},
  };
  for (bool swapped : {false, true})
    for (const Place& p : places) {
      const std::string at = where(size, swapped) + " " + p.name;
      InProcessSim sim(sized(size) + p.script + (swapped ? "key f4\n" : ""));
      Form& f = sim.tutor().form;
      Canvas canvas(size.w, size.h);
      ASSERT_TRUE(canvas.ok());
      Control& item = f(control::kItem);
      // A letter with a tail, as large as the section shows it.
      if (item.visible() && std::string(p.name).find("exercise") != std::string::npos)
        item.setCaption("Q");
      int partBarTop = size.h;
      for (Control* bar : f.all(control::kPartBar))
        if (bar->visible()) partBarTop = std::min(partBarTop, pixelsOf(*bar).y0);
      if (f(control::kPartBarFrame).visible())
        partBarTop = std::min(partBarTop, pixelsOf(f(control::kPartBarFrame)).y0);
      for (std::string_view name : {control::kScore, control::kClock}) {
        Control& box = f(name);
        if (!box.visible()) continue;
        const std::string what = at + " " + std::string(name);
        const Rect r = pixelsOf(box);
        const Rect around = grown(r, 4, size);
        const auto letters = captionPixels(canvas, f, item, around);
        const auto boxed = pixelsDrawnBy(canvas, f, box, around);
        int hidden = 0, onBar = 0;
        for (auto point : boxed) {
          hidden += std::find(letters.begin(), letters.end(), point) != letters.end();
          onBar += point.second >= partBarTop;
        }
        EXPECT_EQ(hidden, 0) << what << " covers the item's letters";
        EXPECT_EQ(onBar, 0) << what << " reaches the part bar";
        // One ground all round the box.
        std::map<uint32_t, int> ground;
        for (int x = r.x0 - 2; x < r.x1 + 2; ++x)
          for (int y : {r.y0 - 2, r.y1 + 1})
            if (x >= 0 && x < size.w && y >= 0 && y < size.h) ++ground[canvas.at(x, y).value()];
        for (int y = r.y0; y < r.y1; ++y)
          for (int x : {r.x0 - 2, r.x1 + 1})
            if (x >= 0 && x < size.w) ++ground[canvas.at(x, y).value()];
        EXPECT_EQ(ground.size(), 1u) << what << " stands across more than one ground at " << r.x0
                                     << "," << r.y0 << "-" << r.x1 << "," << r.y1;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSpace, AtEachSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) {
                           return "Screen" + std::to_string(info.param.w) + "x" +
                                  std::to_string(info.param.h);
                         });

// Consecutive pixels of `colour` from (x, y) going right.
int runOf(Canvas& canvas, int x, int y, Colour colour) {
  int n = 0;
  while (x + n < canvas.width() && canvas.at(x + n, y) == colour) ++n;
  return n;
}

// The frame round the current part, the Braille cell and its dots are outlined at least 0.4 % of
// the screen's height thick, at every size.
TEST(ScreenSpace, OutlinesGrowWithTheScreen) {
  for (Size size : kSizes) {
    InProcessSim sim(sized(size) + kToBraille + "wait 200\n");
    Form& f = sim.tutor().form;
    Canvas canvas(size.w, size.h);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(f);
    const int least = int(std::ceil(0.004 * size.h));
    const Rect frame = pixelsOf(f(control::kPartBarFrame));
    const Rect block = pixelsOf(f(control::kBrailleBlock));
    const Rect dot = pixelsOf(f(control::kBrailleDot, 0));
    EXPECT_GE(runOf(canvas, frame.x0, (frame.y0 + frame.y1) / 2, colours::kRed), least)
        << where(size, false) << " part frame";
    // Above the first row of dots (the begin button crosses the middle of the cell).
    EXPECT_GE(runOf(canvas, block.x0, (block.y0 + dot.y0) / 2, colours::kBlack), least)
        << where(size, false) << " Braille cell";
    EXPECT_GE(runOf(canvas, dot.x0, (dot.y0 + dot.y1) / 2, colours::kBlack), least)
        << where(size, false) << " Braille dot";
  }
}

// The on-screen keyboard has the same margin at its left and at its right.
TEST(ScreenSpace, TheKeyboardStandsInTheMiddle) {
  for (Size size : kSizes) {
    InProcessSim sim(sized(size) + kToSection1 + "wait 200\n");
    Form& f = sim.tutor().form;
    Canvas canvas(size.w, size.h);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(f);
    const Rect space = pixelsOf(f(control::kKey, 57));
    const int y = (space.y0 + space.y1) / 2;
    int left = 0, right = size.w - 1;
    while (left < size.w && canvas.at(left, y) == colours::kBlack) ++left;
    while (right > 0 && canvas.at(right, y) == colours::kBlack) --right;
    EXPECT_LE(std::abs(left - (size.w - 1 - right)), 2) << where(size, false);
  }
}

// The Pause key on every screen that waits for the space bar shows the pause picture.
TEST(ScreenSpace, PauseShowsItsPictureOnEveryBeginScreen) {
  const Size size{1280, 720};
  const std::vector<std::pair<const char*, std::string>> screens = {
      {"section 1 practice", kToSection1},
      {"section 1 exercise", kToSection1 + "key space\nkey esc\nwait 400\n"},
      {"section 3 practice", "wait 1000\nkey down\nkey down\nkey down\nkey enter\n"},
      {"Braille practice", kToBraille},
      {"Braille exercise", kToBraille + "key space\nkey esc\nwait 400\n"},
  };
  for (const auto& [name, script] : screens) {
    InProcessSim sim(sized(size) + script + "wait 200\nkey pause\nwait 200\n");
    Form& f = sim.tutor().form;
    ASSERT_TRUE(f(control::kBeginButton).visible()) << name;
    Canvas canvas(size.w, size.h);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(f);
    // The picture's dark keyboard at the corners, its white band across the middle.
    EXPECT_EQ(canvas.at(2, 2), Colour::rgb(40, 44, 52)) << name;
    EXPECT_EQ(canvas.at(2, size.h / 2), colours::kWhite) << name;
  }
}

// F4 in the Braille section changes the colours only: the title stays on the waiting screen and
// the red dots of the chord just made stay in the cell.
TEST(ScreenSpace, F4InBrailleKeepsTheTitleAndTheDotsTyped) {
  for (Size size : kSizes) {
    InProcessSim sim(sized(size) + kToBraille + "key f4\n");
    Form& f = sim.tutor().form;
    Canvas canvas(size.w, size.h);
    ASSERT_TRUE(canvas.ok());
    Control& title = f(control::kTitle);
    EXPECT_FALSE(captionPixels(canvas, f, title, pixelsOf(title)).empty())
        << where(size, true) << " title";
    sim.run("key space\ndown f\ndown d\nup d\nup f\nkey f4\n");
    canvas.draw(f);
    for (int d : {0, 1}) {
      const Rect dot = pixelsOf(f(control::kBrailleDot, d));
      EXPECT_EQ(canvas.at((dot.x0 + dot.x1) / 2, (dot.y0 + dot.y1) / 2), colours::kRed)
          << where(size, false) << " dot " << d + 1;
    }
  }
}

// The straight spelling test shows the letters as they are typed, even with help still queued
// when the test began, and F4 there is drawn at once.
TEST(ScreenSpace, TheStraightSpellingTestShowsTheLettersTyped) {
  for (Size size : kSizes) {
    InProcessSim sim(sized(size) + kToSpelling + "key f1\nkey f1\nkey f1\nkey up\n");
    Form& f = sim.tutor().form;
    Canvas canvas(size.w, size.h);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(f);
    const int64_t began = sim.runner.platform().now();
    sim.run("key enter\nkey r\nkey e\nkey c\n");
    // Typed as soon as the question's number has been said.
    EXPECT_LT(sim.runner.platform().now() - began, 2000) << where(size, false);
    Control& item = f(control::kItem);
    ASSERT_EQ(item.caption(), "rec");
    const Rect r = pixelsOf(item);
    auto inkOf = [&](Colour colour) {
      int n = 0;
      for (int y = r.y0; y < r.y1; y += 2)
        for (int x = r.x0; x < r.x1; x += 2) n += canvas.at(x, y) == colour;
      return n;
    };
    canvas.draw(f);
    EXPECT_GT(inkOf(item.foreColour()), 0) << where(size, false) << ": no letters seen";
    sim.run("key f4\n");
    canvas.draw(f);
    EXPECT_EQ(canvas.at(r.x0 + 1, r.y0 + 1), item.backColour()) << where(size, true);
    EXPECT_GT(inkOf(item.foreColour()), 0) << where(size, true) << ": no letters seen";
  }
}

}  // namespace
}  // namespace tavrin
