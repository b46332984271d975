#pragma once
// Short recorded sounds: clicks, buzzes, the snore, right and wrong answers.
#include <cstdint>
#include <string_view>

#include "platform/sound_output.h"
#include "platform/speech_engine.h"

namespace tavrin {

// Plays the built-in wave of that name (any case), synchronously while `syncSpeech` is above
// 0. Never changes `syncSpeech`; an unknown name or damaged wave is silence.
void playit(std::string_view name, SoundOutput& sound, SpeechEngine* engine, int syncSpeech);

}  // namespace tavrin
