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
//     (GNOME first asks the learner, in a dialog that takes the keyboard), so its answer is
//     followed as it comes. A Wayland client cannot switch Caps Lock off. SDL 2.26 keeps a
//     United States keymap for every Wayland keyboard, so the keymap is read here from the
//     compositor, and read again whenever the compositor sends a new one.
// Where the capture cannot be had, one line on stderr says so, once.
#include <SDL.h>

#include <memory>

#include "platform/keyboard.h"

namespace tavrin {

class DesktopKeyboard {
 public:
  // For SDL's window, after it was created.
  static std::unique_ptr<DesktopKeyboard> forWindow(SDL_Window* window);
  virtual ~DesktopKeyboard() = default;

  // Asks the desktop to leave its own shortcuts alone while the window has the keyboard (asking
  // again while asked changes nothing). False when this desktop cannot grant that at all (or
  // refused it outright).
  virtual bool capture() = 0;
  virtual void release() = 0;
  // The desktop's answer at this moment, as it gave it.
  virtual CaptureState state() = 0;
  // Switches Caps Lock off where a program may; false where it cannot.
  virtual bool switchCapsLockOff() = 0;
  // The character the key beside Enter types unshifted in the keymap's first layout ('\\' on a
  // United States keyboard, '#' on a United Kingdom one); SDLK_UNKNOWN without a keymap.
  virtual SDL_Keycode keyBesideEnter() { return SDL_GetKeyFromScancode(SDL_SCANCODE_BACKSLASH); }
  // Reads what the desktop said meanwhile; called from the event loop and during waits.
  virtual void pump() {}
  // Counts the keymaps the desktop has given: a new one means the learner's layout may have
  // changed (X11 and Wayland both say so).
  virtual int keymapGeneration() { return 0; }
};

}  // namespace tavrin
