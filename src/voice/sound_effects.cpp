#include "voice/sound_effects.h"

#include <cctype>
#include <string>

#include "platform/resources.h"

namespace tavrin {

void playit(std::string_view name, SoundOutput& sound, SpeechEngine* engine, int syncSpeech) {
  if (name.empty()) return;
  if (engine) engine->setPriority(2);
  auto wave = findResource("WAVE", name);
  if (!wave) return;
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  sound.play(lower, *wave, syncSpeech >= 1);
}

}  // namespace tavrin
