// How soon the learner hears an answer: from the speak or play call to the first audible sample
// handed to the audio device, for speech (a letter, a short prompt, a paragraph) and for the key
// click; and how fast espeak-ng synthesises compared with real time.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "platform/espeak/espeak_engine.h"
#include "platform/sdl/audio_mixer.h"

using namespace tavrin;
using namespace tavrin::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 31;

constexpr std::string_view kParagraph =
    "Welcome to the keyboard tutor. Each key you press is spoken aloud, and a short click "
    "tells you that the key was right. Press function key F1 at any time to hear where you "
    "are and what to do next. Press Escape to go back to the menu, or press the space bar to "
    "begin the first lesson. Good luck, and enjoy.";

// Notes when the first audible sample of the watched channels reaches the device.
class OnsetProbe {
 public:
  explicit OnsetProbe(AudioMixer& mixer) : mixer_(mixer) {
    mixer_.setTap([this](const MixerTapBlock& block) {
      const bool watched =
          speech_ ? block.channel > 0 : block.channel == AudioMixer::kEffectsChannel;
      if (!watched) return;
      std::lock_guard lock(mutex_);
      if (!armed_ || heardAt_) return;
      for (int16_t sample : block.samples) {
        if (isAudible(sample)) {
          heardAt_ = block.handedAt;
          return;
        }
      }
    });
  }
  ~OnsetProbe() { mixer_.setTap({}); }

  void arm(bool speech) {
    std::lock_guard lock(mutex_);
    speech_ = speech;
    armed_ = true;
    heardAt_.reset();
  }

  // Milliseconds from `start` to the first audible sample, or a negative value on time-out.
  double waitMs(Clock::time_point start) {
    while (Clock::now() - start < std::chrono::seconds(3)) {
      {
        std::lock_guard lock(mutex_);
        if (heardAt_) {
          armed_ = false;
          return std::chrono::duration<double, std::milli>(*heardAt_ - start).count();
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
  }

 private:
  AudioMixer& mixer_;
  std::mutex mutex_;
  bool speech_ = true;
  bool armed_ = false;
  std::optional<Clock::time_point> heardAt_;
};

// A 10 ms click at 11025 Hz, 16 bit, as the tutor's own key click.
std::vector<uint8_t> clickWave() {
  constexpr int kRate = 11025;
  constexpr int kFrames = 110;
  std::vector<uint8_t> wave;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wave.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  auto tag = [&](const char* text) {
    for (const char* c = text; *c; ++c) wave.push_back(static_cast<uint8_t>(*c));
  };
  tag("RIFF");
  put(36 + kFrames * 2, 4);
  tag("WAVEfmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(kFrames * 2, 4);
  for (int i = 0; i < kFrames; ++i) {
    const double level =
        20000.0 * std::exp(-i / 25.0) * std::sin(i * 2.0 * std::numbers::pi * 2000 / kRate);
    put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(level))), 2);
  }
  return wave;
}

// Waits a random part of a device buffer, so calls land at every phase of the device cycle.
void pause(std::mt19937& random) {
  std::uniform_int_distribution<int> micros(
      20000, 20000 + 1000000 * kMixerBufferFrames / kMixerSampleRate);
  std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
}

double speechOnsetMs(AudioMixer& mixer, OnsetProbe& probe, std::string_view text,
                     std::mt19937& random) {
  std::vector<double> onsets;
  for (int round = 0; round < kRounds; ++round) {
    // A fresh engine each round: nothing queued before the text, and what is left of it is
    // dropped when the engine goes.
    auto engine = createEspeakEngine(mixer);
    pause(random);
    probe.arm(true);
    const auto start = Clock::now();
    engine->speak(text, kSpeakAsync);
    const double onset = probe.waitMs(start);
    if (onset >= 0) onsets.push_back(onset);
  }
  return median(onsets);
}

double clickLatencyMs(AudioMixer& mixer, OnsetProbe& probe, std::mt19937& random) {
  const std::vector<uint8_t> click = clickWave();
  mixer.preload("keyok", click);
  std::vector<double> latencies;
  for (int round = 0; round < kRounds; ++round) {
    pause(random);
    probe.arm(false);
    const auto start = Clock::now();
    mixer.play("keyok", click, false);
    const double latency = probe.waitMs(start);
    if (latency >= 0) latencies.push_back(latency);
  }
  return median(latencies);
}

// Seconds of speech made per second the worker spent making it, for the paragraph.
double synthesisSpeed() {
  AudioMixer silent(AudioMixer::Output::kSilent);
  auto engine = createEspeakEngine(silent);
  const SpeechSynthesisStats before = espeakSynthesisStats();
  for (int round = 0; round < 10; ++round) engine->speak(kParagraph, kSpeakSync);
  const SpeechSynthesisStats after = espeakSynthesisStats();
  const double audio = static_cast<double>(after.samples - before.samples) / kMixerSampleRate;
  const double work = std::chrono::duration<double>(after.workerTime - before.workerTime).count();
  return work > 0 ? audio / work : 0;
}

}  // namespace

int main() {
  AudioMixer mixer;
  std::fprintf(stderr, "speech_bench: audio driver \"%s\"%s\n", mixer.driverName().c_str(),
               mixer.silent() ? " (silent: onsets cannot be measured)" : "");
  {
    auto engine = createEspeakEngine(mixer);
    if (engine->voiceCount() == 0) {
      std::fprintf(stderr, "speech_bench: no espeak-ng voices\n");
      return 1;
    }
    engine->speak("Ready.", kSpeakSync);  // loads the voice and warms the device
  }
  std::mt19937 random(12345);
  OnsetProbe probe(mixer);
  report("speech_onset_letter_ms", speechOnsetMs(mixer, probe, "A", random), "ms");
  report("speech_onset_prompt_ms", speechOnsetMs(mixer, probe, "Capital Q", random), "ms");
  report("speech_onset_paragraph_ms", speechOnsetMs(mixer, probe, kParagraph, random), "ms");
  report("click_latency_ms", clickLatencyMs(mixer, probe, random), "ms");
  report("synthesis_speed_x", synthesisSpeed(), "x");
  return 0;
}
