#include "braille/braille_activity.h"

#include "braille/braille_lessons.h"
#include "core/control_names.h"

namespace tavrin {

void BrailleActivity::enter(Effects& effects) {
  state_.remedialKeys.clear();
  Drill d = drill(effects);
  showBrailleSection(d, chord_);
}

void BrailleActivity::keyDown(int keyCode, int modifiers, Effects& effects) {
  Drill d = drill(effects);
  chordKeyDown(d, chord_, keyCode, modifiers);
}

void BrailleActivity::keyUp(int keyCode, int modifiers, Effects& effects) {
  Drill d = drill(effects);
  chordKeyUp(d, chord_, keyCode, modifiers);
}

void BrailleActivity::focusedKeyDown(std::string_view control, int keyCode, int modifiers,
                                     Effects& effects) {
  if (control == control::kChordEntry)
    keyDown(keyCode, modifiers, effects);
  else
    DrillActivity::focusedKeyDown(control, keyCode, modifiers, effects);
}

}  // namespace tavrin
