#pragma once
// The Braille section as an activity: six-key chords in, its five parts run as the keyboard
// sections' are.
#include <string_view>

#include "braille/chord_entry.h"
#include "lessons/drill_activity.h"

namespace tavrin {

class BrailleActivity final : public DrillActivity {
 public:
  using DrillActivity::DrillActivity;

  // Comes in front: the section's screen, practice waiting for the space bar, no remedial
  // cells and no keys held.
  void enter(Effects& effects) override;
  // Keys and releases of the chord entry box, which has the focus in the section.
  void keyDown(int keyCode, int modifiers, Effects& effects) override;
  void keyUp(int keyCode, int modifiers, Effects& effects) override;
  // A key of the entry box let go while the tutor is paused.
  void keyUpWhilePaused(int keyCode) { dropChordOnRelease(chord_, keyCode); }
  void focusedKeyDown(std::string_view control, int keyCode, int modifiers,
                      Effects& effects) override;

  const ChordEntryState& chord() const { return chord_; }

 private:
  ChordEntryState chord_;
};

}  // namespace tavrin
