#pragma once
// The stretch of time a teacher's report or CSV covers: `--since DATE` and `--until DATE`, local
// dates, both days included.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

struct Period {
  std::optional<int64_t> from;  // the first second kept (seconds since 1970)
  std::optional<int64_t> to;    // the first second no longer kept
  bool limited() const { return from || to; }
};

// The period of `--since SINCE` and `--until UNTIL` ("2026-02-01"; either may be empty). Nothing,
// with the reason in `why`, when a date is not a real date of that shape or the period is empty.
std::optional<Period> periodOf(const std::string& since, const std::string& until,
                               std::string* why);

// Drops the runs and spelling tests started outside the period (and those whose time cannot be
// read, when the period is limited).
void keepPeriod(std::vector<LearnerHistory>& learners, const Period& period);

}  // namespace tavrin::report
