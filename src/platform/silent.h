#pragma once
// Stand-ins used when the machine has no audio device or no speech data: the tutor runs on,
// silent, and synchronous calls return at once.
#include "platform/sound_output.h"
#include "platform/speech_engine.h"

namespace tavrin {

class SilentSpeechEngine : public SpeechEngine {
 public:
  void setRate(int) override {}
  void setVolume(int) override {}
  int voiceCount() const override { return 0; }
  std::string voiceDescription(int) const override { return {}; }
  void setVoice(int) override {}
  void setPriority(int) override {}
  void speak(std::string_view, int, std::string_view) override {}
  void cut() override {}
  int runningState() const override { return kRunningStateDone; }
};

class SilentSoundOutput : public SoundOutput {
 public:
  void play(std::string_view, std::span<const uint8_t>, bool) override {}
};

}  // namespace tavrin
