#pragma once
// The keyboard sections (letters, punctuation, shortcuts) as one activity, given its section's
// content by the place the shell moved the learner to.
#include "lessons/drill_activity.h"

namespace tavrin {

class KeyboardSectionActivity final : public DrillActivity {
 public:
  using DrillActivity::DrillActivity;

  // Comes in front for the section the place names: the keyboard is asked for and practice
  // waits, its instructions said, with no remedial keys and Caps Lock off in practice.
  void enter(Effects& effects) override;
  // The keys of the part (the shell has dealt with its own first): practice names them, the
  // runs judge them, Esc ends the part.
  void keyDown(int keyCode, int modifiers, Effects& effects) override;
  // In the shortcuts section Esc, F1 and F12 are drill keys themselves, so each acts only when
  // pressed twice in a row; the first press is named, with a reminder.
  bool takesShellKey(int keyCode, int modifiers, Effects& effects) override;
};

}  // namespace tavrin
