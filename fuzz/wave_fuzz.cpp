// libFuzzer target: the wave format reader and the SDL wave decoder behind the sound effects.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "wave_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* broken = tavrin::fuzz::waveInput({data, size})) {
    std::fprintf(stderr, "wave_fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
