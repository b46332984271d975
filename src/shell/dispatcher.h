#pragma once
// The main window's key dispatcher: every key-down the window receives passes through it first,
// in a fixed order of global keys, before the menu, the runs or the spelling tests see it.
#include <cstdint>

namespace tavrin {

struct Tutor;
class Activity;

// The drill in front, or the one that would be: the Braille section's in the Braille section,
// else the keyboard sections'.
Activity& frontDrill(Tutor& tutor);

// `keyCode` is replaced in place (0 becomes Enter); the focused control's handler sees the
// replaced value.
void routeKeyDown(Tutor& tutor, int& keyCode, int modifiers);
// The begin button clicked (or the space bar while it is shown).
void beginPart(Tutor& tutor);
// A menu line clicked: it is chosen by whatever is in front (the main menu, the spelling
// section, the question of who is learning), then Enter follows as from the keyboard.
void menuLineClicked(Tutor& tutor, int line);
// An on-screen keyboard button clicked: fed in as the key it shows.
void onScreenKeyClicked(Tutor& tutor, int button);

}  // namespace tavrin
