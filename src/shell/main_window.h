#pragma once
// The main window: receives the platform's events and forwards them to the tutor's rooms.
#include <cstdint>
#include <string_view>

#include "core/tutor.h"
#include "settings/settings_screen.h"
#include "shell/start_up.h"

namespace tavrin {

class MainWindow {
 public:
  MainWindow(Platform& platform, ProcessValues& process)
      : tutor_(platform, process), settings_(tutor_, [this] { Form_Activate(tutor_); }) {
    tutor_.openSettings = [this] { settings_.open(); };
  }

  void load();
  // Key codes outside 0..255 are dropped here and never reach a table.
  void keyDown(int keyCode, int16_t modifiers);
  void keyUp(int keyCode, int16_t modifiers);
  void click(std::string_view control, int index);
  void timer(TimerId id);

  Tutor& tutor() { return tutor_; }
  SettingsScreen& settingsScreen() { return settings_; }
  // The screen in front, which the platform draws.
  Form& activeForm() { return tutor_.isActiveScreen() ? tutor_.form : settings_.form(); }
  bool ending() const { return tutor_.session.ending; }

 private:
  Tutor tutor_;
  SettingsScreen settings_;
};

}  // namespace tavrin
