#include "platform/sdl/key_map.h"

namespace tavrin {

int16_t virtualKeyFromScancode(SDL_Scancode scancode, bool unitedStates) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return int16_t(65 + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return int16_t(49 + (scancode - SDL_SCANCODE_1));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return int16_t(112 + (scancode - SDL_SCANCODE_F1));
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return int16_t(97 + (scancode - SDL_SCANCODE_KP_1));
  switch (scancode) {
    case SDL_SCANCODE_0:
      return 48;
    case SDL_SCANCODE_KP_0:
      return 96;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 106;
    case SDL_SCANCODE_KP_PLUS:
      return 107;
    case SDL_SCANCODE_KP_MINUS:
      return 109;
    case SDL_SCANCODE_KP_PERIOD:
      return 110;
    case SDL_SCANCODE_KP_DIVIDE:
      return 111;
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    case SDL_SCANCODE_RETURN:
      return 13;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return 18;
    case SDL_SCANCODE_PAUSE:
      return 19;
    case SDL_SCANCODE_CAPSLOCK:
      return 20;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_SPACE:
      return 32;
    case SDL_SCANCODE_PAGEUP:
      return 33;
    case SDL_SCANCODE_PAGEDOWN:
      return 34;
    case SDL_SCANCODE_END:
      return 35;
    case SDL_SCANCODE_HOME:
      return 36;
    case SDL_SCANCODE_LEFT:
      return 37;
    case SDL_SCANCODE_UP:
      return 38;
    case SDL_SCANCODE_RIGHT:
      return 39;
    case SDL_SCANCODE_DOWN:
      return 40;
    case SDL_SCANCODE_PRINTSCREEN:
      return 44;
    case SDL_SCANCODE_INSERT:
      return 45;
    case SDL_SCANCODE_DELETE:
      return 46;
    case SDL_SCANCODE_LGUI:
      return 91;
    case SDL_SCANCODE_RGUI:
      return 92;
    case SDL_SCANCODE_APPLICATION:
      return 93;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 144;
    case SDL_SCANCODE_SCROLLLOCK:
      return 145;
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_APOSTROPHE:
      return unitedStates ? 222 : 192;
    case SDL_SCANCODE_GRAVE:
      return unitedStates ? 192 : 223;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    // The key beside Enter: "\" on a US keyboard, "#" on a UK one (X11 reports both here).
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return unitedStates ? 220 : 222;
    // The key left of Z on an ISO keyboard.
    case SDL_SCANCODE_NONUSBACKSLASH:
      return unitedStates ? 226 : 220;
    default:
      return 0;
  }
}

int16_t modifierBits(uint16_t sdlModifiers) {
  int16_t bits = 0;
  if (sdlModifiers & KMOD_SHIFT) bits |= 1;
  if (sdlModifiers & KMOD_CTRL) bits |= 2;
  if (sdlModifiers & KMOD_ALT) bits |= 4;
  return bits;
}

int scancodesOfVirtualKey(int keyCode, bool unitedStates, SDL_Scancode out[2]) {
  switch (keyCode) {
    case 16:
      out[0] = SDL_SCANCODE_LSHIFT, out[1] = SDL_SCANCODE_RSHIFT;
      return 2;
    case 160:
      out[0] = SDL_SCANCODE_LSHIFT;
      return 1;
    case 161:
      out[0] = SDL_SCANCODE_RSHIFT;
      return 1;
    case 17:
      out[0] = SDL_SCANCODE_LCTRL, out[1] = SDL_SCANCODE_RCTRL;
      return 2;
    case 18:
      out[0] = SDL_SCANCODE_LALT, out[1] = SDL_SCANCODE_RALT;
      return 2;
    case 13:
      out[0] = SDL_SCANCODE_RETURN, out[1] = SDL_SCANCODE_KP_ENTER;
      return 2;
    default:
      break;
  }
  int n = 0;
  for (int sc = 0; sc < SDL_NUM_SCANCODES && n < 2; ++sc)
    if (virtualKeyFromScancode(SDL_Scancode(sc), unitedStates) == keyCode)
      out[n++] = SDL_Scancode(sc);
  return n;
}

}  // namespace tavrin
