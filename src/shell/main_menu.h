#pragma once
// The spoken main menu: the keys that choose and open its lines, and clicks on them.
#include <cstdint>

namespace tavrin {

struct Tutor;

// Every key that reaches the menu (phase 0).
void menuKeyDown(Tutor& tutor, int keyCode, int modifiers);
// A mouse click on menu line `line`.
void menuLineClicked(Tutor& tutor, int line);

}  // namespace tavrin
