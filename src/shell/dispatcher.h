#pragma once
// The main window's key dispatcher: every key-down the window receives passes through it first,
// in a fixed order of global keys, before the menu, the runs or the spelling tests see it.
#include <cstdint>

namespace tavrin {

struct Tutor;

// `keyCode` is replaced in place (0 becomes Enter); the focused control's handler sees the
// replaced value.
void routeKeyDown(Tutor& tutor, int& keyCode, int modifiers);
// The begin button clicked (or the space bar while it is shown).
void beginPart(Tutor& tutor);
// An on-screen keyboard button clicked: fed in as the key it shows.
void onScreenKeyClicked(Tutor& tutor, int button);

}  // namespace tavrin
