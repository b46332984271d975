#pragma once
// Reads the format of a RIFF PCM wave image without decoding it.
#include <cstdint>
#include <optional>
#include <span>

namespace tavrin {

struct WaveInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  uint32_t dataBytes = 0;
  int64_t durationMs() const {
    int64_t bytesPerSecond = int64_t(sampleRate) * channels * (bitsPerSample / 8);
    return bytesPerSecond > 0 ? int64_t(dataBytes) * 1000 / bytesPerSecond : 0;
  }
};

// Nothing for data that is not a well-formed PCM wave; never reads outside `bytes`.
std::optional<WaveInfo> readWaveInfo(std::span<const uint8_t> bytes);

}  // namespace tavrin
