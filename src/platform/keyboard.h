#pragma once
// Keyboard services: the physical state of keys, Caps Lock, the keyboard capture of the
// keyboard sections, and delivering a key as a separate, later event.
#include <cstdint>
#include <string>

namespace tavrin {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether the key is physically down now (32 space bar, 161 right Shift, ...).
  virtual bool isKeyDown(int16_t keyCode) const = 0;
  virtual bool capsLockOn() const = 0;
  // Switches Caps Lock off where the platform can; elsewhere does nothing.
  virtual void switchCapsLockOff() = 0;
  // Takes the keyboard from the desktop so that it does not act on the Windows keys, Alt+Tab
  // and the like. Returns false when the capture cannot be had.
  virtual bool grab() = 0;
  virtual void release() = 0;
  // Whether the desktop grants the capture at this moment: a desktop may withhold it for a while
  // after grab() (until the learner allows it) or withdraw it (on the learner's request).
  virtual bool grabbed() const = 0;
  // Queues a key-down that reaches the tutor after the current event, like any other key.
  virtual void postKeyDown(int16_t keyCode, int16_t modifiers) = 0;
  // "us" for a United States layout, anything else (usually "gb") for United Kingdom.
  virtual std::string layoutName() const = 0;
};

}  // namespace tavrin
