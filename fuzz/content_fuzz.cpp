// libFuzzer target: the loaders of the built-in texts (prompts, words, proverbs, spelling lists).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "content_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* broken = tavrin::fuzz::contentInput({data, size})) {
    std::fprintf(stderr, "content_fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
