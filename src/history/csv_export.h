#pragma once
// The CSV export for teachers: one row per run (and per spelling test), every learner given.
#include <string>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

// The first line of every CSV begins so; columns are only ever added at its end, as
// spreadsheets rely on their order. The teachers' commands know a table Tavrin wrote by it.
inline constexpr const char* kCsvHeaderStart =
    "learner,started,section,part,run_seconds,answered,right,wpm,accuracy_percent,mistakes";

// Columns: learner, started, section, part, run_seconds, answered, right, wpm, accuracy_percent,
// mistakes, list (the teacher's list the items came from), keys (each key asked for: "f 12/1
// 640ms" is asked 12 times, missed once, answered in 640 ms at the median; empty for runs kept
// before keys were counted). Spelling tests are section 5 with their kind as the part and no
// run length, speed or keys. Lines end in CR LF.
std::string csvExport(const std::vector<LearnerHistory>& learners);

}  // namespace tavrin::report
