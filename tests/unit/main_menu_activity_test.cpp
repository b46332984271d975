// The main menu as an activity on its own: its keys in, its effects recorded, no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/control_names.h"
#include "fake_platform.h"
#include "platform/key_codes.h"
#include "recording_effects.h"
#include "shell/main_menu.h"

namespace tavrin {
namespace {

struct MainMenu : ::testing::Test {
  FakePlatform platform;
  KeyCapture capture{platform};
  KeyCatalogue keys;
  ResultHistory history;
  RandomSource random;
  LessonMaterial material;
  Settings settings;
  MainMenuActivity menu{
      Services{settings, platform, capture, keys, history, random, platform, material}};
  RecordingEffects effects;

  MainMenu() {
    settings.keyClick = "Off";
    menu.enter(effects);
  }
  void press(int keyCode) { menu.keyDown(keyCode, 0, effects); }
};

TEST_F(MainMenu, LinesAreSaidAndWrapBothWays) {
  struct Step {
    int key;
    int line;
    const char* said;
  } steps[] = {
      {vk::kDown, 0, "prompt section1 nowait"}, {vk::kSpace, 1, "prompt section2 nowait"},
      {vk::kUp, 0, "prompt section1 nowait"},   {vk::kUp, 6, "prompt exit nowait"},
      {vk::kLeft, 5, "text Settings nowait"},   {vk::kRight, 6, "prompt exit nowait"},
      {vk::kDown, 0, "prompt section1 nowait"}, {vk::kSynDown, 1, "prompt section2 nowait"},
  };
  for (const Step& step : steps) {
    effects.said.clear();
    press(step.key);
    EXPECT_EQ(menu.line(), step.line) << step.said;
    EXPECT_EQ(effects.said, std::vector<std::string>{step.said});
    EXPECT_TRUE(effects.screen()(control::kMenuHighlight).visible());
  }
}

TEST_F(MainMenu, EnterOpensTheChosenLineAfterCuttingWhatWasQueued) {
  effects.said.clear();
  press(vk::kEnter);
  EXPECT_TRUE(effects.said.empty()) << "no line chosen yet";
  for (int line = 0; line < MainMenuActivity::kLines; ++line) {
    menu.enter(effects);
    for (int i = 0; i <= line; ++i) press(vk::kDown);
    effects.said.clear();
    press(vk::kEnter);
    EXPECT_EQ(effects.said,
              (std::vector<std::string>{"cut", "move to " + std::to_string(line + 1)}));
  }
}

TEST_F(MainMenu, HelpIsTheChosenSectionsOrTheWholeMenus) {
  EXPECT_EQ(menu.helpPrompt(), "help0");
  const char* expected[] = {"help10", "help20", "help30", "help40", "help50", "help0", "help0"};
  for (const char* help : expected) {
    press(vk::kDown);
    EXPECT_EQ(menu.helpPrompt(), help);
  }
}

TEST_F(MainMenu, AClickChoosesItsLineAndTheKeyClickIsHeardWhenOn) {
  menu.click(control::kMenuLine, 4, effects);
  EXPECT_EQ(menu.line(), 4);
  menu.click(control::kMenuLine, 7, effects);
  EXPECT_EQ(menu.line(), 4) << "there is no eighth line";
  settings.keyClick = "On";
  effects.said.clear();
  press(vk::kDown);
  EXPECT_EQ(effects.said, (std::vector<std::string>{"sound keyok", "text Settings nowait"}));
}

}  // namespace
}  // namespace tavrin
