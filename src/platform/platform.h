#pragma once
// Everything the tutor asks of the machine it runs on. The real program provides it with SDL2
// and espeak-ng; the simulator with a virtual clock and recorded speech and sound.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/settings_storage.h"
#include "platform/sound_output.h"
#include "platform/speech_engine.h"
#include "platform/timers.h"
#include "platform/ui/form.h"

namespace tavrin {

class Platform {
 public:
  virtual ~Platform() = default;
  // A new voice object for the named screen ("main" or "settings").
  virtual std::unique_ptr<SpeechEngine> createSpeechEngine(std::string_view screen) = 0;
  virtual SoundOutput& sound() = 0;
  virtual Timers& timers() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual SettingsStorage& settingsStorage() = 0;
  virtual TextMeasurer& textMeasurer() = 0;
  // Screen size in pixels.
  virtual int screenWidthPixels() const = 0;
  virtual int screenHeightPixels() const = 0;
  // Draws the form now (the platform may skip it when nothing changed since the last frame).
  virtual void paint(Form& form) = 0;
  // A seed taken from the clock at start-up (fixed in the simulator when the script says so).
  virtual uint64_t clockSeed() = 0;
  // Ends the program once the current event handler returns; nothing else is handled.
  virtual void quit() = 0;
  // Milliseconds on a clock that only moves forward (the virtual clock in the simulator).
  virtual int64_t monotonicMs() const = 0;
};

}  // namespace tavrin
