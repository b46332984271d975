#include "history/period.h"

#include <algorithm>

#include "history/report_time.h"

namespace tavrin::report {

std::optional<Period> periodOf(const std::string& since, const std::string& until,
                               std::string* why) {
  Period p;
  auto day = [&](const std::string& text, const char* option) -> std::optional<int64_t> {
    auto start = localDayStart(text);
    if (!start && why)
      *why = std::string(option) + " needs a date such as 2026-02-01, not '" + text + "'";
    return start;
  };
  if (!since.empty() && !(p.from = day(since, "--since"))) return std::nullopt;
  if (!until.empty()) {
    const auto start = day(until, "--until");
    if (!start) return std::nullopt;
    p.to = localDayStartAfter(*start, 1);
  }
  if (p.from && p.to && *p.from >= *p.to) {
    if (why) *why = "--since " + since + " comes after --until " + until;
    return std::nullopt;
  }
  return p;
}

void keepPeriod(std::vector<LearnerHistory>& learners, const Period& period) {
  if (!period.limited()) return;
  auto outside = [&](const std::string& started) {
    const auto at = parseUtc(started);
    return !at || (period.from && *at < *period.from) || (period.to && *at >= *period.to);
  };
  for (LearnerHistory& h : learners) {
    std::erase_if(h.runs, [&](const RunRecord& r) { return outside(r.started); });
    std::erase_if(h.spellingTests, [&](const SpellingRecord& t) { return outside(t.started); });
  }
}

}  // namespace tavrin::report
