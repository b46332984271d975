#pragma once
// Keyboard services: the physical state of keys, Caps Lock, the keyboard capture of the
// keyboard sections, and delivering a key as a separate, later event.
#include <cstdint>
#include <string>

namespace tavrin {

// The desktop's answer to the keyboard capture, as the desktop gave it (never merely what was
// asked).
enum class CaptureState {
  kOff,          // not asked for
  kPending,      // asked; the desktop has not answered yet (GNOME asks the learner first)
  kGranted,      // the desktop leaves its shortcuts to the tutor
  kRefused,      // the desktop said no (the learner, or a stored answer)
  kUnavailable,  // this desktop cannot grant it at all (no such protocol, an X11 window on
                 // Wayland, another program holding the keyboard)
};

// The name traces and transcripts use: "off", "pending", "granted", "refused", "unavailable".
const char* captureStateName(CaptureState state);

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether the key is physically down now (32 space bar, 161 right Shift, ...).
  virtual bool isKeyDown(int keyCode) const = 0;
  virtual bool capsLockOn() const = 0;
  // Switches Caps Lock off where the platform can; elsewhere does nothing.
  virtual void switchCapsLockOff() = 0;
  // Asks the desktop for the keyboard, so that it does not act on the Windows keys, Alt+Tab and
  // the like. Returns false when the capture cannot be had at all. The desktop may answer later
  // (captureState); asking again while asked is harmless.
  virtual bool grab() = 0;
  virtual void release() = 0;
  // The desktop's answer at this moment: it may hold the capture back for a while after grab()
  // (until the learner allows it), refuse it, or withdraw it.
  virtual CaptureState captureState() const = 0;
  // Whether the desktop grants the capture at this moment.
  bool grabbed() const { return captureState() == CaptureState::kGranted; }
  // Queues a key-down that reaches the tutor after the current event, like any other key.
  virtual void postKeyDown(int keyCode, int modifiers) = 0;
  // "us" for a United States layout, anything else (usually "gb") for United Kingdom.
  virtual std::string layoutName() const = 0;
};

}  // namespace tavrin
