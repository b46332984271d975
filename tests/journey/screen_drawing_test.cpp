// What the learner sees on the screens, drawn with the real renderer offscreen at the sizes of
// common screens: nothing stops short of an edge or pokes out of its panel, the spelling
// highlight frames its line, and the Braille screen has no stray marks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "in_process_sim.h"
#include "offscreen_canvas.h"

namespace tavrin {
namespace {

using journey::Canvas;
using journey::InProcessSim;

const std::vector<std::pair<int, int>> kScreens = {
    {1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}};

std::string size(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Draws the screen in front.
Canvas& drawn(Canvas& canvas, InProcessSim& sim) {
  canvas.draw(sim.runner.window()->activeForm());
  return canvas;
}

int px(double twips) {
  return toPixels(twips);
}

const std::string kToSpelling =
    "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\nwait 200\n";
const std::string kToBraille = "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey enter\n";

TEST(ScreenEdges, TitleAndStatusLineReachTheRightEdge) {
  for (auto [w, h] : kScreens) {
    InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) + "\nwait 1000\n");
    Canvas canvas(w, h);
    ASSERT_TRUE(canvas.ok());
    drawn(canvas, sim);
    const Control& title = sim.control("lblTitle");
    const Control& status = sim.control("Label4");
    EXPECT_EQ(canvas.at(w - 1, px(title.top() + title.height() / 2)), colours::kWhite)
        << size(w, h);
    EXPECT_EQ(canvas.at(w - 1, px(status.top() + status.height() / 2)), colours::kNavy)
        << size(w, h);
  }
}

TEST(ScreenEdges, SpellingAnswersStayInsideTheWhitePanel) {
  for (auto [w, h] : kScreens) {
    for (const char* test : {"key down\n", "key down\nkey down\n"}) {
      InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) + "\n" +
                       kToSpelling + test + "key enter\nwait 4000\n");
      Canvas canvas(w, h);
      drawn(canvas, sim);
      for (int i = 0; i < 2; ++i) {
        const Control& line = sim.control("lblMenu", i);
        ASSERT_TRUE(line.visible());
        // Just above each answer line, at its left end, the panel's white shows, not the black
        // of the word above it.
        EXPECT_EQ(canvas.at(px(line.left()) + 2, px(line.top()) - 2), colours::kWhite)
            << size(w, h) << " line " << i;
      }
      const Control& panel = sim.control("Shape1");
      const Control& last = sim.control("lblMenu", 1);
      EXPECT_LE(last.top() + last.height(), panel.top() + panel.height()) << size(w, h);
    }
  }
}

TEST(SpellingHighlight, FramesTheChosenLineOnEverySide) {
  for (auto [w, h] : kScreens) {
    for (auto [screen, keys] :
         {std::pair{"menu", "key down\n"},
          std::pair{"question", "key down\nkey enter\nwait 4000\nkey up\n"}}) {
      InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) + "\n" +
                       kToSpelling + keys);
      Canvas canvas(w, h);
      drawn(canvas, sim);
      const int chosen = sim.spelling().line;
      ASSERT_GE(chosen, 0);
      const Control& line = sim.control("lblMenu", chosen);
      const Control& frame = sim.control("Shape3");
      ASSERT_TRUE(frame.visible());
      const int left = px(line.left()), right = px(line.left() + line.width());
      const int top = px(line.top()), bottom = px(line.top() + line.height());
      const int midX = (left + right) / 2, midY = (top + bottom) / 2;
      const int margin = px(line.top() - frame.top());
      ASSERT_GE(margin, 4) << size(w, h);
      const std::string where = size(w, h) + " " + screen;
      EXPECT_EQ(canvas.at(midX, top - margin / 2), colours::kRed) << where << " above";
      EXPECT_EQ(canvas.at(midX, bottom + margin / 2), colours::kRed) << where << " below";
      EXPECT_EQ(canvas.at(left - margin / 2, midY), colours::kRed) << where << " left";
      EXPECT_EQ(canvas.at(right + margin / 2, midY), colours::kRed) << where << " right";
    }
  }
}

TEST(BrailleScreen, HasNoStrayLineOrSpeck) {
  for (auto [w, h] : kScreens) {
    InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) + "\n" + kToBraille +
                     "key space\nwait 200\n");
    Canvas canvas(w, h);
    drawn(canvas, sim);
    // Where the two white panels meet, right of the cell, the panel is white all across.
    const Control& lower = sim.control("Shape1");
    const Control& block = sim.control("block");
    const int y = px(lower.top());
    int dark = 0;
    for (int x = px(block.left() + block.width()) + 4; x < w - 4; ++x)
      dark += canvas.at(x, y) != colours::kWhite;
    EXPECT_EQ(dark, 0) << size(w, h);
    // The top-left corner is the screen's black, with no speck of a control in it.
    int speck = 0;
    for (int cy = 0; cy < 4; ++cy)
      for (int cx = 0; cx < 4; ++cx) speck += canvas.at(cx, cy) != colours::kBlack;
    EXPECT_EQ(speck, 0) << size(w, h);
  }
}

TEST(BrailleScreen, TheExitButtonStaysClearOfTheCell) {
  for (auto [w, h] : kScreens) {
    InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) + "\n" + kToBraille +
                     "key space\nwait 200\n");
    const Control& cell = sim.control("block");
    const Control& exit = sim.control("cmdhide");
    ASSERT_TRUE(exit.visible());
    const bool apart =
        exit.left() >= cell.left() + cell.width() || exit.top() >= cell.top() + cell.height();
    EXPECT_TRUE(apart) << size(w, h);
    EXPECT_LE(exit.left() + exit.width(), w * kTwipsPerPixel) << size(w, h);
  }
}

TEST(SettingsScreen, ALongVoiceNameShowsWholeOnOneLineAndTheKeysAreOnTheScreen) {
  FontLibrary fonts;
  for (auto [w, h] : kScreens) {
    InProcessSim sim("screen " + std::to_string(w) + " " + std::to_string(h) +
                     "\nsettings Voice=1\nvoicename 1 English (Great Britain), female 1\n"
                     "wait 1000\nkey up\nkey up\nkey enter\nwait 200\n");
    Form& form = sim.runner.window()->activeForm();
    const Control& voice = form("lblVoice");
    const Control& speed = form("lblSpeed");
    ASSERT_EQ(voice.caption(), "1 English (Great Britain), female 1");
    // The renderer wraps a caption wider than its label: the name must fit in whole pixels.
    EXPECT_LE(fonts.textWidthPixels(voice.caption(), voice.font()), px(voice.width()))
        << size(w, h);
    EXPECT_LE(voice.left() + voice.width(), form("cmdRight", 1).left()) << size(w, h);
    EXPECT_GE(voice.left(),
              form("lblOption", 1).left() +
                  form.textWidth(form("lblOption", 1).caption(), form("lblOption", 1).font()))
        << size(w, h);
    // Smaller print only as far as needed.
    EXPECT_GT(fonts.textWidthPixels(voice.caption(), voice.font()), 0.9 * px(voice.width()))
        << size(w, h);
    EXPECT_LE(voice.font().size, speed.font().size);
    // The keys to use are on the screen's status line.
    const Control& keys = form("lblKeys");
    EXPECT_TRUE(keys.visible());
    EXPECT_NE(keys.caption().find("Esc"), std::string::npos);
    EXPECT_LE(keys.top() + keys.height(), form.screenHeight() + 1);
  }
}

TEST(SettingsScreen, AShortVoiceNameHasThePrintOfTheOtherValues) {
  InProcessSim sim("wait 1000\nkey up\nkey up\nkey enter\nwait 200\n");
  Form& form = sim.runner.window()->activeForm();
  EXPECT_EQ(form("lblVoice").caption(), "0 Virtual voice 1");
  EXPECT_EQ(form("lblVoice").font().size, form("lblSpeed").font().size);
}

}  // namespace
}  // namespace tavrin
