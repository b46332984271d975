#pragma once
// The teacher's progress report: one self-contained HTML page (no scripts, nothing fetched,
// pictures as inline SVG) for one learner, or for a class with a summary of who needs help and
// a section per learner. Made for screen readers as much as for eyes: headings, lang="en-GB",
// tables with captions and header cells, and words beside every picture. Times are the local
// time of the machine making it.
#include <cstdint>
#include <string>
#include <vector>

#include "history/period.h"
#include "platform/history_storage.h"

namespace tavrin::report {

// In the head of every report: the teachers' commands know a page Tavrin wrote by it (and so
// may replace it with a new one).
inline constexpr const char* kReportGeneratorTag = "<meta name=\"generator\" content=\"Tavrin\">";

struct ReportOptions {
  int64_t madeAt = 0;  // when the report is made, seconds since 1970
  // The period the histories were limited to (keepPeriod); it ends the week and the two weeks
  // the summary looks at, when it ends before the report is made.
  Period period;
};

std::string htmlReport(const std::vector<LearnerHistory>& learners, const ReportOptions& options);

}  // namespace tavrin::report
