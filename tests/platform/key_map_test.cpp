// SDL key positions to virtual-key codes on United Kingdom and United States keyboards.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/key_map.h"

namespace tavrin {
namespace {

struct Case {
  SDL_Scancode scancode;
  int uk, us;
};

TEST(KeyMap, ScancodesBecomeVirtualKeysOnBothLayouts) {
  const Case cases[] = {
      {SDL_SCANCODE_A, 65, 65},
      {SDL_SCANCODE_Z, 90, 90},
      {SDL_SCANCODE_0, 48, 48},
      {SDL_SCANCODE_1, 49, 49},
      {SDL_SCANCODE_F1, 112, 112},
      {SDL_SCANCODE_F12, 123, 123},
      {SDL_SCANCODE_KP_0, 96, 96},
      {SDL_SCANCODE_KP_9, 105, 105},
      {SDL_SCANCODE_KP_PERIOD, 110, 110},
      {SDL_SCANCODE_KP_DIVIDE, 111, 111},
      {SDL_SCANCODE_ESCAPE, 27, 27},
      {SDL_SCANCODE_SPACE, 32, 32},
      {SDL_SCANCODE_PAUSE, 19, 19},
      {SDL_SCANCODE_CAPSLOCK, 20, 20},
      {SDL_SCANCODE_LSHIFT, 16, 16},
      {SDL_SCANCODE_RSHIFT, 16, 16},
      {SDL_SCANCODE_RCTRL, 17, 17},
      {SDL_SCANCODE_RALT, 18, 18},
      {SDL_SCANCODE_PAGEUP, 33, 33},
      {SDL_SCANCODE_DOWN, 40, 40},
      {SDL_SCANCODE_INSERT, 45, 45},
      {SDL_SCANCODE_DELETE, 46, 46},
      {SDL_SCANCODE_LGUI, 91, 91},
      {SDL_SCANCODE_RGUI, 92, 92},
      {SDL_SCANCODE_APPLICATION, 93, 93},
      {SDL_SCANCODE_NUMLOCKCLEAR, 144, 144},
      {SDL_SCANCODE_SCROLLLOCK, 145, 145},
      {SDL_SCANCODE_SEMICOLON, 186, 186},
      {SDL_SCANCODE_SLASH, 191, 191},
      {SDL_SCANCODE_LEFTBRACKET, 219, 219},
      // The keys that move between layouts.
      {SDL_SCANCODE_APOSTROPHE, 192, 222},
      {SDL_SCANCODE_GRAVE, 223, 192},
      {SDL_SCANCODE_BACKSLASH, 222, 220},
      {SDL_SCANCODE_NONUSHASH, 222, 220},
      {SDL_SCANCODE_NONUSBACKSLASH, 220, 226},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKeyFromScancode(c.scancode, false), c.uk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(virtualKeyFromScancode(c.scancode, true), c.us) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(KeyMap, ModifierBits) {
  EXPECT_EQ(modifierBits(KMOD_NONE), 0);
  EXPECT_EQ(modifierBits(KMOD_LSHIFT), 1);
  EXPECT_EQ(modifierBits(KMOD_RSHIFT | KMOD_RCTRL), 3);
  EXPECT_EQ(modifierBits(KMOD_LALT | KMOD_CAPS | KMOD_NUM), 4);
}

TEST(KeyMap, RightShiftIsItsOwnKeyForTheStateQuery) {
  SDL_Scancode codes[2];
  ASSERT_EQ(scancodesOfVirtualKey(161, false, codes), 1);
  EXPECT_EQ(codes[0], SDL_SCANCODE_RSHIFT);
  ASSERT_EQ(scancodesOfVirtualKey(32, false, codes), 1);
  EXPECT_EQ(codes[0], SDL_SCANCODE_SPACE);
  EXPECT_EQ(scancodesOfVirtualKey(16, true, codes), 2);
}

}  // namespace
}  // namespace tavrin
