#pragma once
// Small helpers for the benchmark programs: timing and the `bench NAME VALUE UNIT` lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <streambuf>
#include <vector>

namespace tavrin::bench {

inline double nowMicros() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Discards what is written to it (the transcript of a benchmark session).
struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

inline void report(const char* name, double value, const char* unit) {
  std::printf("bench %s %.3f %s\n", name, value, unit);
  std::fflush(stdout);
}

}  // namespace tavrin::bench
