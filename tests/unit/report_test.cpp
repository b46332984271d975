// The teacher's report and CSV: outside text (a learner's name, a word, a typed key, a list's
// title) can never become markup or a spreadsheet formula; the page says first who needs help
// and why, draws time as time, says what old histories lack, and stays small however long the
// history.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "history/csv_export.h"
#include "history/html_report.h"
#include "history/keyboard_picture.h"
#include "history/report_text.h"
#include "history/report_time.h"

namespace tavrin::report {
namespace {

// Every test here reads times in UTC, as TZ says for every program.
class Report : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

// Monday 2 March 2026, 09:15.
constexpr int64_t kMadeAt = 1772442900;

std::string iso(int64_t seconds) {
  const std::time_t t = seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

RunRecord run(int64_t at, int section, int part, int seconds, int wpm, int accuracy) {
  RunRecord r;
  r.started = iso(at);
  r.section = section;
  r.part = part;
  r.runSeconds = seconds;
  r.wpm = wpm;
  r.accuracy = accuracy;
  r.answered = wpm * 5 * seconds / 60;
  r.right = r.answered * accuracy / 100;
  return r;
}

LearnerHistory learner(const std::string& name) {
  LearnerHistory h;
  h.learner = name;
  h.source = "/drives/" + name + ".sqlite3";
  RunRecord r = run(kMadeAt - 86400, 2, 3, 120, 20, 90);
  r.answered = 200;
  r.right = 180;
  r.mistakes = {{"=", "+", 2, 0}, {"@", "'", 1, 0}};
  h.runs.push_back(r);
  h.spellingTests.push_back({iso(kMadeAt - 3600), 3, 7, 10, {{"<b>word</b>", "=cmd|x"}}, ""});
  return h;
}

std::string page(const std::vector<LearnerHistory>& learners, int64_t madeAt = kMadeAt) {
  return htmlReport(learners, {madeAt, {}});
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(Report, OutsideTextNeverBecomesMarkup) {
  const std::string evil = "<script>alert('x')</script> & \"Jo\"";
  LearnerHistory odd = learner("Sam");
  odd.runs[0].started = "<img src=x onerror=alert(1)>";
  odd.runs.push_back(run(kMadeAt - 7200, 1, 4, 60, 12, 95));
  odd.runs.back().list = "<i>Year 7</i>";
  odd.spellingTests[0].list = "<u>Science</u>";
  odd.runs.back().keysCounted = true;
  odd.runs.back().keys = {{"<", 0, 10, 2, 900}};
  const std::string html = page({learner(evil), odd});
  for (const char* raw : {"<img", "<script", "<b>word", "<i>Year", "<u>Science", "<</text>"})
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  for (const char* escaped :
       {"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Jo&quot;",
        "&lt;b&gt;word&lt;/b&gt;", "&lt;i&gt;Year 7&lt;/i&gt;", "&lt;u&gt;Science&lt;/u&gt;",
        "&lt;img src=x"})
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
}

TEST_F(Report, ClassPageHasASummaryAndASectionPerLearner) {
  const std::string html = page({learner("Amira"), learner("Tom")});
  EXPECT_NE(html.find("<html lang=\"en-GB\">"), std::string::npos);
  EXPECT_NE(html.find("<h1>Class progress report</h1>"), std::string::npos);
  EXPECT_NE(html.find("<h2 id=\"glance\">Class summary</h2>"), std::string::npos);
  EXPECT_NE(html.find("href=\"#learner-2\""), std::string::npos);
  EXPECT_EQ(count(html, "<section class=\"learner\""), 2u);
  // Every table says what it is and every picture has a name; every box that scrolls is named
  // and can be reached from the keyboard.
  EXPECT_EQ(count(html, "<table"), count(html, "<caption"));
  EXPECT_EQ(count(html, "role=\"img\""), count(html, "<title id="));
  EXPECT_EQ(count(html, "class=\"scroll\""), count(html,
                                                   "tabindex=\"0\" role=\"region\" "
                                                   "aria-labelledby="));
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"))
      << "nothing is fetched: the only address is the SVG namespace";
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("Made by Tavrin on 2 Mar 2026 09:15."), std::string::npos);
  EXPECT_NE(html.find("Times are this computer's local time (UTC, UTC+00:00)"), std::string::npos);
  const std::string one = page({learner("Amira")});
  EXPECT_NE(one.find("<h1>Progress report: Amira</h1>"), std::string::npos);
  EXPECT_EQ(one.find("Class summary"), std::string::npos);
  EXPECT_NE(one.find("At a glance"), std::string::npos);
}

TEST_F(Report, LearnersWhoNeedHelpComeFirstWithTheReason) {
  LearnerHistory busy = learner("Ann"), away = learner("Bob");
  for (RunRecord& r : away.runs) r.started = iso(kMadeAt - 12 * 86400);
  away.spellingTests.clear();
  const std::string html = page({busy, away});
  const size_t list = html.find("<h3>Who needs help</h3>");
  ASSERT_NE(list, std::string::npos);
  EXPECT_NE(html.find("<li><a href=\"#learner-1\">Bob</a>: Has not practised for 12 days (last "
                      "on 18 Feb 2026).</li>",
                      list),
            std::string::npos);
  EXPECT_EQ(html.find("<a href=\"#learner-2\">Ann</a>:"), std::string::npos);
  EXPECT_LT(html.find("<h2 id=\"learner-1\">Bob</h2>"), html.find("<h2 id=\"learner-2\">Ann</h2>"));

  const std::string fine = page({busy});
  EXPECT_NE(fine.find("Practised in the last 7 days, and not falling in speed or accuracy."),
            std::string::npos);
}

TEST_F(Report, ChartsDrawTimeWithALinePerRunLengthGapsAndTheTarget) {
  LearnerHistory h = learner("Priya");
  h.runs.clear();
  h.targets[1] = {20, 90, "", ""};
  // Two weeks of runs of one, two and three minutes, then three weeks away, then one more week.
  for (int day : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 32, 33, 34})
    for (int seconds : {60, 120, 180})
      h.runs.push_back(run(kMadeAt - (35 - day) * 86400 + seconds, 1, 2, seconds,
                           12 + day / 4 + seconds / 120, 90 + day / 8));
  const std::string html = page({h});
  for (const char* words :
       {"1-minute runs", "2-minute runs", "3-minute runs", "Target</li>", ">Target 20 wpm</text>",
        ">Target 90%</text>", "No run from 7 Feb 2026 to 26 Feb 2026.",
        "No run for a week or more</li>", "speed rising, about 12 to 21 wpm",
        "Target 20 wpm at 90%: <strong>first reached</strong> on 27 Feb 2026"})
    EXPECT_NE(html.find(words), std::string::npos) << words;
  // Each line is broken at the three weeks away: a path of two pieces in each panel.
  const size_t chart = html.find(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
      "class=\"chart\"");
  const std::string svg = html.substr(chart, html.find("</svg>", chart) - chart);
  std::vector<std::string> lines;
  for (size_t p = svg.find("<path fill=\"none\""); p != std::string::npos;
       p = svg.find("<path fill=\"none\"", p + 1)) {
    const size_t d = svg.find(" d=\"", p) + 4;
    lines.push_back(svg.substr(d, svg.find('"', d) - d));
  }
  EXPECT_EQ(lines.size(), 6u);  // three run lengths, for speed and for accuracy
  for (const std::string& d : lines) EXPECT_EQ(count(d, "M"), 2u) << d;
}

TEST_F(Report, OldHistoriesSayWhatTheyLackNewOnesShowRatesAndSlowKeys) {
  LearnerHistory old = learner("Old");
  const std::string before = page({old});
  EXPECT_NE(before.find("kept before Tavrin counted how often each key was asked for"),
            std::string::npos);
  EXPECT_NE(before.find("<th scope=\"col\" class=\"n\">Times missed</th>"), std::string::npos);

  LearnerHistory counted = learner("New");
  RunRecord r = run(kMadeAt - 3600, 1, 2, 60, 20, 90);
  r.keysCounted = true;
  r.keys = {{" ", 0, 1000, 46, 500}, {"q", 0, 50, 10, 1900}, {"f", 0, 200, 2, 520}};
  counted.runs.push_back(r);
  const std::string after = page({counted});
  EXPECT_NE(after.find("From the 1 run that counted every key asked for (the 1 run kept before "
                       "keys were counted give only their mistakes, and are not in the rates)"),
            std::string::npos);
  EXPECT_NE(after.find("Most often missed: q (20%, 10 of 50), space (5%, 46 of 1,000)"),
            std::string::npos);
  EXPECT_NE(after.find("<tr><th scope=\"row\">q</th><td class=\"n\">50</td><td "
                       "class=\"n\">10</td><td class=\"n\">20%</td><td class=\"n\">1.9 "
                       "s</td><td>slow</td>"),
            std::string::npos);
  EXPECT_NE(after.find("Miss rates, highest first: q 20% (slow), space 5%, f 1%."),
            std::string::npos);
}

TEST_F(Report, ALongHistoryKeepsTheLatestRunsAndPointsToTheCsv) {
  LearnerHistory h = learner("Long");
  h.runs.clear();
  for (int i = 0; i < 100000; ++i)
    h.runs.push_back(run(kMadeAt - int64_t(100000 - i) * 600, 1 + i % 4, 2 + i % 3,
                         60 * (1 + i % 3), 5 + (i * 7) % 40, 70 + (i * 13) % 31));
  h.runs.back().list = "Year 7 words";
  const std::string html = page({h});
  EXPECT_LT(html.size(), 1000000u);
  EXPECT_NE(html.find("The latest 200 of 100,000 runs; the CSV export (tavrin --export-csv) has "
                      "the 99,800 earlier ones as well."),
            std::string::npos);
  const size_t table = html.find("<table class=\"runs\">");
  EXPECT_EQ(count(html.substr(table, html.find("</table>", table) - table), "<tr>"), 201u);
  // The newest first, with the list it came from.
  EXPECT_NE(html.find("<td>Year 7 words</td>", table), std::string::npos);
  // The flat speeds of a long history are steady, not "rising 21 to 25".
  for (const char* change : {"rising, about", "falling, about", "falling in section"})
    EXPECT_EQ(html.find(change), std::string::npos) << change;
}

TEST(Csv, FieldsAreQuotedAndFormulasShownAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"Amira", "Amira"},
      {"=SUM(A1:A9)", "\"'=SUM(A1:A9)\""},
      {"+44 1234", "\"'+44 1234\""},
      {"-2", "\"'-2\""},
      {"@cmd", "\"'@cmd\""},
      {"\tx", "\"'\tx\""},
      {"O'Neill, Tom", "\"O'Neill, Tom\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=1,2", "\"'=1,2\""},
      {"two\nlines", "\"two\nlines\""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(csvField(in), out) << in;
}

TEST(Csv, OneRowPerRunWithTheFiguresAsKept) {
  LearnerHistory h = learner("=HYPERLINK(\"x\")");
  h.runs[0].started = "2026-01-05T09:15:00Z";
  h.spellingTests[0].started = "2026-01-06T10:00:00Z";
  const std::string csv = csvExport({h});
  const std::string header =
      "learner,started,section,part,run_seconds,answered,right,wpm,accuracy_percent,mistakes,"
      "list,keys\r\n";
  ASSERT_EQ(csv.substr(0, header.size()), header);
  EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"x\"\")\",2026-01-05T09:15:00Z,2,test,120,200,180,20,90,"
                     "\"'=>+ 2; @>' 1\",,\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",2026-01-06T10:00:00Z,5,straight spelling,,10,7,,70,<b>word</b>,,\r\n"),
            std::string::npos)
      << csv;
}

TEST(KeyboardPicture, ItemsFindTheirKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"f", "f"},         {"F", "f"},       {"!", "1"},         {"\xC2\xA3", "3"},
      {"@", "'"},         {"~", "#"},       {"?", "/"},         {" ", "space"},
      {";", ";"},         {"Ctrl-S", "s"},  {"Alt-Tab", "tab"}, {"Ctrl-F4", "f4"},
      {"Shift-Up", "up"}, {"PgDn", "pgdn"}, {"Win", "win"},     {"<N>", ""},
  };
  for (const auto& [item, key] : cases) EXPECT_EQ(keyOfItem(item), key) << item;
}

}  // namespace
}  // namespace tavrin::report
