#pragma once
// What the desktop lets the tutor do with the keyboard, which depends on the kind of desktop
// SDL's window is on:
//   - X11: an X keyboard grab keeps every key from the window manager; it is verified with the
//     X server, so another program already holding the keyboard is noticed. The tutor can switch
//     Caps Lock off.
//   - X11 through Xwayland (an X11 window on a Wayland desktop): the compositor acts on its own
//     shortcuts whatever an X grab says, so the capture is not offered, and Caps Lock stays the
//     compositor's.
//   - Wayland: the compositor is asked to leave its shortcuts alone while the window has the
//     keyboard (keyboard-shortcuts-inhibit, spoken here rather than through SDL, which does not
//     say whether the compositor agreed). The compositor grants or withdraws that at any time
//     (GNOME first asks the learner), so whether the capture is held is asked at each key. A
//     Wayland client cannot switch Caps Lock off. SDL 2.26 keeps a United States keymap for
//     every Wayland keyboard, so the keymap is read here from the compositor.
// Where the capture cannot be had, one line on stderr says so, once.
#include <SDL.h>

#include <memory>

namespace tavrin {

class DesktopKeyboard {
 public:
  // For SDL's window, after it was created.
  static std::unique_ptr<DesktopKeyboard> forWindow(SDL_Window* window);
  virtual ~DesktopKeyboard() = default;

  // Asks the desktop to leave its own shortcuts alone while the window has the keyboard. False
  // when this desktop cannot grant that at all (or refused it outright).
  virtual bool capture() = 0;
  virtual void release() = 0;
  // Whether the desktop grants the capture at this moment.
  virtual bool captured() = 0;
  // Switches Caps Lock off where a program may; false where it cannot.
  virtual bool switchCapsLockOff() = 0;
  // The character the key beside Enter types unshifted in the keymap's first layout ('\\' on a
  // United States keyboard, '#' on a United Kingdom one); SDLK_UNKNOWN without a keymap.
  virtual SDL_Keycode keyBesideEnter() { return SDL_GetKeyFromScancode(SDL_SCANCODE_BACKSLASH); }
  // Reads what the desktop said meanwhile; called from the event loop and during waits.
  virtual void pump() {}
};

}  // namespace tavrin
