#include "lessons/keyboard_section.h"

#include <string>

#include "core/key_capture.h"
#include "lessons/runs.h"
#include "screens/section_screen.h"

namespace tavrin {

void KeyboardSectionActivity::enter(Effects& effects) {
  state_.remedialKeys.clear();
  state_.practiceCapsLock = false;
  services_.capture.ask();
  place_.part = Part::kPractice;
  showSectionScreen(effects.screen(), place_.section, place_.coloursSwapped);
  effects.sayPrompt("practice" + std::to_string(number(place_.section)), Wait::kNo);
  services_.timers.setEnabled(TimerId::kRun, true);
  state_.ticksLeft = kPracticeClockTicks;
}

void KeyboardSectionActivity::keyDown(int keyCode, int modifiers, Effects& effects) {
  Drill d = drill(effects);
  runKeyDown(d, keyCode, modifiers);
}

}  // namespace tavrin
