// The command line: the teacher's commands write whole files or nothing, and a word the tutor
// does not know is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/sqlite/sqlite_history.h"
#include "temp_folder.h"

namespace tavrin {
namespace {
namespace fs = std::filesystem;

// A scratch folder, and the names in it.
struct Folder : testing::TempFolder {
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(path)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }
};

struct Result {
  std::optional<int> status;
  std::string out, err;
};

Result run(const std::vector<std::string>& args, const std::string& defaultHistory = "") {
  std::ostringstream out, err;
  CommandContext context{"1.2.3", defaultHistory, "2026-03-02T09:15:00Z"};
  Result r;
  r.status = runCommandLine(args, context, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string history(const Folder& f, const std::string& name, int runs) {
  const std::string path = f / (name + ".sqlite3");
  SqliteHistoryStore store(path, name);
  RunRecord r;
  r.started = "2026-01-05T09:00:00Z";
  r.section = 1;
  r.part = 2;
  r.runSeconds = 60;
  for (int i = 0; i < runs; ++i) store.keepRun(r);
  store.bestRun(1, 2, 60);  // opens an empty history too
  return path;
}

TEST(CommandLine, NoWordsStartTheTutor) {
  EXPECT_FALSE(run({}).status);
}

TEST(CommandLine, WordsThatMakeNoSenseAreNamedWithTheUsage) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "tavrin: unknown option '--frobnicate'"},
      {{"-x"}, "tavrin: unknown option '-x'"},
      {{"--report", "out.html", "--colour"}, "tavrin: unknown option '--colour'"},
      {{"--help", "me"}, "tavrin: unexpected argument 'me'"},
      {{"lesson1"}, "tavrin: unexpected argument 'lesson1'"},
      {{"--export-csv"}, "tavrin: --export-csv needs the CSV file to write"},
      {{"--report", "--since", "2026-13-01"},
       "tavrin: --since needs a date such as 2026-02-01, not '2026-13-01'"},
      {{"--export-csv", "out.csv", "--until"}, "tavrin: --until needs a date such as 2026-02-01"},
      {{"--report", "--since", "2026-02-02", "--until", "2026-02-01"},
       "tavrin: --since 2026-02-02 comes after --until 2026-02-01"},
      {{"--help", "--since", "2026-02-02"}, "tavrin: unknown option '--since'"},
  };
  for (const auto& [args, first] : cases) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << first;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), first);
    EXPECT_NE(r.err.find("\nusage: tavrin [--help | --version]\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(run({"--version"}).out, "tavrin 1.2.3\n");
  EXPECT_NE(run({"--help"}).out.find("--export-csv OUT.csv [HISTORY...]"), std::string::npos);
}

TEST(CommandLine, ReportAndCsvOfAClass) {
  Folder f;
  const std::string a = history(f, "amira", 3), t = history(f, "tom", 2);
  Result r = run({"--report", f / "class.HTML", a, t});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote " + (f / "class.HTML") + ": 2 learners, 5 runs.\n");
  std::ifstream html(f / "class.HTML");
  std::string page((std::istreambuf_iterator<char>(html)), {});
  EXPECT_NE(page.find("Class progress report"), std::string::npos);

  r = run({"--export-csv", f / "class.csv", a, t});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream csv(f / "class.csv");
  std::string line;
  int lines = 0;
  while (std::getline(csv, line)) ++lines;
  EXPECT_EQ(lines, 1 + 5);
}

// --since and --until keep the runs and spelling tests of those days, both included, wherever
// they stand among the words.
TEST(CommandLine, APeriodKeepsItsDaysOnly) {
  Folder f;
  const std::string path = f / "amira.sqlite3";
  {
    SqliteHistoryStore store(path, "Amira");
    for (const char* started : {"2026-01-05T09:00:00Z", "2026-01-06T09:00:00Z",
                                "2026-01-07T09:00:00Z", "2026-01-08T09:00:00Z"}) {
      RunRecord r;
      r.started = started;
      r.section = 1;
      r.part = 2;
      r.runSeconds = 60;
      ASSERT_TRUE(store.keepRun(r));
    }
    ASSERT_TRUE(store.keepSpellingTest({"2026-01-08T10:00:00Z", 1, 9, 10, {}, ""}));
  }
  Result r =
      run({"--export-csv", "--until", "2026-01-07", f / "out.csv", "--since", "2026-01-06", path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream csv(f / "out.csv");
  const std::string text((std::istreambuf_iterator<char>(csv)), {});
  EXPECT_EQ(text.find("2026-01-05"), std::string::npos);
  EXPECT_NE(text.find("2026-01-06T09:00:00Z"), std::string::npos);
  EXPECT_NE(text.find("2026-01-07T09:00:00Z"), std::string::npos);
  EXPECT_EQ(text.find("2026-01-08"), std::string::npos);

  r = run({"--report", f / "out.html", "--since", "2026-01-08", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote " + (f / "out.html") + ": 1 learner, 1 run.\n");
  std::ifstream html(f / "out.html");
  const std::string page((std::istreambuf_iterator<char>(html)), {});
  EXPECT_NE(page.find("Only runs and tests from 8 Jan 2026."), std::string::npos);
}

TEST(CommandLine, TheLearnersOwnHistoryIntoTheCurrentFolderByDefault) {
  Folder f;
  const std::string own = history(f, "own", 1);
  const fs::path before = fs::current_path();
  fs::current_path(f.path);
  Result r = run({"--report"}, own);
  fs::current_path(before);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(f / "tavrin-report.html"));
  EXPECT_EQ(run({"--report", f / "x.html"}, "").status, 1);
}

// A missing or unreadable input, or a place that cannot be written: named, status 1, and OUT
// is as it was (an earlier report stays whole), with no temporary file left beside it.
TEST(CommandLine, NothingHalfWrittenIsLeftAtOut) {
  Folder f;
  const std::string good = history(f, "good", 2);
  std::ofstream(f / "notes.txt") << "not a history";
  std::ofstream(f / "old.html") << "the report of last week";
  std::ofstream(f / "blocked") << "a plain file";
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--report", f / "old.html", good, f / "missing.sqlite3"},
       "tavrin: cannot read the history " + (f / "missing.sqlite3") +
           ": No such file or directory\n"},
      {{"--report", f / "old.html", f / "notes.txt"},
       "tavrin: cannot read the history " + (f / "notes.txt") + ": not a Tavrin history\n"},
      {{"--export-csv", f / "old.html", f / "missing.sqlite3"},
       "tavrin: cannot read the history " + (f / "missing.sqlite3") +
           ": No such file or directory\n"},
      {{"--export-csv", f / "blocked/out.csv", good},
       "tavrin: cannot write " + (f / "blocked/out.csv") + "\n"},
  };
  const std::vector<std::string> names = f.names();
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(f.names(), names);
    std::ifstream old(f / "old.html");
    std::string text((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(text, "the report of last week");
  }
}

}  // namespace
}  // namespace tavrin
