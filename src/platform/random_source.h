#pragma once
#include <cstdint>
#include <random>

namespace tavrin {

// One uniform source for every draw of the tutor, seeded once at start-up.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t seed) { engine_.seed(seed); }
  // A value x with 0 <= x < 1.
  double next() { return std::generate_canonical<double, 53>(engine_); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tavrin
