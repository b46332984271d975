#pragma once
// The keyboard capture of the keyboard sections: the desktop must not act on the Windows keys,
// Alt+Tab, Alt+F4 and the like while they are drilled, and Esc, F1, F12, Tab and the arrows are
// the tutor's alone. Captured keys are swallowed and delivered again, as a later key event, with
// a synthetic code 239..255.
#include <cstdint>
#include <optional>

namespace tavrin {

struct Tutor;

// The synthetic code for a key-down, or nothing when the key passes unchanged. Alt decides
// when Ctrl and Alt are both held.
std::optional<int16_t> capturedKeyCode(int16_t keyCode, int16_t modifiers);

// Takes the keyboard (re-taking it when held is harmless) and remembers it in `hookHandle`.
void installCapture(Tutor& tutor);
// Gives the keyboard back to the desktop if the tutor holds it.
void removeCapture(Tutor& tutor);

// Every key-down from the platform passes here first. Returns true when the key was captured
// (swallowed and re-sent as its synthetic code).
bool captureKeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);

}  // namespace tavrin
