// libFuzzer target: the portable quorvel2.ini reader and the per-user settings file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* broken = tavrin::fuzz::settingsInput({data, size})) {
    std::fprintf(stderr, "settings_fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
