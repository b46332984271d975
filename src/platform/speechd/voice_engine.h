#pragma once
// The tutor's speech engine: the embedded espeak-ng voices first, then the English voices of
// the learner's own speech-dispatcher server (the synthesiser their screen reader speaks with),
// each described as "<engine>: <voice name>", e.g. "espeak-ng: English (Great Britain)".
//
// Choosing a server voice sends the speech to the server on the engine's own connection;
// choosing an embedded voice speaks through the mixer as before. Nothing the tutor does waits
// on the server for long: with no server the list holds only the embedded voices at once, and
// a server voice whose server stops answering falls back to the embedded voice, so the learner
// is never left in silence.
#include <memory>

#include "platform/sdl/audio_mixer.h"
#include "platform/speech_engine.h"
#include "platform/speechd/speechd_voices.h"

namespace tavrin {

// The espeak-ng engine on `mixer` plus the learner's own server (see defaultSpeechdOptions).
// The mixer must outlive the engine.
std::unique_ptr<SpeechEngine> createVoiceEngine(AudioMixer& mixer);

// `embedded` offers the first voices; the server's follow.
std::unique_ptr<SpeechEngine> createVoiceEngine(std::unique_ptr<SpeechEngine> embedded,
                                                const SpeechdOptions& options);

}  // namespace tavrin
