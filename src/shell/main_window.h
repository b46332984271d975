#pragma once
// The main window: receives the platform's events and forwards them to the tutor's rooms.
#include <cstdint>
#include <string_view>

#include "shell/tutor.h"

namespace tavrin {

class MainWindow {
 public:
  MainWindow(Platform& platform, ProcessValues& process) : tutor_(platform, process) {}

  void load();
  // Key codes outside 0..255 are dropped here and never reach a table.
  void keyDown(int keyCode, int16_t modifiers);
  void keyUp(int keyCode, int16_t modifiers);
  void click(std::string_view control, int index);
  void timer(TimerId id);

  Tutor& tutor() { return tutor_; }
  bool ending() const { return tutor_.session.ending; }

 private:
  Tutor tutor_;
};

}  // namespace tavrin
