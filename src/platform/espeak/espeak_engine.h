#pragma once
// The real speech engine: espeak-ng embedded in the program, synthesising into the mixer.
//
// espeak-ng keeps global state, so one process-wide instance runs on one worker thread that
// makes every espeak-ng call. Each engine object is its own queue with its own mixer channel:
// the worker synthesises queued utterances in order, pushing each chunk into the channel as it
// is made, so the first sound plays while the rest is still being synthesised. Channels of
// different engines are mixed, so one engine never waits for another.
//
// The worker loads espeak-ng (espeak_library.h) and lists its voices as it starts: when told
// to (startEspeakWorker), or at the first text or voice list an engine needs. Engines are made
// at once; speaking queues at once, and only what needs the voices (voiceCount,
// voiceDescription, setVoice) waits for the start, tens of milliseconds. Without
// the library, its data or an English voice every engine is silent (one line on stderr), lists
// no voices and never blocks. The
// data folder can be moved with TAVRIN_ESPEAK_DATA (the folder that holds "espeak-ng-data"), e.g.
// for a copy of the tutor run from a USB drive.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/sdl/audio_mixer.h"
#include "platform/speech_engine.h"

namespace tavrin {

// The mixer must outlive every engine made on it.
std::unique_ptr<SpeechEngine> createEspeakEngine(AudioMixer& mixer);

// Starts the worker now rather than at the first text or voice list an engine needs.
void startEspeakWorker();

// Words per minute for a rate of -10..10 (clamped): 80 at -10, 175 at 0, 450 at +10, each step
// the same ratio within each half.
int espeakWordsPerMinute(int rate);

// Totals of the worker since the process started (instrumentation for benchmarks).
struct SpeechSynthesisStats {
  uint64_t utterances = 0;
  uint64_t samples = 0;                    // after leading silence was trimmed
  std::chrono::nanoseconds workerTime{0};  // time spent synthesising
};
SpeechSynthesisStats espeakSynthesisStats();

// For fault tests: the next utterance fails inside synthesis, as running out of memory would.
void failNextEspeakUtterance();

}  // namespace tavrin
