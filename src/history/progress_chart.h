#pragma once
// The chart of one section and part in the teacher's report: speed above, accuracy below, on a
// shared scale of local time, so days without practice show as space; one line for each run
// length, the target as a line of its own, the fitted trend, and weeks without a run shaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/learner_figures.h"
#include "history/trend.h"

namespace tavrin::report {

struct ChartInput {
  std::vector<DatedRun> runs;  // oldest first
  std::optional<Target> target;
  Trend speed, accuracy;  // fitted over these runs
};

struct Chart {
  std::string svg;
  std::string legend;  // the key to the lines, as HTML
  // Stretches of a week or more without a run (from, to), oldest first.
  std::vector<std::pair<int64_t, int64_t>> gaps;
  // "a day's runs", "a week's runs": what one point is the average of.
  std::string point;
};

Chart progressChart(const ChartInput& input, std::string_view title, std::string_view id);

// The key to every line a chart may have: one for all the charts on paper.
std::string chartKey();

}  // namespace tavrin::report
