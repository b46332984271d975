#pragma once
// The top of the teacher's report: who needs help and why, then each learner's practice and each
// section's latest and best runs, trend and target, learners who need help first.
#include <string>
#include <vector>

#include "history/html_parts.h"

namespace tavrin::report {

// `learners` in the order shown (those who need help first); `classPage` false for one learner.
std::string classSummary(const std::vector<ShownLearner>& learners, bool classPage);

}  // namespace tavrin::report
