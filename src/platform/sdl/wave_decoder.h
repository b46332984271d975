#pragma once
// Turns a RIFF wave held in memory (PCM 8 or 16 bit, any rate from 1000 to 384000 Hz, mono or
// stereo, or anything else SDL can read) into mono signed 16-bit samples at the mixer's rate.
#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// Empty when the data is not a complete, readable wave: a damaged wave plays nothing rather
// than a burst of noise.
std::vector<int16_t> decodeWave(std::span<const uint8_t> bytes, int targetRate);

}  // namespace tavrin
