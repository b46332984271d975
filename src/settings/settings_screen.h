#pragma once
// The spoken settings screen (key click, voice, speed): a second screen drawn in the same
// window. While it is in front (`activeScreen` "Settings") it takes every key and the main
// window's timers do nothing.
#include <cstdint>
#include <memory>

#include "platform/ui/form.h"

namespace tavrin {

struct Tutor;

class SettingsScreen {
 public:
  explicit SettingsScreen(Tutor& main);
  ~SettingsScreen();

  // Brings the screen in front (laying it out and creating its engine the first time).
  void open();
  // Keys while the screen is in front.
  void keyDown(int16_t keyCode, int16_t modifiers);
  // The screen's 20 ms timer.
  void engineTick();
  Form& form() { return form_; }

 private:
  Tutor& main_;
  Form form_{"Settings"};
};

// The main menu's "Settings" line.
void openSettingsScreen(Tutor& tutor);

}  // namespace tavrin
