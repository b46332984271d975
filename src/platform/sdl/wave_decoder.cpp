#include "platform/sdl/wave_decoder.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace tavrin {
namespace {

struct WaveBufferDeleter {
  void operator()(uint8_t* buffer) const { SDL_FreeWAV(buffer); }
};
struct StreamDeleter {
  void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

// The sample rates a wave may have. SDL's resampler overflows on rates in the millions, and a
// rate of a few hertz makes minutes of sound and hundreds of megabytes out of a damaged wave of
// a few bytes; real waves lie well inside.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

// Whether every chunk up to and including "data" lies within the wave. SDL allocates a chunk's
// stated length before it finds the wave too short, so one damaged length would cost up to
// 4 GiB for a wave of a few bytes; such a wave is incomplete anyway.
bool chunksFit(std::span<const uint8_t> bytes) {
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = chunk[4] | chunk[5] << 8 | chunk[6] << 16 | uint32_t(chunk[7]) << 24;
    if (size > bytes.size() - pos - 8) return false;
    if (std::memcmp(chunk, "data", 4) == 0) return true;
    pos += 8 + size + (size & 1);
  }
  return true;
}

}  // namespace

std::vector<int16_t> decodeWave(std::span<const uint8_t> bytes, int targetRate) {
  // The smallest wave is a 12-byte RIFF header plus "fmt " and "data" chunks.
  if (bytes.size() < 44 || bytes.size() > static_cast<size_t>(INT_MAX) || targetRate <= 0 ||
      !chunksFit(bytes)) {
    return {};
  }
  // A wave cut short must not play its first half: make SDL refuse incomplete chunks.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");

  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return {};
  SDL_AudioSpec layout{};
  uint8_t* raw = nullptr;
  uint32_t rawLength = 0;
  if (SDL_LoadWAV_RW(source, 1, &layout, &raw, &rawLength) == nullptr) return {};
  std::unique_ptr<uint8_t, WaveBufferDeleter> pcm(raw);

  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(layout.format) / 8) * layout.channels;
  if (frameBytes <= 0 || layout.freq < kLowestRate || layout.freq > kHighestRate ||
      rawLength < static_cast<uint32_t>(frameBytes)) {
    return {};
  }
  std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(layout.format, layout.channels, layout.freq, AUDIO_S16SYS, 1, targetRate));
  if (!stream) return {};

  // SDL 2.26 loses the last few hundred frames when the final put before the flush is large,
  // so the data goes in as many small puts.
  const uint32_t chunkBytes = 256u * static_cast<uint32_t>(frameBytes);
  const uint32_t wholeFrames = rawLength - rawLength % static_cast<uint32_t>(frameBytes);
  for (uint32_t offset = 0; offset < wholeFrames; offset += chunkBytes) {
    const uint32_t length = std::min(chunkBytes, wholeFrames - offset);
    if (SDL_AudioStreamPut(stream.get(), pcm.get() + offset, static_cast<int>(length)) != 0) {
      return {};
    }
  }
  if (SDL_AudioStreamFlush(stream.get()) != 0) return {};

  std::vector<int16_t> samples(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) /
                               sizeof(int16_t));
  const int got = SDL_AudioStreamGet(stream.get(), samples.data(),
                                     static_cast<int>(samples.size() * sizeof(int16_t)));
  if (got < 0) return {};
  samples.resize(static_cast<size_t>(got) / sizeof(int16_t));
  return samples;
}

}  // namespace tavrin
