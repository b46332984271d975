#pragma once
// The programme as a platform sees it: the events the platform delivers to it and the little it
// asks back. The tutor's main window implements it; the real event loop and the simulator drive
// it.
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/timers.h"

namespace tavrin {

class Form;

inline constexpr int kCloseGraceMs = 500;

class Programme {
 public:
  virtual ~Programme() = default;
  // A key went down or up: a virtual-key code (any int; the programme drops codes it has no
  // table for) and the modifier bits 1 Shift, 2 Ctrl, 4 Alt.
  virtual void keyDown(int keyCode, int modifiers) = 0;
  virtual void keyUp(int keyCode, int modifiers) = 0;
  // A click on a control: its name and its index in its control array (-1 for none). The
  // platform clicks only controls marked clickable.
  virtual void click(std::string_view control, int index) = 0;
  // The desktop asked the window to close (a signal is not a close request: it ends the
  // programme at once). Returns true when the programme takes its leave and ends; the platform
  // then ends any wait that takes longer than kCloseGraceMs after the request. A programme that
  // asks first (asksBeforeClosing) returns false and goes on.
  virtual bool closeRequested() = 0;
  // Whether a close request would be asked about rather than obeyed at once: then a request that
  // arrives during a wait does not end the programme.
  virtual bool asksBeforeClosing() const { return false; }
  // The desktop's answer about the keyboard capture changed (see Keyboard::captureState).
  virtual void captureChanged(CaptureState state) { (void)state; }
  // A window timer came due.
  virtual void timer(TimerId id) = 0;
  // The screen in front, which the platform draws and where clicks land.
  virtual Form& activeForm() = 0;
  // Once true, the programme has ended and takes no more events.
  virtual bool ending() const = 0;
};

}  // namespace tavrin
