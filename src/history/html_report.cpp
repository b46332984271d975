#include "history/html_report.h"

#include <algorithm>
#include <set>

#include "history/class_summary.h"
#include "history/html_parts.h"
#include "history/learner_section.h"
#include "history/page_style.h"
#include "history/report_text.h"
#include "history/report_time.h"

namespace tavrin::report {
namespace {

std::string learnerName(const LearnerHistory& h) {
  return h.learner.empty() ? h.source : h.learner;
}

// "GMT, UTC+00:00", or both of a zone's names when the times shown cross a change of clocks.
std::string zonesShown(const std::vector<ShownLearner>& learners, int64_t madeAt) {
  std::set<std::string> zones;
  std::vector<std::string> order;
  auto see = [&](int64_t at) {
    std::string z = zoneName(localTime(at));
    if (zones.insert(z).second) order.push_back(z);
  };
  see(madeAt);
  for (const ShownLearner& l : learners)
    for (const DatedRun& d : l.figures.runs) see(d.at);
  std::string s;
  for (size_t i = 0; i < order.size(); ++i)
    s += (i == 0 ? "" : i + 1 == order.size() ? " and " : "; ") + order[i];
  return s;
}

}  // namespace

std::string htmlReport(const std::vector<LearnerHistory>& learners, const ReportOptions& options) {
  const bool classPage = learners.size() != 1;
  // The week and the two weeks the summary looks at end with the report, or with its period.
  int64_t now = options.madeAt;
  if (options.period.to) now = std::min(now, *options.period.to - 1);

  std::vector<ShownLearner> shown;
  for (const LearnerHistory& h : learners)
    shown.push_back({&h, learnerFigures(h, now), "", escapeHtml(learnerName(h))});
  // Learners who need help come first, otherwise in the order given.
  std::stable_sort(shown.begin(), shown.end(), [](const ShownLearner& a, const ShownLearner& b) {
    return !a.figures.concerns.empty() && b.figures.concerns.empty();
  });
  for (size_t i = 0; i < shown.size(); ++i) shown[i].id = "learner-" + std::to_string(i + 1);

  const std::string title = classPage ? std::string("Class progress report")
                                      : "Progress report: " + learnerName(learners.front());
  size_t runs = 0;
  for (const LearnerHistory& h : learners) runs += std::min(h.runs.size(), kRunsListed);
  std::string out;
  out.reserve(16384 + runs * 400);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en-GB\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" +
      std::string(kReportGeneratorTag) + "<title>" + escapeHtml(title) + "</title><style>" +
      kPageStyle + "</style></head><body><header class=\"page\"><h1>" + escapeHtml(title) +
      "</h1><p>";
  if (classPage) out += plural(int64_t(learners.size()), "learner", "learners") + ". ";
  out += "Made by Tavrin on " + localDateTime(options.madeAt) + ".";
  if (options.period.limited()) {
    out += " Only runs and tests";
    if (options.period.from) out += " from " + localDate(*options.period.from);
    if (options.period.to) out += " to " + localDate(*options.period.to - 1);
    out += ".";
  }
  out += "</p><p>Times are this computer's local time (" + zonesShown(shown, options.madeAt) +
         "). Speed is in words per minute (wpm), a word being five keys.</p></header><main>";
  out += classSummary(shown, classPage);
  for (const ShownLearner& l : shown) out += learnerSection(l, classPage);
  out += "</main></body></html>\n";
  return out;
}

}  // namespace tavrin::report
