#include "history/learner_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "history/report_text.h"
#include "history/report_time.h"

namespace tavrin::report {
namespace {

constexpr double kDay = 86400;

std::string about(double v) {
  return std::to_string(std::lround(v));
}

SectionFigures sectionFigures(int section, const std::vector<DatedRun>& runs,
                              const LearnerHistory& h, int64_t now) {
  SectionFigures f;
  f.section = section;
  if (auto t = h.targets.find(section); t != h.targets.end()) f.target = t->second;
  std::vector<TrendSample> speed, accuracy;
  std::map<std::pair<int, int>, int> kinds;
  std::vector<DatedRun> ofSection;
  for (const DatedRun& d : runs) {
    const RunRecord& r = *d.run;
    if (r.section != section) continue;
    f.latest = d;
    ofSection.push_back(d);
    if (d.at > now - kTrendDays * int64_t(kDay) && d.at <= now) {
      const int kind =
          kinds.emplace(std::pair{r.part, r.runSeconds}, int(kinds.size())).first->second;
      const double days = double(d.at) / kDay;
      speed.push_back({days, double(r.wpm), kind});
      accuracy.push_back({days, double(r.accuracy), kind});
      ++f.recentRuns;
    }
  }
  for (const DatedRun& d : runs)
    if (sameKind(*d.run, *f.latest.run) &&
        (!f.bestOfKind.run || betterRun(*d.run, *f.bestOfKind.run)))
      f.bestOfKind = d;
  f.speed = fitTrend(speed, kSpeedChange);
  f.accuracy = fitTrend(accuracy, kAccuracyChange);
  if (f.target) f.targetMet = firstToMeet(ofSection, *f.target);
  return f;
}

}  // namespace

bool sameKind(const RunRecord& a, const RunRecord& b) {
  return a.section == b.section && a.part == b.part && a.runSeconds == b.runSeconds;
}

bool betterRun(const RunRecord& a, const RunRecord& b) {
  return a.wpm > b.wpm || (a.wpm == b.wpm && a.accuracy > b.accuracy);
}

LearnerFigures learnerFigures(const LearnerHistory& h, int64_t now) {
  LearnerFigures f;
  for (const RunRecord& r : h.runs) {
    if (auto at = parseUtc(r.started))
      f.runs.push_back({&r, *at});
    else
      ++f.undatedRuns;
  }
  std::stable_sort(f.runs.begin(), f.runs.end(),
                   [](const DatedRun& a, const DatedRun& b) { return a.at < b.at; });

  const int64_t today = localTime(now).dayNumber;
  std::set<int64_t> days;
  auto practised = [&](int64_t at) {
    const int64_t day = localTime(at).dayNumber;
    const bool thisWeek = day > today - kWeekDays && at <= now;
    if (days.insert(day).second) {
      ++f.daysInAll;
      f.daysThisWeek += thisWeek;
    }
    if (!f.lastActive || at > *f.lastActive) f.lastActive = at;
    return thisWeek;
  };
  for (const DatedRun& d : f.runs) {
    f.secondsInAll += d.run->runSeconds;
    if (practised(d.at)) f.secondsThisWeek += d.run->runSeconds;
  }
  for (const SpellingRecord& t : h.spellingTests)
    if (auto at = parseUtc(t.started)) practised(*at);

  std::set<int> sections;
  for (const DatedRun& d : f.runs) sections.insert(d.run->section);
  for (int s : sections) f.sections.push_back(sectionFigures(s, f.runs, h, now));

  for (const SectionFigures& s : f.sections) {
    const std::string where = "in section " + std::to_string(s.section) + ", " +
                              std::string(sectionName(s.section)) + ": from about ";
    if (s.speed.direction == Trend::Direction::kFalling)
      f.concerns.push_back("Speed falling " + where + about(s.speed.from) + " to " +
                           about(s.speed.to) + " words per minute over the last two weeks.");
    if (s.accuracy.direction == Trend::Direction::kFalling)
      f.concerns.push_back("Accuracy falling " + where + about(s.accuracy.from) + " to " +
                           about(s.accuracy.to) + " percent over the last two weeks.");
  }
  if (!f.lastActive) {
    f.concerns.push_back("No run or spelling test kept yet.");
  } else if (const int64_t idle = today - localTime(*f.lastActive).dayNumber; idle >= kWeekDays) {
    f.concerns.push_back("Has not practised for " + std::to_string(idle) + " days (last on " +
                         localDate(*f.lastActive) + ").");
  }
  return f;
}

std::optional<DatedRun> firstToMeet(const std::vector<DatedRun>& runs, const Target& target) {
  // A target set afresh starts afresh; one whose setting time cannot be read counts every run.
  const int64_t since = parseUtc(target.setAt).value_or(0);
  for (const DatedRun& d : runs)
    if (d.at >= since && d.run->wpm >= target.wpm && d.run->accuracy >= target.accuracy) return d;
  return std::nullopt;
}

std::string runInWords(const DatedRun& d) {
  const RunRecord& r = *d.run;
  std::string s = std::to_string(r.wpm) + " wpm at " + std::to_string(r.accuracy) + "% (" +
                  std::string(partName(r.part)) + ", " + runLength(r.runSeconds) + ", " +
                  localDateTime(d.at);
  if (!r.list.empty()) s += ", list \u201C" + r.list + "\u201D";
  return s + ")";
}

}  // namespace tavrin::report
