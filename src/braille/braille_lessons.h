#pragma once
// The Braille section: its screen and the chord entry box's key handlers.
#include <cstdint>

namespace tavrin {

struct Tutor;

void showbraille(Tutor& tutor);
void txtperkins_KeyDown(Tutor& tutor, int16_t keyCode, int16_t modifiers);
void txtperkins_KeyUp(Tutor& tutor, int16_t keyCode, int16_t modifiers);

}  // namespace tavrin
