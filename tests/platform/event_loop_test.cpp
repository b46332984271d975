// The real event loop drives any programme: SDL's key and mouse events reach it as key codes and
// clicks on the controls marked clickable, and the loop ends when the desktop closes the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/programme.h"
#include "platform/sdl/sdl_platform.h"

namespace tavrin {
namespace {

constexpr double kPixel = kTwipsPerPixel;

// Records what the loop delivers; its screen holds a few controls placed in whole pixels.
class RecordingProgramme : public Programme {
 public:
  RecordingProgramme() {
    // Drawing order: the button first, a label over part of it, a picture over the right half.
    form_.add(ControlKind::kButton, "key", 3).place(0, 0, 200 * kPixel, 100 * kPixel);
    form_("key", 3).setClickable(true);
    form_.add(ControlKind::kLabel, "caption").place(0, 0, 50 * kPixel, 50 * kPixel);
    form_.add(ControlKind::kLabel, "line", 2).place(0, 200 * kPixel, 300 * kPixel, 50 * kPixel);
    form_("line", 2).setClickable(true);
    form_.add(ControlKind::kLabel, "hidden").place(0, 300 * kPixel, 300 * kPixel, 50 * kPixel);
    form_("hidden").setClickable(true).hide();
    form_.add(ControlKind::kPicture, "cover").place(100 * kPixel, 0, 300 * kPixel, 400 * kPixel);
  }
  void keyDown(int keyCode, int modifiers) override {
    events.push_back("down " + std::to_string(keyCode) + " " + std::to_string(modifiers));
  }
  void keyUp(int keyCode, int modifiers) override {
    events.push_back("up " + std::to_string(keyCode) + " " + std::to_string(modifiers));
  }
  void click(std::string_view control, int index) override {
    events.push_back("click " + std::string(control) + " " + std::to_string(index));
  }
  void timer(TimerId) override {}
  bool closeRequested() override {
    events.emplace_back("close");
    return true;
  }
  Form& activeForm() override { return form_; }
  bool ending() const override { return false; }

  std::vector<std::string> events;

 private:
  Form form_{"Test"};
};

void push(const SDL_Event& event) {
  SDL_Event copy = event;
  ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void pushClick(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

void pushKey(uint32_t type, SDL_Scancode code, uint16_t mod) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  push(e);
}

TEST(EventLoop, KeysAndClicksReachTheProgrammeUntilTheWindowCloses) {
  SdlPlatform platform;
  std::string error;
  ASSERT_TRUE(platform.open(&error)) << error;
  RecordingProgramme programme;

  pushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT);
  pushKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE);
  pushClick(10, 220);                    // a clickable line
  pushClick(20, 20);                     // a plain label over a clickable key: the key
  pushClick(150, 50);                    // the picture covers the key's right half
  pushClick(10, 320);                    // a hidden clickable control takes nothing
  pushClick(10, 220, SDL_BUTTON_RIGHT);  // only the left button clicks
  pushClick(500, 500);                   // nothing there
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  platform.run(programme);

  // The window's close request reaches the programme, which takes its leave, and ends the loop.
  EXPECT_EQ(programme.events,
            (std::vector<std::string>{"down 65 " + std::to_string(mod::kShift), "up 65 0",
                                      "click line 2", "click key 3", "close"}));
}

}  // namespace
}  // namespace tavrin
