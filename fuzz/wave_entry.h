#pragma once
// What the wave fuzzer does with one input, shared with the regression test that replays saved
// inputs under the normal test build: the format reader and the decoder the mixer plays through.
// Returns the promise the input broke, or nullptr.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/wave_decoder.h"
#include "platform/wave_info.h"

namespace tavrin::fuzz {

inline const char* waveInput(std::span<const uint8_t> bytes) {
  if (const std::optional<WaveInfo> info = readWaveInfo(bytes)) {
    if (info->dataBytes > bytes.size()) return "a wave's data is longer than the wave";
    if (info->channels < 1 || info->sampleRate <= 0 ||
        (info->bitsPerSample != 8 && info->bitsPerSample != 16))
      return "a wave format that is not PCM 8 or 16 bit";
    if (info->durationMs() < 0) return "a negative duration";
  }
  const std::vector<int16_t> samples = decodeWave(bytes, kMixerSampleRate);
  // Touch every sample so that any stale or short buffer shows.
  int64_t sum = 0;
  for (int16_t s : samples) sum += s;
  (void)sum;
  return nullptr;
}

}  // namespace tavrin::fuzz
