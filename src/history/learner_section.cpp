#include "history/learner_section.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "history/braille_picture.h"
#include "history/key_rates.h"
#include "history/keyboard_picture.h"
#include "history/progress_chart.h"
#include "history/report_text.h"
#include "history/report_time.h"

namespace tavrin::report {
namespace {

// The keys, cells and words listed in the tables, and the gaps named beside a chart.
constexpr size_t kMostListed = 15;
constexpr size_t kGapsNamed = 3;

std::string percent(double rate) {
  return std::to_string(std::lround(rate * 100)) + "%";
}

std::string seconds(int ms) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f s", ms / 1000.0);
  return buf;
}

std::string itemShown(const std::string& item) {
  return item == " " ? "space" : item;
}

// "g (3), h (1)": what was typed instead, most often first.
std::string typedInstead(const std::map<std::string, int64_t>& typed) {
  std::vector<std::pair<int64_t, std::string>> order;
  for (const auto& [text, n] : typed) order.emplace_back(-n, text);
  std::sort(order.begin(), order.end());
  std::string s;
  for (size_t i = 0; i < order.size() && i < 4; ++i) {
    std::string shown = order[i].second;
    if (shown == " ") shown = "space";
    if (shown.empty()) shown = "nothing";
    s += (i ? ", " : "") + escapeHtml(shown) + " (" + withCommas(-order[i].first) + ")";
  }
  return s;
}

// 1234 as "1.2k", so any count fits on a key (the table gives it whole).
std::string shortCount(int64_t n) {
  if (n < 1000) return std::to_string(n);
  char buf[16];
  if (n < 10000)
    std::snprintf(buf, sizeof buf, "%.1fk", double(n) / 1000);
  else if (n < 1000000)
    std::snprintf(buf, sizeof buf, "%lldk", static_cast<long long>(n / 1000));
  else
    std::snprintf(buf, sizeof buf, "%lldM", static_cast<long long>(n / 1000000));
  return buf;
}

std::string swatch(int band) {
  return "<svg aria-hidden=\"true\" viewBox=\"0 0 36 14\"><rect x=\"1\" y=\"1\" width=\"34\" "
         "height=\"12\" rx=\"3\" fill=\"" +
         std::string(bandFill(band)) + "\" stroke=\"#2b2f36\" stroke-width=\"1.5\"/></svg>";
}

// What one chart shows, in words.
std::string chartWords(const ChartInput& input, const Chart& chart) {
  const std::vector<DatedRun>& runs = input.runs;
  std::set<int64_t> days;
  std::map<int, size_t> byLength;
  std::map<int, DatedRun> best;
  for (const DatedRun& d : runs) {
    days.insert(localTime(d.at).dayNumber);
    ++byLength[d.run->runSeconds];
    auto it = best.find(d.run->runSeconds);
    if (it == best.end() || betterRun(*d.run, *it->second.run)) best[d.run->runSeconds] = d;
  }
  std::string s = "<p class=\"extra\">" + plural(int64_t(runs.size()), "run", "runs") + " on ";
  if (days.size() == 1)
    s += localDate(runs.front().at);
  else
    s += plural(int64_t(days.size()), "day", "days") + ", " + localDate(runs.front().at) + " to " +
         localDate(runs.back().at);
  if (byLength.size() == 1) {
    s += runs.size() == 1 ? ", of " : ", each of ";
    s += runLength(byLength.begin()->first);
  } else {
    s += ": ";
    size_t i = 0;
    for (const auto& [length, n] : byLength)
      s += std::string(i++ ? (i == byLength.size() ? " and " : ", ") : "") +
           withCommas(int64_t(n)) + " of " + runLength(length);
  }
  s += ". Each point is the average of " + chart.point + ".</p>";
  s += "<p class=\"extra\">Latest: " + escapeHtml(runInWords(runs.back())) +
       ".</p><p class=\"extra\">Best: ";
  size_t i = 0;
  for (const auto& [length, d] : best)
    s += std::string(i++ ? "; " : "") + runLength(length) + ", " + std::to_string(d.run->wpm) +
         " wpm at " + std::to_string(d.run->accuracy) + "% on " + localDate(d.at);
  s += ".</p>";
  s += "<p>Trend (a straight line through every run): ";
  s += input.speed.direction == Trend::Direction::kUnknown
           ? std::string("too few runs to tell")
           : "speed " + trendInWords(input.speed, "wpm") + "; accuracy " +
                 trendInWords(input.accuracy, "%");
  s += ".</p>";
  if (input.target) {
    s += "<p>Target " + std::to_string(input.target->wpm) + " wpm at " +
         std::to_string(input.target->accuracy) + "%: ";
    const auto met = firstToMeet(runs, *input.target);
    s += !met ? std::string("not reached yet")
              : "<strong>first reached</strong> on " + localDate(met->at) + " (" +
                    runLength(met->run->runSeconds) + " run)";
    s += ".</p>";
  }
  if (!chart.gaps.empty()) {
    std::vector<std::pair<int64_t, int64_t>> longest = chart.gaps;
    std::stable_sort(longest.begin(), longest.end(), [](const auto& a, const auto& b) {
      return a.second - a.first > b.second - b.first;
    });
    if (longest.size() > kGapsNamed) longest.resize(kGapsNamed);
    std::sort(longest.begin(), longest.end());
    s += "<p class=\"extra\">No run ";
    for (size_t g = 0; g < longest.size(); ++g)
      s += std::string(g ? (g + 1 == longest.size() ? " or " : ", ") : "") + "from " +
           localDate(longest[g].first) + " to " + localDate(longest[g].second - 1);
    if (chart.gaps.size() > longest.size())
      s += " (the longest of " + std::to_string(chart.gaps.size()) + " breaks of a week or more)";
    s += ".</p>";
  }
  return s;
}

void charts(std::string& out, const ShownLearner& l) {
  std::map<std::pair<int, int>, std::vector<DatedRun>> kinds;
  for (const DatedRun& d : l.figures.runs) kinds[{d.run->section, d.run->part}].push_back(d);
  if (kinds.empty() && l.figures.undatedRuns == 0) return;
  out += "<h3>Speed and accuracy over time</h3>";
  if (l.figures.undatedRuns > 0)
    out += "<p>" +
           plural(int64_t(l.figures.undatedRuns), "run has a start time", "runs have start times") +
           " that cannot be read and " + (l.figures.undatedRuns == 1 ? "is" : "are") +
           " left out of the charts.</p>";
  if (kinds.empty()) return;
  out += "<div class=\"print-key\">" + chartKey() + "</div><div class=\"charts\">";
  int n = 0;
  for (const auto& [kind, runs] : kinds) {
    ChartInput input;
    input.runs = runs;
    if (auto t = l.history->targets.find(kind.first); t != l.history->targets.end())
      input.target = t->second;
    std::vector<TrendSample> speed, accuracy;
    for (const DatedRun& d : runs) {
      speed.push_back({double(d.at) / 86400, double(d.run->wpm), d.run->runSeconds});
      accuracy.push_back({double(d.at) / 86400, double(d.run->accuracy), d.run->runSeconds});
    }
    input.speed = fitTrend(speed, kSpeedChange);
    input.accuracy = fitTrend(accuracy, kAccuracyChange);
    const std::string title = kindTitle(kind.first, kind.second);
    const Chart chart =
        progressChart(input, "Speed and accuracy, " + title, l.id + "-c" + std::to_string(++n));
    out += "<div class=\"kind\"><h4>" + escapeHtml(title) + "</h4><div class=\"pair\"><figure>" +
           chart.svg + "<div class=\"no-print\">" + chart.legend +
           "</div></figure><div class=\"summary\">" + chartWords(input, chart) +
           "</div></div></div>";
  }
  out += "</div>";
}

// Items that were missed, the highest miss rate first (those asked too rarely to tell last),
// or the most misses first when only misses are known.
std::vector<const ItemRate*> ranked(const std::vector<ItemRate>& items, bool rates) {
  std::vector<const ItemRate*> out;
  for (const ItemRate& r : items)
    if (rates ? r.missed > 0 || r.slow : r.mistakes > 0) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [&](const ItemRate* a, const ItemRate* b) {
    if (!rates) return a->mistakes > b->mistakes;
    const bool aTold = a->asked >= kSlowAskedAtLeast, bTold = b->asked >= kSlowAskedAtLeast;
    if (aTold != bTold) return aTold;
    if (a->missRate() != b->missRate()) return a->missRate() > b->missRate();
    return a->missed > b->missed;
  });
  return out;
}

// The rows listed: the highest ranked, and then any slow one not among them.
std::vector<const ItemRate*> listed(const std::vector<const ItemRate*>& order) {
  std::vector<const ItemRate*> out;
  for (size_t i = 0; i < order.size(); ++i)
    if (i < kMostListed || order[i]->slow) out.push_back(order[i]);
  return out;
}

std::string rateHeader(std::string_view what, std::string_view madeInstead) {
  return "<thead><tr><th scope=\"col\">" + std::string(what) +
         "</th><th scope=\"col\" class=\"n\">Asked</th><th scope=\"col\" class=\"n\">Missed</th>"
         "<th scope=\"col\" class=\"n\">Miss rate</th><th scope=\"col\" class=\"n\">Median "
         "time</th><th scope=\"col\">Slow</th><th scope=\"col\">" +
         std::string(madeInstead) + "</th></tr></thead>";
}

std::string rateRow(const ItemRate& r, const std::string& name) {
  return "<tr><th scope=\"row\">" + name + "</th>" + numberCell(r.asked) + numberCell(r.missed) +
         numberCell(r.asked > 0 ? percent(r.missRate()) : "") +
         numberCell(r.medianMs > 0 ? seconds(r.medianMs) : "") + cell(r.slow ? "slow" : "") +
         cell(typedInstead(r.typedInstead)) + "</tr>";
}

void keys(std::string& out, const ShownLearner& l, const KeyRates& rates) {
  const bool counted = rates.countedRuns > 0;
  const auto order = ranked(rates.keys, counted);
  out += "<h3>Keys missed and slow</h3>";
  if (order.empty()) {
    out += "<p class=\"none\">No key was missed in the runs kept.</p>";
    return;
  }
  std::map<std::string, KeyMark> marks;
  std::string desc = "Keyboard picture. ";
  if (counted) {
    out += "<p>From the " + plural(int64_t(rates.countedRuns), "run", "runs") +
           " that counted every key asked for";
    if (rates.uncountedRuns > 0)
      out += " (the " + plural(int64_t(rates.uncountedRuns), "run", "runs") +
             " kept before keys were counted give only their mistakes, and are not in the "
             "rates)";
    out +=
        ". Each key is shaded by how often it was missed when asked for, its miss rate "
        "written on it; keys outlined in dashes were slow to answer, their median time at "
        "least half as long again as this learner's usual " +
        seconds(rates.typicalKeyMs) + ".</p>";
    std::vector<const ItemRate*> byRate;
    for (const auto& [key, r] : rates.onKeyboard) {
      if (r.asked == 0) continue;
      marks[key] = {bandOfRate(r.missRate()), percent(r.missRate()), r.slow};
      if (r.missed > 0 || r.slow) byRate.push_back(&r);
    }
    std::stable_sort(byRate.begin(), byRate.end(), [](const ItemRate* a, const ItemRate* b) {
      return a->missRate() > b->missRate();
    });
    desc += "Miss rates, highest first: ";
    for (size_t i = 0; i < byRate.size(); ++i)
      desc += (i ? ", " : "") + itemShown(byRate[i]->item) + " " + percent(byRate[i]->missRate()) +
              (byRate[i]->slow ? " (slow)" : "");
    desc += byRate.empty() ? "none missed." : ".";
  } else {
    out +=
        "<p>These runs were kept before Tavrin counted how often each key was asked for, so "
        "the picture shows how many times each key was missed, not its miss rate, and the "
        "time to answer is not known.</p>";
    int64_t most = 1;
    for (const auto& [key, r] : rates.onKeyboard) most = std::max(most, r.mistakes);
    std::vector<std::pair<int64_t, std::string>> byCount;
    for (const auto& [key, r] : rates.onKeyboard) {
      if (r.mistakes == 0) continue;
      marks[key] = {bandOfShare(double(r.mistakes) / double(most)), shortCount(r.mistakes), false};
      byCount.emplace_back(-r.mistakes, key);
    }
    std::sort(byCount.begin(), byCount.end());
    desc += "Missed keys, most often first: ";
    for (size_t i = 0; i < byCount.size(); ++i)
      desc += (i ? ", " : "") + byCount[i].second + " " + withCommas(-byCount[i].first);
    desc += ".";
  }
  out += "<p>Most often missed: ";
  for (size_t i = 0; i < order.size() && i < 5; ++i)
    out += (i ? ", " : "") + escapeHtml(itemShown(order[i]->item)) + " (" +
           (counted ? percent(order[i]->missRate()) + ", " + withCommas(order[i]->missed) + " of " +
                          withCommas(order[i]->asked)
                    : withCommas(order[i]->mistakes)) +
           ")";
  out += ".</p><ul class=\"swatches\">";
  static constexpr const char* kRateWords[] = {"under 5%", "5 to 10%", "10 to 20%", "20 to 35%",
                                               "35% or more"};
  static constexpr const char* kShareWords[] = {"a fifth of the most missed key's misses or fewer",
                                                "up to two fifths", "up to three fifths",
                                                "up to four fifths", "more"};
  for (int b = 0; b < kBands; ++b)
    out += "<li>" + swatch(b) + (counted ? kRateWords[b] : kShareWords[b]) + "</li>";
  out += "<li>" + swatch(kNotAsked) + (counted ? "not asked for" : "not missed") + "</li>";
  if (counted)
    out +=
        "<li><svg aria-hidden=\"true\" viewBox=\"0 0 36 14\"><rect x=\"2\" y=\"2\" width=\"32\" "
        "height=\"10\" rx=\"3\" fill=\"#ffffff\" stroke=\"#1b1d22\" stroke-width=\"2.5\" "
        "stroke-dasharray=\"5 3\"/></svg>slow to answer</li>";
  out += "</ul>";
  out += scrollBox(l.id + " " + l.id + "-kb-t",
                   "<figure class=\"keyboard\">" +
                       keyboardPicture(marks, "Keys missed on the keyboard", desc, l.id + "-kb") +
                       "</figure>");
  std::string table =
      "<table class=\"long\">" + caption(l.id + "-keys", "Keys and shortcuts most often missed");
  if (counted) {
    table += rateHeader("Asked for", "Typed instead") + "<tbody>";
    for (const ItemRate* r : listed(order)) table += rateRow(*r, escapeHtml(itemShown(r->item)));
  } else {
    table +=
        "<thead><tr><th scope=\"col\">Asked for</th><th scope=\"col\" class=\"n\">Times "
        "missed</th><th scope=\"col\">Typed instead</th></tr></thead><tbody>";
    for (size_t i = 0; i < order.size() && i < kMostListed; ++i)
      table += "<tr><th scope=\"row\">" + escapeHtml(itemShown(order[i]->item)) + "</th>" +
               numberCell(order[i]->mistakes) + cell(typedInstead(order[i]->typedInstead)) +
               "</tr>";
  }
  out += scrollBox(l.id + " " + l.id + "-keys", table + "</tbody></table>", "no-print");
}

void cells(std::string& out, const KeyRates& rates, const std::string& id) {
  const bool counted = rates.countedRuns > 0;
  const auto order = ranked(rates.cells, counted);
  if (order.empty()) return;
  out += "<h3>Braille cells missed and slow</h3><ul class=\"cells no-print\">";
  for (size_t i = 0; i < order.size() && i < kMostListed; ++i) {
    const ItemRate& r = *order[i];
    out += "<li>" + brailleCellPicture(r.cell) + "<span><strong>" + escapeHtml(r.item) +
           "</strong>, dots " + brailleDots(r.cell) + ": " +
           (counted ? "missed " + withCommas(r.missed) + " of " + withCommas(r.asked) + " times" +
                          (r.slow ? ", slow" : "")
                    : "missed " + plural(r.mistakes, "time", "times")) +
           "</span></li>";
  }
  out += "</ul>";
  std::string table =
      "<table class=\"long\">" + caption(id + "-cells", "Braille cells most often missed");
  if (counted) {
    table += rateHeader("Asked for", "Made instead") + "<tbody>";
    for (const ItemRate* r : listed(order))
      table += rateRow(*r, escapeHtml(r->item) + ", dots " + brailleDots(r->cell));
  } else {
    table +=
        "<thead><tr><th scope=\"col\">Asked for</th><th scope=\"col\">Dots</th>"
        "<th scope=\"col\" class=\"n\">Times missed</th><th scope=\"col\">Made instead</th>"
        "</tr></thead><tbody>";
    for (size_t i = 0; i < order.size() && i < kMostListed; ++i)
      table += "<tr><th scope=\"row\">" + escapeHtml(order[i]->item) + "</th>" +
               cell(brailleDots(order[i]->cell)) + numberCell(order[i]->mistakes) +
               cell(typedInstead(order[i]->typedInstead)) + "</tr>";
  }
  out += scrollBox(id + " " + id + "-cells", table + "</tbody></table>");
}

std::string listName(const std::string& list) {
  return list.empty() ? std::string("built-in") : escapeHtml(list);
}

std::string when(const std::string& started) {
  const auto at = parseUtc(started);
  return "<td class=\"when\">" + (at ? localDateTime(*at) : escapeHtml(started)) + "</td>";
}

void spelling(std::string& out, const LearnerHistory& h, const std::string& id) {
  if (h.spellingTests.empty()) return;
  out += "<h3>Spelling tests</h3>";
  int64_t right = 0, asked = 0;
  for (const SpellingRecord& t : h.spellingTests) right += t.right, asked += t.outOf;
  out += "<p>" + plural(int64_t(h.spellingTests.size()), "test", "tests") + ", " +
         withCommas(right) + " right answers out of " + withCommas(asked) + ".</p>";
  std::string table =
      "<table class=\"long\">" + caption(id + "-spelling", "Spelling tests, latest first") +
      "<thead><tr><th scope=\"col\">Date</th><th scope=\"col\">Test</th><th scope=\"col\">List</th>"
      "<th scope=\"col\" class=\"n\">Right</th><th scope=\"col\" class=\"n\">Out of</th></tr>"
      "</thead><tbody>";
  std::map<std::string, std::pair<int, std::set<std::string>>> words;
  size_t shown = 0;
  for (auto t = h.spellingTests.rbegin(); t != h.spellingTests.rend(); ++t) {
    if (shown++ < kRunsListed)
      table += "<tr>" + when(t->started) + cell(escapeHtml(spellingKindName(t->kind))) +
               cell(listName(t->list)) + numberCell(t->right) + numberCell(t->outOf) + "</tr>";
    for (const MissedWord& w : t->missed) {
      auto& entry = words[w.word];
      ++entry.first;
      if (!w.answer.empty()) entry.second.insert(w.answer);
    }
  }
  out += "<div class=\"side-by-side\">" +
         scrollBox(id + " " + id + "-spelling", table + "</tbody></table>");
  if (words.empty()) {
    out += "</div>";
    return;
  }
  std::vector<std::pair<std::string, std::pair<int, std::set<std::string>>>> order(words.begin(),
                                                                                   words.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  if (order.size() > kMostListed) order.resize(kMostListed);
  std::string missed =
      "<table class=\"long\">" + caption(id + "-words", "Spelling words most often missed") +
      "<thead><tr><th scope=\"col\">Word</th><th scope=\"col\" class=\"n\">Times missed</th>"
      "<th scope=\"col\">Answers given</th></tr></thead><tbody>";
  for (const auto& [word, entry] : order) {
    std::string answers;
    for (const std::string& a : entry.second) answers += (answers.empty() ? "" : ", ") + a;
    missed += "<tr><th scope=\"row\">" + escapeHtml(word) + "</th>" + numberCell(entry.first) +
              cell(escapeHtml(answers)) + "</tr>";
  }
  out += scrollBox(id + " " + id + "-words", missed + "</tbody></table>") + "</div>";
}

// The latest runs, newest first: written straight into the page, one row a run. Left out of
// print (the CSV has them all).
void recentRuns(std::string& out, const LearnerHistory& h, const std::string& id) {
  const size_t shown = std::min(h.runs.size(), kRunsListed);
  out += "<div class=\"no-print\"><h3>Recent runs</h3>";
  if (h.runs.empty()) {
    out += "<p class=\"none\">No timed run has been kept yet.</p></div>";
    return;
  }
  if (shown < h.runs.size())
    out += "<p>The latest " + withCommas(int64_t(shown)) + " of " +
           plural(int64_t(h.runs.size()), "run", "runs") +
           "; the CSV export (tavrin --export-csv) "
           "has the " +
           withCommas(int64_t(h.runs.size() - shown)) + " earlier ones as well.</p>";
  std::string table =
      "<table class=\"runs\">" +
      caption(id + "-runs",
              (shown < h.runs.size() ? "The latest " + withCommas(int64_t(shown)) + " timed runs"
                                     : std::string("Every timed run")) +
                  ", newest first") +
      "<thead><tr><th scope=\"col\">Started</th><th "
      "scope=\"col\">Section</th><th scope=\"col\">Part</th><th scope=\"col\">List</th>"
      "<th scope=\"col\" class=\"n\">Run length (min)</th><th scope=\"col\" "
      "class=\"n\">Answered</th><th scope=\"col\" class=\"n\">Right</th>"
      "<th scope=\"col\" class=\"n\">Speed (wpm)</th><th scope=\"col\" class=\"n\">Accuracy "
      "(%)</th></tr></thead><tbody>";
  for (size_t i = 0; i < shown; ++i) {
    const RunRecord& r = h.runs[h.runs.size() - 1 - i];
    char minutes[16];
    std::snprintf(minutes, sizeof minutes, r.runSeconds % 60 ? "%.1f" : "%.0f",
                  r.runSeconds / 60.0);
    table += "<tr>" + when(r.started) + cell(escapeHtml(sectionTitle(r.section))) +
             cell(escapeHtml(partName(r.part))) + cell(listName(r.list)) + numberCell(minutes) +
             numberCell(r.answered) + numberCell(r.right) + numberCell(r.wpm) +
             numberCell(r.accuracy) + "</tr>";
  }
  out += scrollBox(id + " " + id + "-runs", table + "</tbody></table>") + "</div>";
}

}  // namespace

std::string learnerSection(const ShownLearner& l, bool classPage) {
  const LearnerHistory& h = *l.history;
  const LearnerFigures& f = l.figures;
  std::string out = "<section class=\"learner\" aria-labelledby=\"" + l.id + "\">";
  out += "<h2 id=\"" + l.id + "\">" + (classPage ? l.name : std::string("Summary")) + "</h2>";
  std::string lede = plural(int64_t(h.runs.size()), "timed run", "timed runs") + " and " +
                     plural(int64_t(h.spellingTests.size()), "spelling test", "spelling tests");
  if (!f.runs.empty())
    lede += ", " + localDate(f.runs.front().at) + " to " + localDate(f.runs.back().at);
  lede += ".";
  if (f.lastActive)
    lede += " Last active on " + localDate(*f.lastActive) + "; practised on " +
            plural(f.daysInAll, "day", "days") + ", " +
            plural((f.secondsInAll + 30) / 60, "minute", "minutes") + " of timed runs.";
  out += "<p class=\"lede\">" + lede +
         "<span class=\"print-only\"> The table of runs is left out of print; the CSV export "
         "(tavrin --export-csv) has every run.</span></p>";
  if (!f.concerns.empty()) {
    std::string words;
    for (const std::string& c : f.concerns) words += " " + c;
    out += "<p class=\"concern\"><strong>Needs help:</strong>" + escapeHtml(words) + "</p>";
  }
  charts(out, l);
  std::vector<const RunRecord*> all;
  for (const RunRecord& r : h.runs) all.push_back(&r);
  const KeyRates rates = keyRates(all);
  keys(out, l, rates);
  cells(out, rates, l.id);
  spelling(out, h, l.id);
  recentRuns(out, h, l.id);
  return out + "</section>";
}

}  // namespace tavrin::report
