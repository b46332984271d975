// The learner's history file through the real SQLite store: what is kept comes back whole, an
// older file is brought up to date, a damaged, foreign or newer file is never lost, a lock held
// by another program is waited for only a frame and nothing is lost, a history reached through
// links is used, every fault is named in plain words once, two tutors share one file, and a
// tutor killed while writing leaves every kept result in a sound file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/result_history.h"
#include "platform/sqlite/sqlite_history.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace tavrin {
namespace {
namespace fs = std::filesystem;

using testing::asUnprivileged;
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
    r.keys = {{"\xC2\xA3", 0, 4, 2, 1800}, {"f", 0, 30, 1, 640}, {" ", 0, 9, 0, 210}};
    r.keysCounted = true;
    r.list = "Week 3: home row";
    RunRecord braille = run(8, 90, 4, 3, 120);
    braille.mistakes = {{"G", "H", 3, 27}};
    braille.keys = {{"G", 27, 10, 3, 2400}};
    braille.keysCounted = true;
    SpellingRecord s{"2026-01-06T10:00:00Z", 3, 8, 10, {{"receive", "recieve"}, {"weird", ""}},
                     "Science words"};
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
  EXPECT_EQ(h->runs[0].list, "Week 3: home row");
  EXPECT_TRUE(h->runs[0].keysCounted);
  ASSERT_EQ(h->runs[0].keys.size(), 3u);
  EXPECT_EQ(h->runs[0].keys[1].expected, "f");
  EXPECT_EQ(h->runs[0].keys[1].asked, 30);
  EXPECT_EQ(h->runs[0].keys[1].missed, 1);
  EXPECT_EQ(h->runs[0].keys[1].medianMs, 640);
  EXPECT_EQ(h->runs[0].keys[2].expected, " ");
  EXPECT_EQ(h->runs[1].runSeconds, 120);
  EXPECT_EQ(h->runs[1].mistakes.at(0).expectedCell, 27);
  ASSERT_EQ(h->runs[1].keys.size(), 1u);
  EXPECT_EQ(h->runs[1].keys[0].expectedCell, 27);
  ASSERT_EQ(h->spellingTests.size(), 1u);
  EXPECT_EQ(h->spellingTests[0].list, "Science words");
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
    RunRecord counted = run(21, 92);
    counted.keys = {{"f", 0, 20, 1, 500}};
    counted.keysCounted = true;
    ASSERT_TRUE(store.keepRun(counted));
  }
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->learner, "Old Drive") << "a drive's file keeps the name it was made with";
  ASSERT_EQ(h->runs.size(), 2u);
  EXPECT_EQ(h->runs[0].mistakes.at(0).count, 10);
  EXPECT_EQ(h->runs[0].mistakes.at(0).expectedCell, 0);
  EXPECT_FALSE(h->runs[0].keysCounted) << "a run kept before keys were counted says so";
  EXPECT_TRUE(h->runs[0].keys.empty());
  EXPECT_TRUE(h->runs[1].keysCounted);
  EXPECT_EQ(h->runs[1].keys.at(0).asked, 20);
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

// Written by a newer version, with the same tables or with tables this version does not know:
// never rewritten, said once however often the tutor asks, and read by the report as far as
// it can be.
TEST(HistoryStore, AHistoryOfANewerVersionIsReadButNeverRewritten) {
  struct Case {
    const char* what;
    const char* change;
    bool readable;
  };
  const Case cases[] = {
      {"same tables", "PRAGMA user_version=99", true},
      {"tables changed",
       "ALTER TABLE runs RENAME TO runs_v99; DROP TABLE targets; PRAGMA user_version=99", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string path = dir / "history.sqlite3";
    {
      SqliteHistoryStore store(path, "A");
      ASSERT_TRUE(store.keepRun(run(30, 95)));
    }
    execSql(path, c.change);
    const std::string before = fileBytes(path);
    Notices notices;
    {
      SqliteHistoryStore store(path, "A", notices.sink());
      ResultHistory history;
      history.attach(&store, [] { return int64_t{1767603600000}; });
      for (int wpm : {40, 41, 42}) history.runEnded({1, 2, 60, 0, 200, 199, wpm, 99}, true);
      history.spellingTestEnded(1, 5);
      EXPECT_EQ(store.bestRun(1, 2, 60).has_value(), c.readable);
      EXPECT_EQ(history.finish(), 4u);
      EXPECT_TRUE(store.readOnly());
    }
    EXPECT_EQ(fileBytes(path), before);
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0], "tavrin: the history " + path +
                                    " was written by a newer version of Tavrin; it is only read, "
                                    "and this session's results are not kept");
    std::string why;
    auto h = readHistoryFile(path, &why);
    EXPECT_EQ(h.has_value(), c.readable);
    if (!c.readable) {
      EXPECT_EQ(why, "it was written by a newer version of Tavrin, which this version cannot read");
    }
  }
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
  EXPECT_TRUE(history.runEnded(outcome, true).bestYet)
      << "a waiting run still counts as the best so far";
  EXPECT_EQ(history.waiting(), 2u);
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_EQ(notices.lines[0], "tavrin: cannot keep results in the history " + path +
                                  ": its folder " + blocked +
                                  "/tavrin cannot be made (not a directory); they wait and are "
                                  "tried again after each run");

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

// Two tutors on one file, each giving up on the other's lock after a frame: what could not be
// written waits for its next try, and nothing is lost by the end of their sessions.
TEST(HistoryStore, TwoTutorsShareOneFile) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  { SqliteHistoryStore(path, "A").bestRun(1, 2, 60); }
  constexpr int kEach = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      SqliteHistoryStore store(path, "A", [](const std::string&) {});
      ResultHistory history;
      history.attach(&store, [] { return int64_t{1767603600000}; });
      for (int i = 0; i < kEach; ++i) history.runEnded({1, 2, 60, 0, 50, 45, 10 + w, 90}, true);
      store.setLockWaitMs(kLastTryLockWaitMs);
      _exit(history.finish() == 0 ? 0 : 1);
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

// Another program holds the history's write lock as runs end (a teacher's tool, a second tutor):
// the tutor gives up within a frame instead of the 5 to 10 seconds that froze its screen and
// keys, the learner hears once that results cannot be kept, and once the lock is let go the
// next run writes every result that waited, in order.
TEST(HistoryStore, ALockHeldByAnotherProgramIsWaitedForOnlyAFrame) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  Notices notices;
  SqliteHistoryStore store(path, "A", notices.sink());
  ResultHistory history;
  history.attach(&store, [] { return int64_t{1767603600000}; });
  ASSERT_FALSE(history.runEnded({1, 2, 60, 0, 100, 90, 20, 90}, true).notKept);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<RunVerdict> verdicts;
  for (int wpm : {21, 22}) {
    const auto before = std::chrono::steady_clock::now();
    verdicts.push_back(history.runEnded({1, 2, 60, 0, 100, 90, wpm, 90}, true));
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::seconds(1)) << "the event thread waited for the lock";
  }
  EXPECT_TRUE(verdicts[0].notKept);
  EXPECT_FALSE(verdicts[1].notKept) << "said once";
  EXPECT_TRUE(verdicts[0].bestYet && verdicts[1].bestYet) << "decided with what waits";
  EXPECT_EQ(history.waiting(), 2u);
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_EQ(notices.lines[0], "tavrin: cannot keep results in the history " + path +
                                  ": another program is writing to it just now; they wait and "
                                  "are tried again after each run");

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(history.runEnded({1, 2, 60, 0, 100, 90, 23, 90}, true).notKept);
  EXPECT_EQ(history.waiting(), 0u);
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  std::vector<int> speeds;
  for (const RunRecord& r : h->runs) speeds.push_back(r.wpm);
  EXPECT_EQ(speeds, (std::vector<int>{20, 21, 22, 23}));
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

// A history in a synced folder, reached through a chain of links (relative ones among them):
// the links stay links and the file at the end of the chain holds the results, for the tutor
// and the report alike.
TEST(HistoryStore, AHistoryReachedThroughLinksIsTheFileAtTheEnd) {
  TempFolder dir;
  fs::create_directories(dir / "sync/tavrin");
  fs::create_directories(dir / "data/brennic/tavrin");
  const std::string real = dir / "sync/tavrin/amira.sqlite3";
  fs::create_symlink("../sync/tavrin/amira.sqlite3", dir / "data/hop.sqlite3");
  fs::create_symlink(dir / "data/hop.sqlite3", dir / "data/brennic/tavrin/history.sqlite3");
  const std::string path = dir / "data/brennic/tavrin/history.sqlite3";
  Notices notices;
  {
    SqliteHistoryStore store(path, "Amira", notices.sink());
    ASSERT_TRUE(store.keepRun(run(25, 96)));
    ASSERT_TRUE(store.keepRun(run(26, 97)));
  }
  EXPECT_TRUE(notices.lines.empty()) << notices.lines.at(0);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(fs::is_symlink(dir / "data/hop.sqlite3"));
  auto h = readHistoryFile(real, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->runs.size(), 2u);
  h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->runs.size(), 2u);
  EXPECT_EQ(h->source, path);
}

// What is not a history file at all is refused with one plain line, by the tutor and by the
// report, and left as it was: nothing is made or renamed in its place.
TEST(HistoryStore, WhatIsNoFileIsRefusedInPlainWords) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> make;
    std::string said;  // after "cannot keep results in the history PATH: "
  };
  const Case cases[] = {
      {"a loop of links",
       [](const TempFolder& d) {
         fs::create_symlink(d / "other", d / "history.sqlite3");
         fs::create_symlink(d / "history.sqlite3", d / "other");
       },
       "its symbolic links go round in a loop"},
      {"a link to a folder",
       [](const TempFolder& d) {
         fs::create_directories(d / "photos");
         fs::create_symlink(d / "photos", d / "history.sqlite3");
       },
       "it leads to PHOTOS, which is a folder, not a file"},
      {"a folder", [](const TempFolder& d) { fs::create_directories(d / "history.sqlite3"); },
       "it is a folder, not a file"},
      {"a named pipe",
       [](const TempFolder& d) { ASSERT_EQ(::mkfifo((d / "history.sqlite3").c_str(), 0600), 0); },
       "it is a named pipe, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    c.make(dir);
    const std::string path = dir / "history.sqlite3";
    std::string said = c.said;
    if (auto p = said.find("PHOTOS"); p != std::string::npos) said.replace(p, 6, dir / "photos");
    auto names = [&] {
      std::vector<std::string> all;
      for (const auto& e : fs::directory_iterator(dir.path)) all.push_back(e.path().filename());
      std::sort(all.begin(), all.end());
      return all;
    };
    const std::vector<std::string> before = names();
    Notices notices;
    {
      SqliteHistoryStore store(path, "A", notices.sink());
      ResultHistory history;
      history.attach(&store, [] { return int64_t{1767603600000}; });
      EXPECT_TRUE(history.runEnded({1, 2, 60, 0, 100, 90, 20, 90}, true).notKept);
      EXPECT_FALSE(history.runEnded({1, 2, 60, 0, 100, 90, 21, 90}, true).notKept);
      EXPECT_EQ(history.finish(), 2u);
    }
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0], "tavrin: cannot keep results in the history " + path + ": " + said +
                                    "; they wait and are tried again after each run");
    EXPECT_EQ(names(), before);
    std::string why;
    EXPECT_FALSE(readHistoryFile(path, &why));
    EXPECT_NE(why.find(c.said.find("loop") != std::string::npos ? "loop" : "not a"),
              std::string::npos)
        << why;
  }
}

// A read-only folder, as an ordinary account meets it (the super-user would write anyway): the
// tutor names the folder instead of SQLite's "attempt to write a readonly database", whether
// the history is still to be made or already there; and a history copied into such a folder
// with its journal but without the journal's index is read whole, through a private copy.
TEST(HistoryStore, AReadOnlyFolderIsNamedAndItsHistoryStillRead) {
  TempFolder dir;
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  asUnprivileged(dir.path, [&] {
    const fs::path empty = dir.path / "empty", filled = dir.path / "filled",
                   copied = dir.path / "copied";
    fs::create_directories(empty);
    fs::create_directories(filled);
    fs::create_directories(copied);
    {
      SqliteHistoryStore store((filled / "history.sqlite3").string(), "A");
      ASSERT_TRUE(store.keepRun(run(20, 90)));
    }
    // A tutor's session left its last three results in the journal; the teacher copied the
    // file and the journal but not the index beside them.
    {
      const std::string live = dir / "live.sqlite3";
      SqliteHistoryStore store(live, "A");
      for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.keepRun(run(20 + i, 90)));
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      for (int i = 5; i < 8; ++i) ASSERT_TRUE(store.keepRun(run(20 + i, 90)));
      fs::copy_file(live, copied / "amira.sqlite3");
      fs::copy_file(live + "-wal", copied / "amira.sqlite3-wal");
    }
    for (const fs::path& f : {empty, filled, copied})
      fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);

    for (const fs::path& folder : {empty, filled}) {
      SCOPED_TRACE(folder.filename().string());
      const std::string path = (folder / "history.sqlite3").string();
      Notices notices;
      SqliteHistoryStore store(path, "A", notices.sink());
      EXPECT_FALSE(store.keepRun(run(30, 95)));
      EXPECT_FALSE(store.keepRun(run(31, 95)));
      ASSERT_EQ(notices.lines.size(), 1u);
      EXPECT_EQ(notices.lines[0], "tavrin: cannot keep results in the history " + path +
                                      ": its folder " + folder.string() +
                                      " cannot be written; they wait and are tried again after "
                                      "each run");
    }
    std::string why;
    std::vector<std::string> warnings;
    auto h = readHistoryFile((copied / "amira.sqlite3").string(), &why, &warnings);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(h->runs.size(), 8u);
    EXPECT_TRUE(warnings.empty()) << warnings.at(0);

    // A journal that cannot be read at all: what the file alone holds, and a warning.
    fs::permissions(copied, fs::perms::owner_all);
    fs::permissions(copied / "amira.sqlite3-wal", fs::perms::none);
    fs::permissions(copied, fs::perms::owner_read | fs::perms::owner_exec);
    warnings.clear();
    h = readHistoryFile((copied / "amira.sqlite3").string(), &why, &warnings);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(h->runs.size(), 5u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the latest results it holds are left out"), std::string::npos)
        << warnings[0];
    for (const fs::path& f : {empty, filled, copied}) fs::permissions(f, fs::perms::owner_all);
  });
  // Left open even when the part above stopped half way, so that the folder can be removed.
  std::error_code ec;
  for (const char* f : {"empty", "filled", "copied"})
    fs::permissions(dir.path / f, fs::perms::owner_all, ec);
}

// A teacher's target: read back as set; marked reached by the first run that meets it, at that
// run's start, and by no other; a new target starts afresh.
TEST(HistoryStore, ATargetIsReachedByTheFirstRunThatMeetsIt) {
  TempFolder dir;
  const std::string path = dir / "history.sqlite3";
  SqliteHistoryStore store(path, "A");
  EXPECT_FALSE(store.target(1));
  ASSERT_TRUE(store.setTarget(1, Target{25, 95, "2026-01-05T08:00:00Z", ""}));
  ASSERT_TRUE(store.setTarget(2, Target{15, 90, "2026-01-05T08:00:00Z", ""}));
  auto at = [](RunRecord r, const char* started) {
    r.started = started;
    return r;
  };
  for (const RunRecord& r : {at(run(30, 94), "2026-01-05T09:00:00Z"),     // not accurate enough
                             at(run(24, 99), "2026-01-05T09:05:00Z"),     // not fast enough
                             at(run(16, 95, 3), "2026-01-05T09:10:00Z"),  // another section
                             at(run(25, 95), "2026-01-05T09:15:00Z"),     // meets it
                             at(run(40, 100), "2026-01-05T09:20:00Z")})   // meets it again
    ASSERT_TRUE(store.keepRun(r));
  auto t = store.target(1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->wpm, 25);
  EXPECT_EQ(t->accuracy, 95);
  EXPECT_EQ(t->setAt, "2026-01-05T08:00:00Z");
  EXPECT_EQ(t->reachedAt, "2026-01-05T09:15:00Z");
  EXPECT_EQ(store.target(2)->reachedAt, "");

  ASSERT_TRUE(store.setTarget(1, Target{45, 95, "2026-01-06T08:00:00Z", ""}));
  EXPECT_EQ(store.target(1)->reachedAt, "");
  ASSERT_TRUE(store.setTarget(2, std::nullopt));
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->targets.size(), 1u);
  EXPECT_EQ(h->targets.at(1).wpm, 45);
  EXPECT_EQ(h->targets.at(1).setAt, "2026-01-06T08:00:00Z");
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
