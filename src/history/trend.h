#pragma once
// Whether a learner is getting faster or more accurate: a straight line fitted through the runs,
// one level for each kind of run (a three-minute test is slower than a one-minute exercise) and
// one slope for all, so a change in which runs were chosen is not taken for progress.
#include <cstdint>
#include <vector>

namespace tavrin::report {

struct TrendSample {
  double days = 0;  // when, in days since 1970
  double value = 0;
  int kind = 0;  // runs of one kind share a level
};

struct Trend {
  enum class Direction { kUnknown, kSteady, kRising, kFalling };
  Direction direction = Direction::kUnknown;  // unknown: too few runs to fit a line
  // The fitted line at the first and at the last run.
  double from = 0, to = 0;
  double firstDay = 0, lastDay = 0;
};

// Rising or falling only when the line changes by at least `smallestChange` over the runs and
// its slope stands at least twice its standard error from flat; steady otherwise. Unknown with
// fewer than four runs, or all on one day.
Trend fitTrend(const std::vector<TrendSample>& samples, double smallestChange);

}  // namespace tavrin::report
