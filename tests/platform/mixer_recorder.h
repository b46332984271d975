#pragma once
// Helpers for tests of the audio mixer and the speech engine: synthetic waves, a recorder of
// what the mixer hands to the device, and a fast stand-in device for a manual mixer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/audio_mixer.h"

namespace tavrin::test {

inline void put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xff));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value & 0xffff));
  put16(out, static_cast<uint16_t>(value >> 16));
}

// A RIFF PCM wave of `frames` frames, every sample the same `value` (for 8-bit waves the
// unsigned byte, for 16-bit the signed sample).
inline std::vector<uint8_t> makeWave(int rate, int bits, int channels, int frames, int value) {
  const uint32_t blockAlign = static_cast<uint32_t>(bits / 8 * channels);
  const uint32_t dataBytes = blockAlign * static_cast<uint32_t>(frames);
  std::vector<uint8_t> wave;
  auto tag = [&](const char* text) {
    for (const char* c = text; *c; ++c) wave.push_back(static_cast<uint8_t>(*c));
  };
  tag("RIFF");
  put32(wave, 36 + dataBytes);
  tag("WAVEfmt ");
  put32(wave, 16);
  put16(wave, 1);  // PCM
  put16(wave, static_cast<uint16_t>(channels));
  put32(wave, static_cast<uint32_t>(rate));
  put32(wave, static_cast<uint32_t>(rate) * blockAlign);
  put16(wave, static_cast<uint16_t>(blockAlign));
  put16(wave, static_cast<uint16_t>(bits));
  tag("data");
  put32(wave, dataBytes);
  for (int i = 0; i < frames * channels; ++i) {
    if (bits == 8) {
      wave.push_back(static_cast<uint8_t>(value));
    } else {
      put16(wave, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
  }
  return wave;
}

// Records what each channel handed to the device, in order.
class Recorder {
 public:
  struct Block {
    int channel;
    std::vector<int16_t> samples;
    std::chrono::steady_clock::time_point handedAt;
  };

  explicit Recorder(AudioMixer& mixer) : mixer_(mixer) {
    mixer_.setTap([this](const MixerTapBlock& block) {
      std::lock_guard lock(mutex_);
      blocks_.push_back(
          {block.channel, {block.samples.begin(), block.samples.end()}, block.handedAt});
    });
  }
  ~Recorder() { mixer_.setTap({}); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Block> blocks() {
    std::lock_guard lock(mutex_);
    return blocks_;
  }
  std::vector<int16_t> samplesOf(int channel) {
    std::vector<int16_t> all;
    for (const Block& block : blocks()) {
      if (block.channel == channel)
        all.insert(all.end(), block.samples.begin(), block.samples.end());
    }
    return all;
  }
  // Everything the speech channels played, in the order it was handed over.
  std::vector<int16_t> speech() {
    std::vector<int16_t> all;
    for (const Block& block : blocks()) {
      if (block.channel > 0) all.insert(all.end(), block.samples.begin(), block.samples.end());
    }
    return all;
  }

 private:
  AudioMixer& mixer_;
  std::mutex mutex_;
  std::vector<Block> blocks_;
};

// Pulls device buffers out of a manual mixer about fifty times faster than real time, so long
// texts can be "heard" in a test.
class FastDevice {
 public:
  explicit FastDevice(AudioMixer& mixer)
      : thread_([this, &mixer] {
          std::vector<int16_t> buffer(kMixerBufferFrames);
          while (!stop_) {
            mixer.render(buffer);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~FastDevice() {
    stop_ = true;
    thread_.join();
  }
  FastDevice(const FastDevice&) = delete;
  FastDevice& operator=(const FastDevice&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

inline size_t audibleCount(const std::vector<int16_t>& samples) {
  size_t count = 0;
  for (int16_t s : samples) count += isAudible(s) ? 1 : 0;
  return count;
}

}  // namespace tavrin::test
