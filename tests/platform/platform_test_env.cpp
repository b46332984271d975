// The platform tests run headless: SDL's offscreen video and dummy audio drivers.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
