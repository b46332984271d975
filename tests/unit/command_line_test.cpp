// The command line: the teacher's commands write whole files or nothing, never write over a
// history, one of their inputs or a file Tavrin did not write, clean up after themselves, set
// targets only in histories; and a word the tutor does not know is named.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_file.h"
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

std::string bytesOf(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return "(not a file)";
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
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
      {{"--set-target", "1"},
       "tavrin: --set-target needs a section and a speed and accuracy (or 'off')"},
      {{"--set-target", "5", "20", "90"},
       "tavrin: the section must be 1, 2, 3 or 4 (the sections with timed runs), not '5'"},
      {{"--set-target", "1", "fast", "90"},
       "tavrin: the speed must be from 1 to 500 words per minute, not 'fast'"},
      {{"--set-target", "1", "20", "101"},
       "tavrin: the accuracy must be from 0 to 100 percent, not '101'"},
      {{"--set-target", "1", "20", "90", "--force"}, "tavrin: unknown option '--force'"},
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
  ASSERT_EQ(run({"--report", f / "old.html", good}).status, 0);
  const std::string lastWeek = bytesOf(f / "old.html");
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
      {{"--export-csv", f / "new.csv", f / "missing.sqlite3"},
       "tavrin: cannot read the history " + (f / "missing.sqlite3") +
           ": No such file or directory\n"},
      {{"--export-csv", f / "blocked/out.csv", good},
       "tavrin: cannot write " + (f / "blocked/out.csv") + ": not a directory\n"},
  };
  const std::vector<std::string> names = f.names();
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(f.names(), names);
    EXPECT_EQ(bytesOf(f / "old.html"), lastWeek);
  }
}

// The slip that cost a learner's history, and its kin: an output that is a history, an SQLite
// file, one of the inputs (through a link too), a journal, or named as a history is refused
// with status 2 and a line that says why, and nothing is touched; --force does not change that.
TEST(CommandLine, NoCommandEverWritesOverAHistory) {
  Folder f;
  const std::string amira = history(f, "amira", 11), tom = history(f, "tom", 2);
  const std::string own = history(f, "own", 1);
  std::filesystem::create_symlink(tom, f / "latest.html");
  const std::string amiraBefore = bytesOf(amira), tomBefore = bytesOf(tom);
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::string csvFirst =
      "tavrin: the CSV file to write comes first: tavrin --export-csv OUT.csv HISTORY...\n";
  const Case cases[] = {
      {{"--export-csv", amira, tom},
       "tavrin: will not write " + amira + ": it is an SQLite database, perhaps a learner's " +
           "history\n" + csvFirst},
      {{"--export-csv", amira, tom, "--force"},
       "tavrin: will not write " + amira + ": it is an SQLite database, perhaps a learner's " +
           "history\n" + csvFirst},
      {{"--export-csv", tom, tom},
       "tavrin: will not write " + tom + ": it is one of the histories being read\n" + csvFirst},
      {{"--export-csv", own},
       "tavrin: will not write " + own + ": it is one of the histories being read\n" + csvFirst},
      {{"--export-csv", own, tom},
       "tavrin: will not write " + own + ": it is the learner's own history\n" + csvFirst},
      {{"--export-csv", tom + "-wal", tom},
       "tavrin: will not write " + tom + "-wal: it is one of the histories being read\n" +
           csvFirst},
      {{"--export-csv", f / "priya.sqlite3", tom},
       "tavrin: will not write " + (f / "priya.sqlite3") +
           ": it is named as a history is (.sqlite3)\n" + csvFirst},
      {{"--report", f / "latest.html", tom},
       "tavrin: will not write " + (f / "latest.html") + ": it is one of the histories being " +
           "read\n"},
      {{"--report", f / "amira.html", f / "amira.html"},
       "tavrin: will not write " + (f / "amira.html") + ": it is one of the histories being " +
           "read\n"},
  };
  const std::vector<std::string> names = f.names();
  for (const Case& c : cases) {
    Result r = run(c.args, own);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(f.names(), names);
  }
  EXPECT_EQ(bytesOf(amira), amiraBefore);
  EXPECT_EQ(bytesOf(tom), tomBefore);
  EXPECT_TRUE(std::filesystem::is_symlink(f / "latest.html"));
}

// A file that exists is replaced only when Tavrin wrote it (or it is empty); another is the
// teacher's own work and needs --force. What is no file at all is never written.
TEST(CommandLine, OnlyTavrinsOwnFilesAreReplacedWithoutForce) {
  Folder f;
  const std::string tom = history(f, "tom", 2);
  std::ofstream(f / "marks.csv") << "name,mark\r\nTom,7\r\n";
  std::ofstream(f / "notes.html") << "<!DOCTYPE html><title>My notes</title>";
  std::ofstream(f / "empty.csv");
  std::filesystem::create_directories(f / "folder.csv");
  ASSERT_EQ(run({"--export-csv", f / "ours.csv", tom}).status, 0);
  ASSERT_EQ(run({"--report", f / "ours.html", tom}).status, 0);
  std::ofstream(f / "older.html") << "<!DOCTYPE html><html><head><title>Progress report: tom"
                                     "</title></head><body><header class=\"page\"><h1>Progress "
                                     "report: tom</h1><p>Made by Tavrin on 5 Jan 2026 09:00";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string said;  // for status 2; empty: not compared
  };
  const std::string marks = f / "marks.csv", notes = f / "notes.html";
  const Case cases[] = {
      {{"--export-csv", marks, tom},
       marks,
       2,
       "tavrin: will not write " + marks +
           ": it exists and Tavrin did not write it (it is not a CSV of Tavrin's); --force "
           "replaces it\n"},
      {{"--report", notes, tom},
       notes,
       2,
       "tavrin: will not write " + notes +
           ": it exists and Tavrin did not write it (it is not a report of Tavrin's); --force "
           "replaces it\n"},
      {{"--export-csv", f / "ours.html", tom}, f / "ours.html", 2, ""},  // a report is no CSV
      {{"--export-csv", f / "folder.csv", tom, "--force"},
       f / "folder.csv",
       2,
       "tavrin: will not write " + (f / "folder.csv") + ": it is a folder\n"},
      {{"--export-csv", f / "ours.csv", tom}, f / "ours.csv", 0, ""},
      {{"--report", f / "ours.html", tom}, f / "ours.html", 0, ""},
      {{"--report", f / "older.html", tom}, f / "older.html", 0, ""},
      {{"--export-csv", f / "empty.csv", tom}, f / "empty.csv", 0, ""},
      {{"--export-csv", marks, "--force", tom}, marks, 0, ""},
      {{"--report", "--force", notes, tom}, notes, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string before = bytesOf(c.out);
    Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
      const std::string now = bytesOf(c.out);
      EXPECT_TRUE(now.starts_with("learner,started,") ||
                  now.find("<meta name=\"generator\" content=\"Tavrin\">") != std::string::npos);
    } else {
      if (!c.said.empty()) {
        EXPECT_EQ(r.err, c.said);
      }
      EXPECT_EQ(bytesOf(c.out), before);
    }
  }
}

// The temporary files of commands that were killed (SIGKILL leaves them) are removed by the next
// one; those of a command still running and anything else are left alone. A signal while
// writing removes the command's own before it ends.
TEST(CommandLine, TemporaryFilesNeverOutliveTheirCommand) {
  Folder f;
  const std::string tom = history(f, "tom", 2);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = "class.csv.new-" + std::to_string(gone) + "-0";
  const std::string live = "class.csv.new-" + std::to_string(getpid()) + "-3";
  for (const std::string& n : {dead, live, std::string("class.csv.new-notes")})
    std::ofstream(f / n) << "half a table";
  ASSERT_EQ(run({"--export-csv", f / "class.csv", tom}).status, 0);
  std::vector<std::string> left = {"class.csv", "class.csv.new-notes", live, "tom.sqlite3"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(f.names(), left);

  const std::string before = bytesOf(f / "class.csv");
  const pid_t pid = fork();
  if (pid == 0) {
    // Ended by SIGTERM half way through the writing.
    std::string why;
    writeOutput(f / "class.csv", std::string(1 << 20, 'x'), &why,
                [](int fd, const void* data, size_t size) {
                  const ssize_t n = ::write(fd, data, std::min<size_t>(size, 4096));
                  ::raise(SIGTERM);
                  return n;
                });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(f.names(), left);
  EXPECT_EQ(bytesOf(f / "class.csv"), before);
}

// A target goes into each history named (or the learner's own, begun if there is none yet);
// what is not a history is named and left exactly as it was.
TEST(CommandLine, SetTargetWritesOnlyHistories) {
  Folder f;
  const std::string a = history(f, "amira", 1), t = history(f, "tom", 1);
  std::ofstream(f / "notes.txt") << "not a history";
  std::ofstream(f / "blank.sqlite3");
  Result r = run({"--set-target", "2", "18", "92", a, t});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Section 2 of " + a +
                ": the target is 18 words per minute at 92 percent accuracy.\nSection 2 of " + t +
                ": the target is 18 words per minute at 92 percent accuracy.\n");
  for (const std::string& h : {a, t}) {
    auto read = readHistoryFile(h, nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->targets.count(2), 1u);
    EXPECT_EQ(read->targets.at(2).wpm, 18);
    EXPECT_EQ(read->targets.at(2).accuracy, 92);
    EXPECT_EQ(read->targets.at(2).setAt, "2026-03-02T09:15:00Z");
  }
  EXPECT_EQ(run({"--set-target", "2", "off", t}).status, 0);
  EXPECT_TRUE(readHistoryFile(t, nullptr)->targets.empty());

  const std::vector<std::string> names = f.names();
  r = run({"--set-target", "1", "20", "90", f / "notes.txt", f / "missing.sqlite3",
           f / "blank.sqlite3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavrin: cannot set the target in the history " + (f / "notes.txt") +
                       ": it is damaged or not a history\n"
                       "tavrin: cannot set the target in the history " +
                       (f / "missing.sqlite3") +
                       ": there is no history there\n"
                       "tavrin: cannot set the target in the history " +
                       (f / "blank.sqlite3") + ": it is empty, not a Tavrin history\n");
  EXPECT_EQ(f.names(), names);
  EXPECT_EQ(bytesOf(f / "notes.txt"), "not a history");
  EXPECT_EQ(bytesOf(f / "blank.sqlite3"), "");

  const std::string own = f / "own/brennic/tavrin/history.sqlite3";
  EXPECT_EQ(run({"--set-target", "4", "5", "80"}, own).status, 0);
  auto read = readHistoryFile(own, nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->targets.at(4).wpm, 5);
  EXPECT_EQ(read->learner, "Learner");
}

}  // namespace
}  // namespace tavrin
