#pragma once
// One learner's part of the teacher's report: a chart for each section and part with its words
// beside it, the keys and Braille cells missed and slow, the spelling tests, and the recent runs.
#include <string>

#include "history/html_parts.h"

namespace tavrin::report {

// The page holds this many of a learner's latest runs; the CSV holds them all.
constexpr size_t kRunsListed = 200;

// `classPage`: the heading is the learner's name (else "Summary", the page being theirs).
std::string learnerSection(const ShownLearner& learner, bool classPage);

}  // namespace tavrin::report
