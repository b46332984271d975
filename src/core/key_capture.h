#pragma once
// The keyboard capture of the keyboard sections: the desktop must not act on the Windows keys,
// Alt+Tab, Alt+F4 and the like while they are drilled, and Esc, F1, F12, Tab and the arrows are
// the tutor's alone. Captured keys are swallowed and delivered again, as a later key event, with
// a synthetic code 239..255.
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace tavrin {

// The synthetic code for a key-down, or nothing when the key passes unchanged. Alt decides
// when Ctrl and Alt are both held.
std::optional<int> capturedKeyCode(int keyCode, int modifiers);

// Whether a desktop acts on the shortcut itself unless the tutor holds the keyboard: the
// Windows key, Alt+Tab, Alt+Esc, Ctrl+Esc and Alt+F4, by their synthetic codes. Without the
// capture these are never asked for in a drill (the desktop would act on them).
bool desktopKeeps(int syntheticCode);
// Those shortcuts in the learner's words.
inline constexpr const char* kKeptShortcutsSpoken =
    "Alt+Tab, Alt+Escape, Control+Escape, Alt+F4 and the Windows key";

// The capture itself, one for the tutor and shared by the activities: asked for in the keyboard
// sections, given back everywhere else.
class KeyCapture {
 public:
  explicit KeyCapture(Keyboard& keyboard) : keyboard_(keyboard) {}

  // Asks for the keyboard (asking again while asked is harmless) and remembers that it was
  // asked, whatever the desktop answered.
  void ask();
  // Gives the keyboard back to the desktop if the tutor asked for it.
  void giveBack();
  bool asked() const { return asked_; }

  // Every key-down from the platform passes here first. While `redirect` (a keyboard section
  // entered from the menu is open) and the desktop grants the capture, a captured key is
  // swallowed and re-sent as its synthetic code: true.
  bool takeKeyDown(int keyCode, int modifiers, bool redirect);

 private:
  Keyboard& keyboard_;
  bool asked_ = false;
};

}  // namespace tavrin
