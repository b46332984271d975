// Every input the fuzzers ever crashed on (tests/fuzz_regressions/<target>), their seeds
// (fuzz/corpus/<target>) and the shipped content, replayed through the fuzzers' own entry points
// in the ordinary test build, so a fixed crash stays fixed without clang or libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "content_entry.h"
#include "settings_entry.h"
#include "wave_entry.h"

#ifndef TAVRIN_SOURCE_DIR
#error "TAVRIN_SOURCE_DIR must name the source tree"
#endif

namespace tavrin {
namespace {

namespace fs = std::filesystem;
const fs::path kSourceDir{TAVRIN_SOURCE_DIR};

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The regular files of `folder` whose names end in `extension` (any name when empty), sorted.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension = "") {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

struct Target {
  const char* name;
  const char* (*entry)(std::span<const uint8_t>);
  const char* contentExtension;  // the shipped content it also reads, if any
};

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EverySavedInputKeepsEveryPromise) {
  const Target& t = GetParam();
  std::vector<fs::path> inputs = filesIn(kSourceDir / "tests" / "fuzz_regressions" / t.name);
  const std::vector<fs::path> seeds = filesIn(kSourceDir / "fuzz" / "corpus" / t.name);
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << t.name;
  inputs.insert(inputs.end(), seeds.begin(), seeds.end());
  if (t.contentExtension != nullptr)
    for (const fs::path& p : filesIn(kSourceDir / "src" / "content", t.contentExtension))
      inputs.push_back(p);
  for (const fs::path& input : inputs) {
    const std::vector<uint8_t> bytes = readBytes(input);
    const char* broken = t.entry(bytes);
    EXPECT_EQ(broken, nullptr) << input << ": " << broken;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions,
                         ::testing::Values(Target{"settings_fuzz", fuzz::settingsInput, nullptr},
                                           Target{"content_fuzz", fuzz::contentInput, ".txt"},
                                           Target{"wave_fuzz", fuzz::waveInput, ".wav"}),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tavrin
