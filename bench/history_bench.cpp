// The learner's history on the disk beside the build: keeping one result in a file that already
// holds 100,000 runs (the best-yet and target questions, the insert of the run with its keys and
// mistakes and the synced commit, as a run's end does it before the result is spoken), the disk's
// own sync for comparison, and the teacher's report of those 100,000 runs through the real command,
// and opened in a real browser.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "cli/command_line.h"
#include "core/result_history.h"
#include "platform/sqlite/sqlite_history.h"

namespace {
namespace fs = std::filesystem;
using tavrin::bench::nowMicros;

constexpr int kEarlierRuns = 100000;
constexpr int kMeasured = 2000;

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::ceil(p * double(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// 100,000 runs over two years, three mistakes each, written in one transaction (a learner's
// tutor would have written them one by one).
void fillHistory(const std::string& path) {
  { tavrin::SqliteHistoryStore(path, "Benchmark Learner").bestRun(1, 2, 60); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* run = nullptr;
  sqlite3_stmt* mistake = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO runs(started, section, part, run_seconds, answered, right, wpm,"
                     " accuracy) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                     -1, &run, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO mistakes(run_id, expected, typed, count) VALUES(?, ?, ?, ?)",
                     -1, &mistake, nullptr);
  const int64_t start = 1704067200000;  // 1 January 2024
  for (int i = 0; i < kEarlierRuns; ++i) {
    const std::string started = tavrin::isoUtc(start + int64_t(i) * 600000);
    const int seconds = 60 * (1 + i % 3), wpm = 5 + (i * 7) % 40, accuracy = 70 + (i * 13) % 31;
    sqlite3_bind_text(run, 1, started.c_str(), -1, SQLITE_TRANSIENT);
    const int values[] = {
        1 + i % 4, 2 + i % 4, seconds, wpm * seconds / 12, wpm * seconds / 12 * accuracy / 100,
        wpm,       accuracy};
    for (int v = 0; v < 7; ++v) sqlite3_bind_int(run, v + 2, values[v]);
    sqlite3_step(run);
    sqlite3_reset(run);
    const int64_t id = sqlite3_last_insert_rowid(db);
    for (int m = 0; m < 3; ++m) {
      const char expected[2] = {char('a' + (i + m) % 26), 0}, typed[2] = {char('a' + m), 0};
      sqlite3_bind_int64(mistake, 1, id);
      sqlite3_bind_text(mistake, 2, expected, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(mistake, 3, typed, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(mistake, 4, 1 + m);
      sqlite3_step(mistake);
      sqlite3_reset(mistake);
    }
  }
  sqlite3_finalize(run);
  sqlite3_finalize(mistake);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A 4 KB append and fsync in the same folder, as a commit appends to the journal: the floor
// any durable keep stands on.
std::vector<double> diskSyncs(const std::string& folder) {
  const std::string path = folder + "/sync-probe";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<double> ms;
  char block[4096] = {};
  for (int i = 0; i < kMeasured; ++i) {
    const double t0 = nowMicros();
    if (::pwrite(fd, block, sizeof block, off_t(i) * 4096) < 0) break;
    ::fsync(fd);
    ms.push_back((nowMicros() - t0) / 1000);
  }
  ::close(fd);
  ::unlink(path.c_str());
  return ms;
}

}  // namespace

int main() {
  // On the disk, beside the benchmark programme.
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "history-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string path = (folder / "history.sqlite3").string();
  fillHistory(path);

  {
    tavrin::SqliteHistoryStore store(path, "Benchmark Learner");
    tavrin::ResultHistory history;
    int64_t clock = 1767603600000;
    history.attach(&store, [&] { return clock += 60000; });
    // The first result opens the file and checks it: the wait before a session's first result
    // is spoken.
    const double open0 = nowMicros();
    history.runEnded({1, 2, 60, 0, 100, 90, 20, 90}, true);
    tavrin::bench::report("history_first_record_ms", (nowMicros() - open0) / 1000, "ms");
    std::vector<double> ms;
    for (int i = 0; i < kMeasured; ++i) {
      // A minute's run: 100 answers over the 26 letters, every tenth wrong, each key kept with
      // how often it was asked and missed and its median answer time.
      history.runStarted();
      for (int m = 0; m < 100; ++m) {
        history.itemAsked();
        clock += 600;
        const std::string letter(1, char('a' + (i + m) % 26));
        history.noteAnswer(letter, m % 10 == 0 ? "q" : letter, m % 10 != 0);
      }
      const double t0 = nowMicros();
      history.runEnded({1 + i % 4, 2 + i % 4, 60, 0, 100 + i % 50, 90, 20 + i % 30, 90}, true);
      ms.push_back((nowMicros() - t0) / 1000);
    }
    tavrin::bench::report("history_record_p99_ms", percentile(ms, 0.99), "ms");
    tavrin::bench::report("history_record_median_ms", tavrin::bench::median(ms), "ms");

    // Another program holds the write lock as runs end: how long the event thread is held
    // before the result is left to wait for a later try (it waited 5 s, then 5 s more, before).
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::vector<double> locked;
    for (int i = 0; i < 50; ++i) {
      const double t0 = nowMicros();
      history.runEnded({1, 2, 60, 0, 100, 90, 20, 90}, true);
      locked.push_back((nowMicros() - t0) / 1000);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    tavrin::bench::report("history_record_while_locked_max_ms",
                          *std::max_element(locked.begin(), locked.end()), "ms");
    // The next run's end writes the 50 that waited with its own.
    const double t0 = nowMicros();
    history.runEnded({1, 2, 60, 0, 100, 90, 20, 90}, true);
    tavrin::bench::report("history_record_after_lock_ms", (nowMicros() - t0) / 1000, "ms");
    if (history.waiting() != 0) return 1;
  }
  const std::vector<double> syncs = diskSyncs(folder.string());
  tavrin::bench::report("disk_fsync_p99_ms", percentile(syncs, 0.99), "ms");
  tavrin::bench::report("disk_fsync_median_ms", tavrin::bench::median(syncs), "ms");

  // The whole command: read 100,000 runs, make the page, write it beside and rename it.
  std::vector<double> ms;
  for (int i = 0; i < 3; ++i) {
    std::ostringstream out, err;
    const double t0 = nowMicros();
    tavrin::runCommandLine({"--report", (folder / "report.html").string(), path},
                           {"bench", "", "2026-03-02T09:15:00Z"}, out, err);
    ms.push_back((nowMicros() - t0) / 1000);
  }
  tavrin::bench::report("report_100k_runs_ms", tavrin::bench::median(ms), "ms");

  // The page opened in headless Chromium: from asking for it to its being laid out and drawn.
  const std::string open = "/usr/bin/python3 " TAVRIN_SOURCE_DIR
                           "/tests/e2e/report_browser.py open-ms " +
                           (folder / "report.html").string();
  double opened = -1;
  if (FILE* p = ::popen(open.c_str(), "r")) {
    const bool read = std::fscanf(p, "%lf", &opened) == 1;
    if (::pclose(p) != 0 || !read) opened = -1;
  }
  fs::remove_all(folder);
  if (opened < 0) {
    std::fprintf(stderr, "the report could not be opened in the browser\n");
    return 1;
  }
  tavrin::bench::report("report_100k_runs_open_ms", opened, "ms");
  return 0;
}
