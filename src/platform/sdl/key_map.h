#pragma once
// SDL scancodes (key positions) to Windows virtual-key codes. The punctuation keys follow the
// active layout: the key right of ";" is 192 on a United Kingdom keyboard and 222 on a United
// States one, the key left of 1 is 223 or 192, the key left of Z 220 or 226, and the key left
// of Enter on a UK keyboard (#) is 222.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace tavrin {

// 0 for a key the tutor has no code for.
int16_t virtualKeyFromScancode(SDL_Scancode scancode, bool unitedStates);
// Modifier bits 1 Shift, 2 Ctrl, 4 Alt of an SDL modifier state.
int16_t modifierBits(uint16_t sdlModifiers);
// The scancodes that make a virtual key physically down (left and right variants both count,
// 161 is the right Shift alone). Fills up to 2 and returns how many.
int scancodesOfVirtualKey(int keyCode, bool unitedStates, SDL_Scancode out[2]);

}  // namespace tavrin
