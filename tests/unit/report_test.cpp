// The teacher's report and CSV: outside text (a learner's name, a word, a typed key) can never
// become markup or a spreadsheet formula, and the figures are the ones the learner heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/csv_export.h"
#include "history/html_report.h"
#include "history/pictures.h"
#include "history/report_text.h"

namespace tavrin::report {
namespace {

LearnerHistory learner(const std::string& name) {
  LearnerHistory h;
  h.learner = name;
  h.source = "/drives/" + name + ".sqlite3";
  RunRecord r;
  r.started = "2026-01-05T09:15:00Z";
  r.section = 2;
  r.part = 3;
  r.runSeconds = 120;
  r.answered = 200;
  r.right = 180;
  r.wpm = 20;
  r.accuracy = 90;
  r.mistakes = {{"=", "+", 2, 0}, {"@", "'", 1, 0}};
  h.runs.push_back(r);
  h.spellingTests.push_back({"2026-01-06T10:00:00Z", 3, 7, 10, {{"<b>word</b>", "=cmd|x"}}, ""});
  return h;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(Report, OutsideTextNeverBecomesMarkup) {
  const std::string evil = "<script>alert('x')</script> & \"Jo\"";
  LearnerHistory odd = learner("Sam");
  odd.runs[0].started = "<img src=x onerror=alert(1)>";
  const std::string html = htmlReport({learner(evil), odd}, "2026-03-02T09:15:00Z");
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>word"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Jo&quot;"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;word&lt;/b&gt;"), std::string::npos);
}

TEST(Report, ClassPageHasASummaryAndASectionPerLearner) {
  const std::string html = htmlReport({learner("Amira"), learner("Tom")}, "2026-03-02T09:15:00Z");
  EXPECT_NE(html.find("<html lang=\"en-GB\">"), std::string::npos);
  EXPECT_NE(html.find("<h1>Class progress report</h1>"), std::string::npos);
  EXPECT_NE(html.find("href=\"#learner-2\""), std::string::npos);
  EXPECT_EQ(count(html, "<section class=\"learner\""), 2u);
  // Every table says what it is and every picture has a name.
  EXPECT_EQ(count(html, "<table>"), count(html, "<table><caption>"));
  EXPECT_EQ(count(html, "role=\"img\""), count(html, "<title id="));
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"))
      << "nothing is fetched: the only address is the SVG namespace";
  const std::string one = htmlReport({learner("Amira")}, "2026-03-02T09:15:00Z");
  EXPECT_NE(one.find("<h1>Progress report: Amira</h1>"), std::string::npos);
  EXPECT_EQ(one.find("Class summary"), std::string::npos);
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
  const std::string csv = csvExport({learner("=HYPERLINK(\"x\")")});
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
