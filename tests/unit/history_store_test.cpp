// The learner's history file through the real SQLite store: what is kept comes back whole, an
// older file is brought up to date, a damaged, foreign or newer file is never lost, two tutors
// share one file, and a tutor killed while writing leaves every kept result in a sound file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/result_history.h"
#include "platform/sqlite/sqlite_history.h"
#include "temp_folder.h"

namespace tavrin {
namespace {
namespace fs = std::filesystem;

using testing::TempFolder;

RunRecord run(int wpm, int accuracy, int section = 1, int part = 2, int seconds = 60) {
  RunRecord r;
  r.started = "2026-01-05T09:00:00Z";
  r.section = section;
  r.part = part;
  r.runSeconds = seconds;
  r.answered = wpm * 5;
  r.right = r.answered * accuracy / 100;
  r.wpm = wpm;
  r.accuracy = accuracy;
  return r;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string result = "cannot check";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

void execSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

struct Notices {
  std::vector<std::string> lines;
  HistoryNotice sink() {
    return [this](const std::string& l) { lines.push_back(l); };
  }
};

TEST(HistoryStore, KeepsRunsAndSpellingTestsWhole) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  {
    SqliteHistoryStore store(path, "Zo\xC3\xAB Smith");
    RunRecord r = run(23, 95);
    r.mistakes = {{"\xC2\xA3", "3", 2, 0}, {"f", "g", 1, 0}};
    RunRecord braille = run(8, 90, 4, 3, 120);
    braille.mistakes = {{"G", "H", 3, 27}};
    SpellingRecord s{"2026-01-06T10:00:00Z", 3, 8, 10, {{"receive", "recieve"}, {"weird", ""}}, ""};
    ASSERT_TRUE(store.keepRun(r));
    ASSERT_TRUE(store.keepRun(braille));
    ASSERT_TRUE(store.keepSpellingTest(s));
  }
  std::string why;
  auto h = readHistoryFile(path, &why);
  ASSERT_TRUE(h) << why;
  EXPECT_EQ(h->learner, "Zo\xC3\xAB Smith");
  ASSERT_EQ(h->runs.size(), 2u);
  EXPECT_EQ(h->runs[0].wpm, 23);
  EXPECT_EQ(h->runs[0].accuracy, 95);
  EXPECT_EQ(h->runs[0].answered, 115);
  ASSERT_EQ(h->runs[0].mistakes.size(), 2u);
  EXPECT_EQ(h->runs[0].mistakes[0].expected, "\xC2\xA3");
  EXPECT_EQ(h->runs[0].mistakes[0].count, 2);
  EXPECT_EQ(h->runs[1].runSeconds, 120);
  EXPECT_EQ(h->runs[1].mistakes.at(0).expectedCell, 27);
  ASSERT_EQ(h->spellingTests.size(), 1u);
  EXPECT_EQ(h->spellingTests[0].right, 8);
  ASSERT_EQ(h->spellingTests[0].missed.size(), 2u);
  EXPECT_EQ(h->spellingTests[0].missed[0].answer, "recieve");
  // Nothing of the reading is left beside a collected file.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_FALSE(fs::exists(path + "-shm"));
}

TEST(HistoryStore, BestRunIsTheFastestOfItsKindThenTheMoreAccurate) {
  TempFolder dir;
  SqliteHistoryStore store(dir / "h.sqlite3", "A");
  EXPECT_FALSE(store.bestRun(1, 2, 60));
  for (const RunRecord& r : {run(20, 90), run(25, 80), run(25, 85), run(40, 99, 1, 2, 120),
                             run(50, 99, 2, 2, 60), run(60, 99, 1, 3, 60)})
    ASSERT_TRUE(store.keepRun(r));
  auto best = store.bestRun(1, 2, 60);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->wpm, 25);
  EXPECT_EQ(best->accuracy, 85);
}

TEST(HistoryStore, AFileOfTheFirstVersionIsBroughtUpToDateAndKeepsItsRuns) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  // What the first version wrote: runs and mistakes only, no spelling tests.
  execSql(path,
          "PRAGMA journal_mode=WAL;"
          "CREATE TABLE learner(id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL,"
          " created TEXT NOT NULL);"
          "CREATE TABLE runs(id INTEGER PRIMARY KEY, started TEXT NOT NULL, section INTEGER NOT "
          "NULL, part INTEGER NOT NULL, run_seconds INTEGER NOT NULL, answered INTEGER NOT NULL,"
          " right INTEGER NOT NULL, wpm INTEGER NOT NULL, accuracy INTEGER NOT NULL);"
          "CREATE TABLE mistakes(run_id INTEGER NOT NULL REFERENCES runs(id), expected TEXT NOT "
          "NULL, typed TEXT NOT NULL, count INTEGER NOT NULL);"
          "INSERT INTO learner VALUES(1, 'Old Drive', '2025-09-01T08:00:00Z');"
          "INSERT INTO runs VALUES(1, '2025-09-01T08:05:00Z', 1, 2, 60, 100, 90, 20, 90);"
          "INSERT INTO mistakes VALUES(1, 'f', 'g', 10);"
          "PRAGMA user_version=1; PRAGMA application_id=1415673458;");
  {
    SqliteHistoryStore store(path, "Someone Else");
    auto best = store.bestRun(1, 2, 60);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->wpm, 20);
    ASSERT_TRUE(
        store.keepSpellingTest({"2026-01-06T10:00:00Z", 1, 9, 10, {{"weird", "wierd"}}, ""}));
  }
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->learner, "Old Drive") << "a drive's file keeps the name it was made with";
  ASSERT_EQ(h->runs.size(), 1u);
  EXPECT_EQ(h->runs[0].mistakes.at(0).count, 10);
  EXPECT_EQ(h->runs[0].mistakes.at(0).expectedCell, 0);
  EXPECT_EQ(h->spellingTests.size(), 1u);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), kHistorySchemaVersion);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A file that cannot be read as a history is renamed aside, never deleted, and a new one begun.
TEST(HistoryStore, ADamagedOrForeignFileIsSetAsideAndANewHistoryBegun) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"not a database",
       [](const std::string& p) { std::ofstream(p) << "this is a shopping list, not a history"; },
       "is damaged or not a history"},
      {"another program's database",
       [](const std::string& p) { execSql(p, "CREATE TABLE contacts(name TEXT);"); },
       "is not a Tavrin history"},
      {"a history with a page overwritten",
       [](const std::string& p) {
         {
           SqliteHistoryStore store(p, "A");
           for (int i = 0; i < 300; ++i) store.keepRun(run(i % 50, 90));
         }
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 * 2);
         const std::string junk(4096, '\x5a');
         f.write(junk.data(), std::streamsize(junk.size()));
       },
       "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string path = dir / "history.sqlite3";
    c.make(path);
    const std::string before = fileBytes(path);
    Notices notices;
    {
      SqliteHistoryStore store(path, "New", notices.sink());
      EXPECT_TRUE(store.keepRun(run(30, 95)));
    }
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().rfind("history.sqlite3.damaged-", 0) == 0)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(aside[0].string()), before);
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_NE(notices.lines[0].find(c.said), std::string::npos) << notices.lines[0];
    EXPECT_NE(notices.lines[0].find(aside[0].string()), std::string::npos);
    auto h = readHistoryFile(path, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->runs.size(), 1u);
    EXPECT_EQ(integrity(path), "ok");
  }
}

TEST(HistoryStore, AHistoryOfANewerVersionIsReadButNeverRewritten) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  {
    SqliteHistoryStore store(path, "A");
    ASSERT_TRUE(store.keepRun(run(30, 95)));
  }
  execSql(path, "PRAGMA user_version=99");
  const std::string before = fileBytes(path);
  Notices notices;
  {
    SqliteHistoryStore store(path, "A", notices.sink());
    EXPECT_FALSE(store.keepRun(run(40, 99)));
    EXPECT_FALSE(store.keepRun(run(41, 99)));
    auto best = store.bestRun(1, 2, 60);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->wpm, 30);
  }
  EXPECT_EQ(fileBytes(path), before);
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_NE(notices.lines[0].find("newer version"), std::string::npos);
}

// The folder cannot be made (its place is taken by a plain file, which stops root as well): the
// results wait in memory, one line is printed, and all are written once the folder can be.
TEST(HistoryStore, ResultsWaitWhileTheFolderCannotBeWrittenAndAreWrittenLater) {
  TempFolder dir;
  const std::string blocked = dir / "data";
  std::ofstream(blocked) << "in the way";
  const std::string path = blocked + "/tavrin/history.sqlite3";
  Notices notices;
  SqliteHistoryStore store(path, "A", notices.sink());
  ResultHistory history;
  int64_t clock = 1767603600000;
  history.attach(&store, [&] { return clock; });
  RunOutcome outcome{1, 2, 60, 0, 100, 90, 20, 90};
  history.runEnded(outcome, true);
  outcome.wpm = 22;
  EXPECT_TRUE(history.runEnded(outcome, true)) << "a waiting run still counts as the best so far";
  EXPECT_EQ(history.waiting(), 2u);
  EXPECT_EQ(notices.lines.size(), 1u);

  fs::remove(blocked);
  fs::create_directories(blocked);
  history.spellingTestStarted();
  history.spellingTestEnded(1, 7);
  EXPECT_EQ(history.waiting(), 0u);
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->runs.size(), 2u);
  EXPECT_EQ(h->runs[1].wpm, 22);
  EXPECT_EQ(h->spellingTests.size(), 1u);
}

// Two tutors on one file: the second waits for the first's transaction instead of failing.
TEST(HistoryStore, TwoWritersShareOneFile) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  { SqliteHistoryStore(path, "A").bestRun(1, 2, 60); }
  constexpr int kEach = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      SqliteHistoryStore store(path, "A");
      int kept = 0;
      for (int i = 0; i < kEach; ++i) kept += store.keepRun(run(10 + w, 90)) ? 1 : 0;
      _exit(kept == kEach ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->runs.size(), size_t{2 * kEach});
  EXPECT_EQ(integrity(path), "ok");
}

// A tutor killed at any moment: every result it had kept (and so could have spoken) is there,
// and the file is sound.
TEST(HistoryStore, AKillDuringWritingLosesNoKeptResult) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(acks[0]);
    SqliteHistoryStore store(path, "A");
    for (int i = 1;; ++i) {
      RunRecord r = run(i % 90, 90);
      r.mistakes.assign(20, Mistake{"f", "g", 1, 0});
      if (!store.keepRun(r)) _exit(1);
      // Told only once the result is kept: the moment the tutor would speak it.
      if (write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(acks[1]);
  int kept = 0, n = 0;
  while (kept < 40 && read(acks[0], &n, sizeof n) == sizeof n) kept = n;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while (read(acks[0], &n, sizeof n) == sizeof n) kept = n;
  close(acks[0]);
  ASSERT_GE(kept, 40);
  EXPECT_EQ(integrity(path), "ok");
  SqliteHistoryStore store(path, "A");
  ASSERT_TRUE(store.keepRun(run(1, 1)));  // opened after the kill without complaint
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  EXPECT_GE(h->runs.size(), size_t(kept) + 1);
}

TEST(HistoryStore, ReadingNamesWhatIsWrongWithAFile) {
  TempFolder dir;
  std::ofstream(dir / "notes.txt") << "hello";
  execSql(dir / "other.sqlite3", "CREATE TABLE t(x);");
  const std::pair<std::string, std::string> cases[] = {
      {dir / "missing.sqlite3", "No such file or directory"},
      {dir / "notes.txt", "not a Tavrin history"},
      {dir / "other.sqlite3", "not a Tavrin history"},
  };
  for (const auto& [path, why] : cases) {
    std::string error;
    EXPECT_FALSE(readHistoryFile(path, &error)) << path;
    EXPECT_EQ(error, why) << path;
  }
}

}  // namespace
}  // namespace tavrin
