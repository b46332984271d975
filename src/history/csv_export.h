#pragma once
// The CSV export for teachers: one row per run (and per spelling test), every learner given.
#include <string>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

// Columns: learner, started, section, part, run_seconds, answered, right, wpm, accuracy_percent,
// mistakes. Spelling tests are section 5 with their kind as the part and no run length or
// speed. Lines end in CR LF.
std::string csvExport(const std::vector<LearnerHistory>& learners);

}  // namespace tavrin::report
