#pragma once
// The text-to-speech voice object each screen owns. Speech given with kSpeakAsync is queued
// behind earlier text and the call returns at once; kSpeakSync returns once the text and
// everything queued before it has been heard. Queued speech is dropped only by cut() and, for
// the names of keys, by the name of a later key.
#include <string>
#include <string_view>

namespace tavrin {

inline constexpr int kSpeakSync = 0;
inline constexpr int kSpeakAsync = 1;
// Added to kSpeakAsync: the name of a key the learner pressed. A later key name drops it if it
// has not yet begun to be spoken, so fast typing is not answered by minutes of stale names.
inline constexpr int kSpeakKeyName = 2;
// Added to kSpeakKeyName: more of the answer to the same key (its reminder after its name). It
// drops nothing, and a later key's name drops it like the name before it.
inline constexpr int kSpeakSameKey = 8;
// Added to either: speech nobody asked for (a hint, an idle prompt, the welcome) rather than an
// answer to a key or button. Played where it wakes the machine least; answers stay prompt.
inline constexpr int kSpeakUnasked = 4;

inline constexpr int kRunningStateDone = 1;
inline constexpr int kRunningStateSpeaking = 2;

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;

  // -10..10; 0 is the engine's normal rate.
  virtual void setRate(int rate) = 0;
  // 0..100.
  virtual void setVolume(int volume) = 0;
  // The installed voices, in the order a learner steps through them.
  virtual int voiceCount() const = 0;
  virtual std::string voiceDescription(int index) const = 0;
  // Indexes outside 0..voiceCount()-1 are ignored.
  virtual void setVoice(int index) = 0;
  // 2 ("over"): this engine speaks over other voices instead of waiting for them.
  virtual void setPriority(int priority) = 0;
  // The text may be wrapped in "<XML>" and "</XML>"; the wrapper is not spoken.
  // `label` names where the text came from (a prompt key) for transcripts; it is never spoken.
  virtual void speak(std::string_view text, int flags, std::string_view label = {}) = 0;
  // Stops the utterance being spoken within a few milliseconds and drops everything queued,
  // so that what the tutor says next is heard at once.
  virtual void cut() = 0;
  // kRunningStateDone once everything given has been spoken.
  virtual int runningState() const = 0;
};

// Removes the "<XML>" ... "</XML>" wrapper the tutor puts around every text.
std::string_view stripSpeechMarkup(std::string_view text);

}  // namespace tavrin
