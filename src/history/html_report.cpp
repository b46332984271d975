#include "history/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "history/pictures.h"
#include "history/report_text.h"

namespace tavrin::report {
namespace {

// The most missed keys, cells and words listed in the tables.
constexpr size_t kMostListed = 15;

constexpr const char* kStyle = R"(
:root{color-scheme:light}
body{margin:0;background:#eef0f4;color:#1b1d22;font:18px/1.5 "Liberation Sans",Arial,sans-serif}
header.page{background:#1f3a6e;color:#fff;padding:28px 40px}
header.page h1{margin:0 0 4px;font-size:2em}
header.page p{margin:0;font-size:1.05em;color:#dfe7f5}
main{max-width:1180px;margin:0 auto;padding:24px 32px 48px}
section.learner,section.class{background:#fff;border-radius:14px;padding:20px 32px 28px;
margin:0 0 28px;box-shadow:0 1px 4px rgba(0,0,0,.12)}
h2{font-size:1.6em;margin:8px 0 4px;color:#1f3a6e}
h3{font-size:1.3em;margin:28px 0 8px;border-bottom:3px solid #d7dce6;padding-bottom:4px}
h4{font-size:1.1em;margin:18px 0 6px}
.lede{font-size:1.1em;margin:0 0 8px}
.pair{display:flex;flex-wrap:wrap;gap:20px;align-items:flex-start}
.pair figure{flex:1 1 560px;margin:0;max-width:720px}
.pair .summary{flex:1 1 260px;background:#f5f7fb;border-left:6px solid #1f4fb4;
padding:10px 16px;border-radius:6px}
.summary p{margin:6px 0}
svg{display:block;width:100%;height:auto}
svg text{font-family:"Liberation Sans",Arial,sans-serif}
svg .axis{font-size:13px;fill:#3c4250}
svg .legend{font-size:15px;fill:#1b1d22}
svg .key{font-size:14px;font-weight:bold}
svg .key.small{font-size:11px}
svg .count{font-size:15px;font-weight:bold}
figure.keyboard{margin:8px 0;max-width:900px}
table{border-collapse:collapse;margin:8px 0 16px;min-width:50%}
caption{text-align:left;font-weight:bold;padding:4px 0;font-size:1.05em}
th,td{padding:5px 12px;border-bottom:1px solid #d7dce6;text-align:left;vertical-align:top}
th{background:#e4e9f2}
tbody tr:nth-child(even){background:#f7f8fb}
td.n,th.n,table.runs td:nth-child(n+4),table.runs th:nth-child(n+4){text-align:right;
font-variant-numeric:tabular-nums}
ul.cells{list-style:none;padding:0;margin:8px 0;display:flex;flex-wrap:wrap;gap:16px}
ul.cells li{display:flex;flex-direction:column;align-items:center;width:150px;text-align:center}
ul.cells svg{width:60px}
.none{color:#4a505c;font-style:italic}
a{color:#1f4fb4}
@media print{body{background:#fff}section.learner,section.class{box-shadow:none}}
)";

std::string cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}
std::string cell(int value) {
  return cell(std::to_string(value), true);
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string kindTitle(int section, int part) {
  return "Section " + std::to_string(section) + ", " + std::string(sectionName(section)) + ": " +
         std::string(partName(part));
}

double average(const std::vector<const RunRecord*>& runs, size_t from, size_t to, bool speed) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += speed ? runs[i]->wpm : runs[i]->accuracy;
  return to > from ? sum / double(to - from) : 0;
}

std::string rounded(double v) {
  return std::to_string(std::lround(v));
}

// What a chart shows, said in words.
std::string chartSummary(const std::vector<const RunRecord*>& runs) {
  const RunRecord& first = *runs.front();
  const RunRecord& last = *runs.back();
  const RunRecord& best =
      **std::max_element(runs.begin(), runs.end(), [](const RunRecord* a, const RunRecord* b) {
        return a->wpm < b->wpm || (a->wpm == b->wpm && a->accuracy < b->accuracy);
      });
  std::string s = "<p>" + plural(runs.size(), "run", "runs") + " from " +
                  readableDate(first.started) + " to " + readableDate(last.started) + ".</p>";
  s += "<p>Latest: " + std::to_string(last.wpm) + " words per minute at " +
       std::to_string(last.accuracy) + " percent accuracy.</p>";
  s += "<p>Best speed: " + std::to_string(best.wpm) + " words per minute at " +
       std::to_string(best.accuracy) + " percent accuracy, on " + readableDate(best.started) +
       ".</p>";
  if (runs.size() >= 4) {
    // The first and the last few runs, so one good or bad day does not decide the trend.
    const size_t k = std::min<size_t>(5, runs.size() / 2);
    const double speedBefore = average(runs, 0, k, true);
    const double speedAfter = average(runs, runs.size() - k, runs.size(), true);
    const double accBefore = average(runs, 0, k, false);
    const double accAfter = average(runs, runs.size() - k, runs.size(), false);
    auto change = [](double before, double after, const char* unit) {
      const std::string a = rounded(before), b = rounded(after);
      if (a == b) return std::string("stayed at about ") + b + unit;
      return std::string(after > before ? "rose" : "fell") + " from about " + a + " to " + b + unit;
    };
    s += "<p>Over the first and last " + std::to_string(k) + " runs, speed " +
         change(speedBefore, speedAfter, " words per minute") + ", and accuracy " +
         change(accBefore, accAfter, " percent") + ".</p>";
  }
  return s;
}

struct MissTally {
  int count = 0;
  std::map<std::string, int> typed;
  int cell = 0;
};

// "g (3), h (1)": what was typed instead, most often first.
std::string typedInstead(const std::map<std::string, int>& typed) {
  std::vector<std::pair<int, std::string>> order;
  for (const auto& [text, n] : typed) order.emplace_back(-n, text);
  std::sort(order.begin(), order.end());
  std::string s;
  for (size_t i = 0; i < order.size() && i < 4; ++i) {
    std::string shown = order[i].second;
    if (shown == " ") shown = "space";
    if (shown.empty()) shown = "nothing";
    s += (i ? ", " : "") + escapeHtml(shown) + " (" + std::to_string(-order[i].first) + ")";
  }
  return s;
}

std::vector<std::pair<std::string, MissTally>> mostMissed(std::map<std::string, MissTally> all) {
  std::vector<std::pair<std::string, MissTally>> v(all.begin(), all.end());
  std::stable_sort(v.begin(), v.end(),
                   [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  if (v.size() > kMostListed) v.resize(kMostListed);
  return v;
}

std::string itemShown(const std::string& item) {
  return item == " " ? "space" : item;
}

void missedKeys(std::string& out, const LearnerHistory& h, const std::string& id) {
  std::map<std::string, MissTally> keys, cells;
  for (const RunRecord& r : h.runs)
    for (const Mistake& m : r.mistakes) {
      MissTally& t = m.expectedCell > 0 ? cells[m.expected] : keys[m.expected];
      // Held below the int limit however many runs a file holds.
      t.count = int(std::min<int64_t>(int64_t{t.count} + m.count, INT32_MAX));
      t.typed[m.typed] = int(std::min<int64_t>(int64_t{t.typed[m.typed]} + m.count, INT32_MAX));
      t.cell = m.expectedCell;
    }

  out += "<h3>Keys most often missed</h3>";
  if (keys.empty()) {
    out += "<p class=\"none\">No key was missed in the runs kept.</p>";
  } else {
    std::map<std::string, int> onKeyboard;
    for (const auto& [item, t] : keys)
      if (std::string k = keyOfItem(item); !k.empty())
        onKeyboard[k] = int(std::min<int64_t>(int64_t{onKeyboard[k]} + t.count, INT32_MAX));
    const auto listed = mostMissed(keys);
    out +=
        "<p>The darker a key, the more often it was missed; the number on it says how many "
        "times. " +
        plural(keys.size(), "key or shortcut was", "keys and shortcuts were") +
        " missed; the most often: ";
    for (size_t i = 0; i < listed.size() && i < 5; ++i)
      out += (i ? ", " : "") + escapeHtml(itemShown(listed[i].first)) + " (" +
             std::to_string(listed[i].second.count) + ")";
    out += ".</p><figure class=\"keyboard\">" +
           keyboardPicture(onKeyboard, "Keys missed on the keyboard", id + "-kb") + "</figure>";
    out +=
        "<table><caption>Keys and shortcuts most often missed</caption><thead><tr>"
        "<th scope=\"col\">Asked for</th><th scope=\"col\" class=\"n\">Times missed</th>"
        "<th scope=\"col\">Typed instead</th></tr></thead><tbody>";
    for (const auto& [item, t] : listed)
      out += "<tr><th scope=\"row\">" + escapeHtml(itemShown(item)) + "</th>" + cell(t.count) +
             cell(typedInstead(t.typed)) + "</tr>";
    out += "</tbody></table>";
  }
  if (cells.empty()) return;
  out += "<h3>Braille cells most often missed</h3><ul class=\"cells\">";
  const auto listed = mostMissed(cells);
  for (const auto& [item, t] : listed)
    out += "<li>" + brailleCellPicture(t.cell) + "<span><strong>" + escapeHtml(item) +
           "</strong>, dots " + brailleDots(t.cell) + ": missed " +
           plural(size_t(t.count), "time", "times") + "</span></li>";
  out +=
      "</ul><table><caption>Braille cells most often missed</caption><thead><tr>"
      "<th scope=\"col\">Asked for</th><th scope=\"col\">Dots</th>"
      "<th scope=\"col\" class=\"n\">Times missed</th><th scope=\"col\">Made instead</th>"
      "</tr></thead><tbody>";
  for (const auto& [item, t] : listed)
    out += "<tr><th scope=\"row\">" + escapeHtml(item) + "</th>" + cell(brailleDots(t.cell)) +
           cell(t.count) + cell(typedInstead(t.typed)) + "</tr>";
  out += "</tbody></table>";
}

void spelling(std::string& out, const LearnerHistory& h) {
  if (h.spellingTests.empty()) return;
  out += "<h3>Spelling tests</h3>";
  int right = 0, asked = 0;
  for (const SpellingRecord& t : h.spellingTests) right += t.right, asked += t.outOf;
  out += "<p>" + plural(h.spellingTests.size(), "test", "tests") + ", " + std::to_string(right) +
         " right answers out of " + std::to_string(asked) + ".</p>";
  out +=
      "<table><caption>Spelling tests</caption><thead><tr><th scope=\"col\">Date "
      "(UTC)</th><th scope=\"col\">Test</th><th scope=\"col\" class=\"n\">Right</th>"
      "<th scope=\"col\" class=\"n\">Out of</th></tr></thead><tbody>";
  std::map<std::string, std::pair<int, std::set<std::string>>> words;
  for (const SpellingRecord& t : h.spellingTests) {
    out += "<tr>" + cell(readableTime(t.started)) +
           cell(escapeHtml(std::string(spellingKindName(t.kind)))) + cell(t.right) + cell(t.outOf) +
           "</tr>";
    for (const MissedWord& w : t.missed) {
      auto& entry = words[w.word];
      ++entry.first;
      if (!w.answer.empty()) entry.second.insert(w.answer);
    }
  }
  out += "</tbody></table>";
  if (words.empty()) return;
  std::vector<std::pair<std::string, std::pair<int, std::set<std::string>>>> order(words.begin(),
                                                                                   words.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  out +=
      "<table><caption>Spelling words missed</caption><thead><tr><th scope=\"col\">Word</th>"
      "<th scope=\"col\" class=\"n\">Times missed</th><th scope=\"col\">Answers given</th>"
      "</tr></thead><tbody>";
  for (const auto& [word, entry] : order) {
    std::string answers;
    for (const std::string& a : entry.second) answers += (answers.empty() ? "" : ", ") + a;
    out += "<tr><th scope=\"row\">" + escapeHtml(word) + "</th>" + cell(entry.first) +
           cell(escapeHtml(answers)) + "</tr>";
  }
  out += "</tbody></table>";
}

// The longest table: written straight into the page, one row a run.
void allRuns(std::string& out, const LearnerHistory& h) {
  out += "<h3>All runs</h3>";
  if (h.runs.empty()) {
    out += "<p class=\"none\">No timed run has been kept yet.</p>";
    return;
  }
  out +=
      "<table class=\"runs\"><caption>Every timed run, oldest first</caption><thead><tr>"
      "<th scope=\"col\">Started (UTC)</th><th scope=\"col\">Section</th>"
      "<th scope=\"col\">Part</th><th scope=\"col\">Run length (s)</th>"
      "<th scope=\"col\">Answered</th><th scope=\"col\">Right</th>"
      "<th scope=\"col\">Speed (wpm)</th><th scope=\"col\">Accuracy (%)</th></tr></thead>"
      "<tbody>";
  std::string sections[100];
  for (int i = 0; i < 100; ++i)
    sections[i] = std::to_string(i) + " " + escapeHtml(std::string(sectionName(i)));
  for (const RunRecord& r : h.runs) {
    out += "<tr><td>";
    appendReadableTime(out, r.started);
    out += "</td><td>";
    out += sections[std::clamp(r.section, 0, 99)];
    out += "</td><td>";
    out += partName(r.part);
    for (int v : {r.runSeconds, r.answered, r.right, r.wpm, r.accuracy}) {
      out += "</td><td>";
      out += std::to_string(v);
    }
    out += "</td></tr>";
  }
  out += "</tbody></table>";
}

std::string learnerName(const LearnerHistory& h) {
  return h.learner.empty() ? h.source : h.learner;
}

void learnerSection(std::string& out, const LearnerHistory& h, const std::string& id,
                    bool classPage) {
  out += "<section class=\"learner\" aria-labelledby=\"" + id + "\">";
  out += "<h2 id=\"" + id + "\">" + escapeHtml(classPage ? learnerName(h) : "Summary") + "</h2>";
  std::string lede = plural(h.runs.size(), "timed run", "timed runs") + " and " +
                     plural(h.spellingTests.size(), "spelling test", "spelling tests");
  if (!h.runs.empty())
    lede += ", from " + readableDate(h.runs.front().started) + " to " +
            readableDate(h.runs.back().started);
  out += "<p class=\"lede\">" + lede + ".</p>";

  // Runs by section and part, each oldest first (the history is read in time order).
  std::map<std::pair<int, int>, std::vector<const RunRecord*>> kinds;
  for (const RunRecord& r : h.runs) kinds[{r.section, r.part}].push_back(&r);
  if (!kinds.empty()) out += "<h3>Speed and accuracy over time</h3>";
  int chart = 0;
  for (const auto& [kind, runs] : kinds) {
    const std::string title = kindTitle(kind.first, kind.second);
    out +=
        "<h4>" + escapeHtml(title) + "</h4><div class=\"pair\"><figure>" +
        progressChart(runs, "Speed and accuracy, " + title, id + "-c" + std::to_string(++chart)) +
        "</figure><div class=\"summary\">" + chartSummary(runs) + "</div></div>";
  }
  missedKeys(out, h, id);
  spelling(out, h);
  allRuns(out, h);
  out += "</section>";
}

void classSummary(std::string& out, const std::vector<LearnerHistory>& learners) {
  out +=
      "<section class=\"class\" aria-labelledby=\"class-summary\">"
      "<h2 id=\"class-summary\">Class summary</h2><table><caption>Every learner at a "
      "glance</caption><thead><tr><th scope=\"col\">Learner</th>"
      "<th scope=\"col\" class=\"n\">Runs</th><th scope=\"col\">Latest run</th>"
      "<th scope=\"col\" class=\"n\">Latest speed (wpm)</th>"
      "<th scope=\"col\" class=\"n\">Latest accuracy (%)</th>"
      "<th scope=\"col\" class=\"n\">Best speed (wpm)</th>"
      "<th scope=\"col\" class=\"n\">Spelling right (%)</th></tr></thead><tbody>";
  for (size_t i = 0; i < learners.size(); ++i) {
    const LearnerHistory& h = learners[i];
    out += "<tr><th scope=\"row\"><a href=\"#learner-" + std::to_string(i + 1) + "\">" +
           escapeHtml(learnerName(h)) + "</a></th>" + cell(int(h.runs.size()));
    if (h.runs.empty()) {
      out += cell("none") + cell("") + cell("") + cell("");
    } else {
      int best = 0;
      for (const RunRecord& r : h.runs) best = std::max(best, r.wpm);
      const RunRecord& last = h.runs.back();
      out += cell(readableTime(last.started)) + cell(last.wpm) + cell(last.accuracy) + cell(best);
    }
    int right = 0, asked = 0;
    for (const SpellingRecord& t : h.spellingTests) right += t.right, asked += t.outOf;
    out += asked ? cell(rounded(100.0 * right / asked), true) : cell("");
    out += "</tr>";
  }
  out += "</tbody></table></section>";
}

}  // namespace

std::string htmlReport(const std::vector<LearnerHistory>& learners, const std::string& madeOn) {
  const bool classPage = learners.size() != 1;
  const std::string title = classPage ? std::string("Class progress report")
                                      : "Progress report: " + learnerName(learners.front());
  std::string out;
  size_t runs = 0;
  for (const LearnerHistory& h : learners) runs += h.runs.size();
  out.reserve(4096 + runs * 420);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en-GB\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" +
      std::string(kReportGeneratorTag) + "<title>" + escapeHtml(title) + "</title><style>" +
      kStyle + "</style></head><body><header class=\"page\"><h1>" + escapeHtml(title) + "</h1><p>" +
      (classPage ? plural(learners.size(), "learner", "learners") + ". " : std::string()) +
      "Made by Tavrin on " + readableTime(madeOn) +
      " (UTC). Speed is in words per minute, a word being five keys.</p></header><main>";
  if (classPage) classSummary(out, learners);
  for (size_t i = 0; i < learners.size(); ++i)
    learnerSection(out, learners[i], "learner-" + std::to_string(i + 1), classPage);
  out += "</main></body></html>\n";
  return out;
}

}  // namespace tavrin::report
