#include "history/class_summary.h"

#include "history/report_text.h"
#include "history/report_time.h"

namespace tavrin::report {
namespace {

std::string link(const ShownLearner& l) {
  return "<a href=\"#" + l.id + "\">" + l.name + "</a>";
}

std::string concerns(const std::vector<ShownLearner>& learners, bool classPage) {
  std::string out =
      "<h3>" + std::string(classPage ? "Who needs help" : "What needs attention") + "</h3>";
  std::string items;
  for (const ShownLearner& l : learners) {
    if (l.figures.concerns.empty()) continue;
    std::string words;
    for (const std::string& c : l.figures.concerns) words += (words.empty() ? "" : " ") + c;
    items += "<li>" + (classPage ? link(l) + ": " : std::string()) + escapeHtml(words) + "</li>";
  }
  if (items.empty())
    return out + "<p>" +
           (classPage ? "Every learner practised in the last 7 days, and none is falling in speed "
                        "or accuracy."
                      : "Practised in the last 7 days, and not falling in speed or accuracy.") +
           "</p>";
  return out + "<ul class=\"concerns\">" + items + "</ul>";
}

std::string practice(const std::vector<ShownLearner>& learners, bool classPage) {
  std::string t =
      "<table>" +
      caption("glance-practice",
              "Practice" + std::string(classPage ? ", learners who need help first" : "")) +
      "<thead><tr>" + (classPage ? "<th scope=\"col\">Learner</th>" : "") +
      "<th scope=\"col\">Last active</th>"
      "<th scope=\"col\" class=\"n\">Days practised, last 7 days</th>"
      "<th scope=\"col\" class=\"n\">Days practised in all</th>"
      "<th scope=\"col\" class=\"n\">Minutes of timed runs, last 7 days</th>"
      "<th scope=\"col\" class=\"n\">Minutes of timed runs in all</th>"
      "<th scope=\"col\" class=\"n\">Spelling right (%)</th>"
      "<th scope=\"col\">Needs help</th></tr></thead><tbody>";
  for (const ShownLearner& l : learners) {
    const LearnerFigures& f = l.figures;
    t += "<tr>";
    if (classPage) t += "<th scope=\"row\">" + link(l) + "</th>";
    t += cell(f.lastActive ? localDate(*f.lastActive) : "never");
    t += numberCell(f.daysThisWeek) + numberCell(f.daysInAll) +
         numberCell((f.secondsThisWeek + 30) / 60) + numberCell((f.secondsInAll + 30) / 60);
    int64_t right = 0, asked = 0;
    for (const SpellingRecord& s : l.history->spellingTests) right += s.right, asked += s.outOf;
    t += asked > 0 ? numberCell((right * 100 + asked / 2) / asked) : numberCell("");
    t += cell(f.concerns.empty() ? "no" : "<strong>yes</strong>") + "</tr>";
  }
  return scrollBox("glance-practice", t + "</tbody></table>");
}

std::string targetInWords(const SectionFigures& s) {
  if (!s.target) return "none set";
  std::string words =
      std::to_string(s.target->wpm) + " wpm at " + std::to_string(s.target->accuracy) + "%: ";
  if (s.targetMet) return words + "<strong>reached</strong> on " + localDate(s.targetMet->at);
  return words + "not yet reached";
}

std::string bySection(const std::vector<ShownLearner>& learners, bool classPage) {
  std::string t =
      "<table>" +
      caption("glance-sections",
              "Each section: the latest run, the best run of the same kind (section, part and "
              "run length), and the last two weeks") +
      "<thead><tr>" + std::string(classPage ? "<th scope=\"col\">Learner</th>" : "") +
      "<th scope=\"col\">Section</th><th scope=\"col\">Latest run</th>"
      "<th scope=\"col\">Best run of that kind</th><th scope=\"col\">Last two weeks</th>"
      "<th scope=\"col\">Target</th></tr></thead><tbody>";
  bool any = false;
  for (const ShownLearner& l : learners)
    for (const SectionFigures& s : l.figures.sections) {
      any = true;
      t += "<tr>";
      if (classPage) t += "<th scope=\"row\">" + link(l) + "</th>";
      t += "<th scope=\"row\">" + escapeHtml(sectionTitle(s.section)) + "</th>";
      t += cell(escapeHtml(runInWords(s.latest)));
      t += cell(s.bestOfKind.run == s.latest.run ? "the latest"
                                                 : escapeHtml(runInWords(s.bestOfKind)));
      std::string recent;
      if (s.recentRuns == 0) {
        recent = "no runs";
      } else if (s.speed.direction == Trend::Direction::kUnknown) {
        recent = plural(int64_t(s.recentRuns), "run", "runs") + ": too few to tell";
      } else {
        recent = plural(int64_t(s.recentRuns), "run", "runs") + ". Speed " +
                 trendInWords(s.speed, "wpm") + ". Accuracy " + trendInWords(s.accuracy, "%") + ".";
        if (s.speed.direction == Trend::Direction::kFalling ||
            s.accuracy.direction == Trend::Direction::kFalling)
          recent = "<strong>" + recent + "</strong>";
      }
      t += cell(recent) + cell(targetInWords(s)) + "</tr>";
    }
  if (!any) return "<p class=\"none\">No timed run has been kept yet.</p>";
  return scrollBox("glance-sections", t + "</tbody></table>");
}

}  // namespace

std::string classSummary(const std::vector<ShownLearner>& learners, bool classPage) {
  std::string out = "<section class=\"glance\" aria-labelledby=\"glance\"><h2 id=\"glance\">" +
                    std::string(classPage ? "Class summary" : "At a glance") + "</h2>";
  out += concerns(learners, classPage);
  out += practice(learners, classPage);
  out += bySection(learners, classPage);
  return out + "</section>";
}

}  // namespace tavrin::report
