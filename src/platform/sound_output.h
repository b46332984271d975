#pragma once
// Plays wave images held in memory. A new sound replaces one still playing; speech is not
// affected. Damaged or unknown data plays nothing.
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrin {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // `name` identifies the wave (for caching and transcripts). Synchronous play returns once the
  // sound has ended; asynchronous play returns at once.
  virtual void play(std::string_view name, std::span<const uint8_t> wave, bool synchronous) = 0;
  // A sound is likely to follow at once (a key went down, the window has just appeared): an
  // output that sleeps through silence starts waking now, so the sound is not held up by it,
  // and one that trades promptness for fewer wake-ups makes the answer prompt. Never waits.
  virtual void expectSound() {}
};

}  // namespace tavrin
