#pragma once
// What the teacher's report says of one learner, worked out from the history before any of it
// is drawn: when and how long the learner practised, the latest and best runs of each section,
// the trend of the last two weeks, the targets met, and the reasons to look at this learner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/trend.h"
#include "platform/history_storage.h"

namespace tavrin::report {

// A run with its start read as a moment (seconds since 1970).
struct DatedRun {
  const RunRecord* run = nullptr;
  int64_t at = 0;
};

// The smallest changes the report calls a rise or a fall.
constexpr double kSpeedChange = 2;     // words per minute
constexpr double kAccuracyChange = 3;  // percent

// The two weeks a trend is taken over, and the week practice is counted in.
constexpr int kTrendDays = 14;
constexpr int kWeekDays = 7;

// Runs of one section, part and run length are of one kind: only those are compared.
bool sameKind(const RunRecord& a, const RunRecord& b);
// The faster run, or the more accurate one at the same speed.
bool betterRun(const RunRecord& a, const RunRecord& b);

struct SectionFigures {
  int section = 0;
  DatedRun latest;
  DatedRun bestOfKind;    // the best run of the latest's kind
  size_t recentRuns = 0;  // in the last two weeks
  Trend speed, accuracy;  // over the last two weeks
  std::optional<Target> target;
  std::optional<DatedRun> targetMet;  // the first run that met the target since it was set
};

struct LearnerFigures {
  std::vector<DatedRun> runs;  // oldest first; runs whose time cannot be read are left out
  size_t undatedRuns = 0;
  std::optional<int64_t> lastActive;  // the latest run or spelling test
  int daysInAll = 0, daysThisWeek = 0;
  int64_t secondsInAll = 0, secondsThisWeek = 0;  // in timed runs
  std::vector<SectionFigures> sections;           // by section
  // Why a teacher should look at this learner, in words; empty when nothing stands out.
  std::vector<std::string> concerns;
};

// `now` ends the week and the two weeks (the report's time, or the end of its period).
LearnerFigures learnerFigures(const LearnerHistory& h, int64_t now);

// The first of `runs` (oldest first) to meet the target since the teacher set it: as fast and
// as accurate or better.
std::optional<DatedRun> firstToMeet(const std::vector<DatedRun>& runs, const Target& target);

// A run in words: "17 wpm at 92% (test, 2 minutes, 13 Feb 2026 09:12)", with the teacher's
// list it came from, if any.
std::string runInWords(const DatedRun& d);

}  // namespace tavrin::report
