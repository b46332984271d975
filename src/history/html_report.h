#pragma once
// The teacher's progress report: one self-contained HTML page (no scripts, nothing fetched,
// pictures as inline SVG) for one learner, or for a class with a section per learner and a
// summary table. Made for screen readers as much as for eyes: headings, lang="en-GB", tables
// with captions and header cells, and a text summary beside every picture.
#include <string>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

// In the head of every report: the teachers' commands know a page Tavrin wrote by it (and so
// may replace it with a new one).
inline constexpr const char* kReportGeneratorTag = "<meta name=\"generator\" content=\"Tavrin\">";

// `madeOn` is the time the report is made, "2026-03-02T09:15:00Z".
std::string htmlReport(const std::vector<LearnerHistory>& learners, const std::string& madeOn);

}  // namespace tavrin::report
