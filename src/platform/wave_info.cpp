#include "platform/wave_info.h"

#include <cstring>

namespace tavrin {
namespace {

uint32_t le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::optional<WaveInfo> readWaveInfo(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WaveInfo info;
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = le32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return std::nullopt;
      if (le16(chunk + 8) != 1) return std::nullopt;  // PCM only
      info.channels = le16(chunk + 10);
      info.sampleRate = int(le32(chunk + 12));
      info.bitsPerSample = le16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      info.dataBytes = uint32_t(size <= available ? size : available);
      haveData = true;
      break;
    }
    if (size > available) break;
    pos = body + size + (size & 1);
  }
  if (!haveFormat || !haveData || info.channels < 1 || info.sampleRate <= 0 ||
      (info.bitsPerSample != 8 && info.bitsPerSample != 16))
    return std::nullopt;
  return info;
}

}  // namespace tavrin
