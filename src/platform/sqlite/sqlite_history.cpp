#include "platform/sqlite/sqlite_history.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_systems.h"

namespace tavrin {
namespace fs = std::filesystem;
namespace {

// A second tutor on the same file waits this long for the other's transaction.
constexpr int kBusyTimeoutMs = 5000;

// Each step takes the schema from version N to N + 1. Steps are never changed once shipped.
constexpr const char* kMigrations[] = {
    // 0 -> 1: the learner and the runs of sections 1 to 4 with their mistakes.
    "CREATE TABLE learner(id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL,"
    " created TEXT NOT NULL);"
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, started TEXT NOT NULL, section INTEGER NOT NULL,"
    " part INTEGER NOT NULL, run_seconds INTEGER NOT NULL, answered INTEGER NOT NULL,"
    " right INTEGER NOT NULL, wpm INTEGER NOT NULL, accuracy INTEGER NOT NULL);"
    "CREATE TABLE mistakes(run_id INTEGER NOT NULL REFERENCES runs(id), expected TEXT NOT NULL,"
    " typed TEXT NOT NULL, count INTEGER NOT NULL);",
    // 1 -> 2: spelling tests, the Braille cell of a mistake, and the indexes that keep the
    // "best yet" question and the report quick on a long history.
    "ALTER TABLE mistakes ADD COLUMN expected_cell INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE spelling_tests(id INTEGER PRIMARY KEY, started TEXT NOT NULL,"
    " kind INTEGER NOT NULL, right INTEGER NOT NULL, out_of INTEGER NOT NULL);"
    "CREATE TABLE spelling_missed(test_id INTEGER NOT NULL REFERENCES spelling_tests(id),"
    " word TEXT NOT NULL, answer TEXT NOT NULL);"
    "CREATE INDEX runs_best ON runs(section, part, run_seconds, wpm, accuracy);"
    "CREATE INDEX mistakes_run ON mistakes(run_id);"
    "CREATE INDEX spelling_missed_test ON spelling_missed(test_id);",
};
static_assert(std::size(kMigrations) == kHistorySchemaVersion);

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string nowUtc() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string today() {
  return nowUtc().substr(0, 10);
}

// Runs one statement that returns a single integer; nothing on failure. `code` gets SQLite's
// result code.
std::optional<int64_t> queryInt(sqlite3* db, const char* sql, int* code = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  std::optional<int64_t> value;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(st, 0), rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (code) *code = rc;
  return value;
}

std::optional<std::string> queryText(sqlite3* db, const char* sql, int* code = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  std::optional<std::string> value;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      value = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  if (code) *code = rc;
  return value;
}

bool exec(sqlite3* db, const char* sql, int* code = nullptr) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code) *code = rc;
  return rc == SQLITE_OK;
}

void bindText(sqlite3_stmt* st, int index, const std::string& text) {
  sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Steps a prepared insert once and resets it for the next use.
bool stepInsert(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE;
}

// A figure read from a file that may come from anywhere, held to what a tutor can write.
int columnFigure(sqlite3_stmt* st, int column, int most = 1000000) {
  return static_cast<int>(std::clamp<int64_t>(sqlite3_column_int64(st, column), 0, most));
}

std::string columnText(sqlite3_stmt* st, int column) {
  const unsigned char* t = sqlite3_column_text(st, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// The file as a read-only URI; every byte outside the plain set is percent-encoded, so no
// character of the name can add a query parameter.
std::string readOnlyUri(const std::string& path, bool immutable) {
  std::string absolute = path;
  std::error_code ec;
  if (auto a = fs::absolute(path, ec); !ec) absolute = a.string();
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

}  // namespace

SqliteHistoryStore::SqliteHistoryStore(std::string path, std::string learnerName,
                                       HistoryNotice notice)
    : path_(std::move(path)), learnerName_(std::move(learnerName)), notice_(std::move(notice)) {}

SqliteHistoryStore::~SqliteHistoryStore() {
  close();
}

void SqliteHistoryStore::say(const std::string& line) {
  if (notice_)
    notice_(line);
  else
    std::cerr << line << '\n';
}

void SqliteHistoryStore::failed(const std::string& what) {
  if (failing_) return;
  failing_ = true;
  say("tavrin: cannot keep the history in " + path_ + ": " + what +
      "; this session's results are kept until it can be written");
}

void SqliteHistoryStore::close() {
  for (sqlite3_stmt** st :
       {&insertRun_, &insertMistake_, &insertSpelling_, &insertMissed_, &best_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteHistoryStore::setAside(const std::string& why) {
  close();
  std::string aside = path_ + ".damaged-" + today();
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = path_ + ".damaged-" + today() + "-" + std::to_string(n);
  // The journal belongs to the damaged file: it goes with it, so it is never played into the
  // new one.
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
  }
  say("tavrin: the history " + path_ + " " + why + "; it was kept as " + aside +
      " and a new history begun");
}

bool SqliteHistoryStore::ensureOpen() {
  if (db_) return true;
  if (path_.empty()) {
    failed("there is no home folder to keep it in");
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path_).parent_path(), ec);
  // A file set aside is followed by one more try, which begins a new history.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const OpenResult r = openFile();
    if (r == OpenResult::kOpen) return true;
    if (r == OpenResult::kFailed) return false;
  }
  return false;
}

// Opens, recognises and brings the schema up to date.
SqliteHistoryStore::OpenResult SqliteHistoryStore::openFile() {
  readOnly_ = false;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    failed(db_ ? sqlite3_errmsg(db_) : "cannot open");
    close();
    return OpenResult::kFailed;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);

  int code = SQLITE_OK;
  auto appId = queryInt(db_, "PRAGMA application_id", &code);
  auto version = queryInt(db_, "PRAGMA user_version", &code);
  if (!appId || !version) {
    if (isDamage(code)) {
      setAside("is damaged or not a history");
      return OpenResult::kSetAside;
    }
    failed(sqlite3_errmsg(db_));
    close();
    return OpenResult::kFailed;
  }
  auto tables = queryInt(db_, "SELECT count(*) FROM sqlite_schema", &code);
  const bool empty = tables && *tables == 0;
  if (*appId != kHistoryApplicationId && !(*appId == 0 && empty)) {
    // A database of another program: not ours to change.
    setAside("is not a Tavrin history");
    return OpenResult::kSetAside;
  }
  if (*version > kHistorySchemaVersion) {
    // Written by a newer version: read it, never rewrite it.
    readOnly_ = true;
    failing_ = true;
    say("tavrin: the history " + path_ +
        " was written by a newer version of Tavrin; it is only read, and this session's "
        "results are not kept");
    if (prepareStatements()) return OpenResult::kOpen;
    close();
    return OpenResult::kFailed;
  }
  auto check = queryText(db_, "PRAGMA quick_check", &code);
  if (!check || *check != "ok") {
    if (!check && !isDamage(code)) {
      failed(sqlite3_errmsg(db_));
      close();
      return OpenResult::kFailed;
    }
    setAside("is damaged");
    return OpenResult::kSetAside;
  }
  // WAL: a commit is one append and one sync; readers never wait for the writer. FULL: that
  // sync happens at every commit, so a result survives a power cut once it is kept.
  // On a network file system (a school's network home folders) WAL cannot work: its shared
  // memory is one machine's. There the rollback journal keeps each result as safely.
  auto mode = queryText(
      db_, onNetworkFileSystem(path_) ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL",
      &code);
  if (!mode) {
    failed(sqlite3_errmsg(db_));
    close();
    return OpenResult::kFailed;
  }
  exec(db_, "PRAGMA synchronous=FULL");
  // Copying the journal back into the file costs syncs of its own: leave it to the end of the
  // session (the last connection closing) rather than to whichever result fills 4 MB of
  // journal, so keeping a result is always the one sync. A session writes far less than this.
  exec(db_, "PRAGMA wal_autocheckpoint=10000");
  const bool migrated = migrate();
  if (!migrated || !prepareStatements()) {
    failed(migrated ? std::string(sqlite3_errmsg(db_)) : lastMessage_);
    close();
    return OpenResult::kFailed;
  }
  return OpenResult::kOpen;
}

bool SqliteHistoryStore::migrate() {
  return inTransaction([&] {
    // Read again inside the lock: another tutor may have migrated meanwhile.
    auto version = queryInt(db_, "PRAGMA user_version");
    if (!version) return false;
    for (int64_t v = *version; v < kHistorySchemaVersion; ++v)
      if (!exec(db_, kMigrations[v])) return false;
    if (*version < kHistorySchemaVersion) {
      const std::string pragmas = "PRAGMA user_version=" + std::to_string(kHistorySchemaVersion) +
                                  ";PRAGMA application_id=" + std::to_string(kHistoryApplicationId);
      if (!exec(db_, pragmas.c_str())) return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO learner(id, name, created) VALUES(1, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK)
      return false;
    bindText(st, 1, learnerName_);
    bindText(st, 2, nowUtc());
    const bool ok = stepInsert(st);
    sqlite3_finalize(st);
    return ok;
  });
}

bool SqliteHistoryStore::prepareStatements() {
  auto prepare = [&](const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
  };
  bool ok = prepare(
      "SELECT wpm, accuracy FROM runs WHERE section = ?1 AND part = ?2 AND run_seconds = ?3"
      " ORDER BY wpm DESC, accuracy DESC LIMIT 1",
      &best_);
  if (readOnly_) return ok;
  return ok &&
         prepare(
             "INSERT INTO runs(started, section, part, run_seconds, answered, right, wpm,"
             " accuracy) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
             &insertRun_) &&
         prepare(
             "INSERT INTO mistakes(run_id, expected, typed, count, expected_cell)"
             " VALUES(?, ?, ?, ?, ?)",
             &insertMistake_) &&
         prepare("INSERT INTO spelling_tests(started, kind, right, out_of) VALUES(?, ?, ?, ?)",
                 &insertSpelling_) &&
         prepare("INSERT INTO spelling_missed(test_id, word, answer) VALUES(?, ?, ?)",
                 &insertMissed_);
}

bool SqliteHistoryStore::inTransaction(const std::function<bool()>& body) {
  // IMMEDIATE takes the write lock at once, so two tutors queue behind the busy timeout
  // instead of failing half way.
  bool ok = exec(db_, "BEGIN IMMEDIATE") && body() && exec(db_, "COMMIT");
  if (ok) return true;
  // What went wrong, before the rollback's own result replaces it.
  lastError_ = sqlite3_extended_errcode(db_);
  lastMessage_ = sqlite3_errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  return false;
}

bool SqliteHistoryStore::write(const std::function<bool()>& body) {
  if (!ensureOpen() || readOnly_) return false;
  if (!inTransaction(body)) {
    failed(lastMessage_);
    // A file found damaged while writing is set aside at the next attempt.
    if (isDamage(lastError_)) close();
    return false;
  }
  failing_ = false;
  return true;
}

bool SqliteHistoryStore::keepRun(const RunRecord& run) {
  return write([&] {
    sqlite3_stmt* st = insertRun_;
    bindText(st, 1, run.started);
    int i = 2;
    for (int v :
         {run.section, run.part, run.runSeconds, run.answered, run.right, run.wpm, run.accuracy})
      sqlite3_bind_int(st, i++, v);
    if (!stepInsert(st)) return false;
    const int64_t id = sqlite3_last_insert_rowid(db_);
    return std::ranges::all_of(run.mistakes, [&](const Mistake& m) {
      sqlite3_bind_int64(insertMistake_, 1, id);
      bindText(insertMistake_, 2, m.expected);
      bindText(insertMistake_, 3, m.typed);
      sqlite3_bind_int(insertMistake_, 4, m.count);
      sqlite3_bind_int(insertMistake_, 5, m.expectedCell);
      return stepInsert(insertMistake_);
    });
  });
}

bool SqliteHistoryStore::keepSpellingTest(const SpellingRecord& test) {
  return write([&] {
    bindText(insertSpelling_, 1, test.started);
    sqlite3_bind_int(insertSpelling_, 2, test.kind);
    sqlite3_bind_int(insertSpelling_, 3, test.right);
    sqlite3_bind_int(insertSpelling_, 4, test.outOf);
    if (!stepInsert(insertSpelling_)) return false;
    const int64_t id = sqlite3_last_insert_rowid(db_);
    return std::ranges::all_of(test.missed, [&](const MissedWord& w) {
      sqlite3_bind_int64(insertMissed_, 1, id);
      bindText(insertMissed_, 2, w.word);
      bindText(insertMissed_, 3, w.answer);
      return stepInsert(insertMissed_);
    });
  });
}

std::optional<BestRun> SqliteHistoryStore::bestRun(int section, int part, int runSeconds) {
  if (!ensureOpen()) return std::nullopt;
  sqlite3_bind_int(best_, 1, section);
  sqlite3_bind_int(best_, 2, part);
  sqlite3_bind_int(best_, 3, runSeconds);
  std::optional<BestRun> best;
  if (sqlite3_step(best_) == SQLITE_ROW)
    best = BestRun{sqlite3_column_int(best_, 0), sqlite3_column_int(best_, 1)};
  sqlite3_reset(best_);
  return best;
}

std::optional<LearnerHistory> readHistoryFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<LearnerHistory> {
    if (error) *error = why;
    return std::nullopt;
  };
  // SQLite would make an empty database of a missing name; a plain open tells what is wrong.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  char head[16] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n < 0) return fail(std::strerror(errno));
  if (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0) return fail("not a Tavrin history");

  sqlite3* db = nullptr;
  int rc = SQLITE_ERROR;
  // With no journal beside it no tutor has the file open: read it as it is, leaving nothing
  // behind in a teacher's folder of collected files. A journal means a tutor may be writing:
  // read alongside it. A read-only drive that refuses the shared journal index is read as it is.
  std::error_code ec;
  const bool live = fs::exists(path + "-wal", ec);
  for (bool immutable : {!live, true}) {
    sqlite3_close(db);
    db = nullptr;
    rc = sqlite3_open_v2(readOnlyUri(path, immutable).c_str(), &db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK && queryInt(db, "PRAGMA user_version", &rc)) break;
  }
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  if (rc != SQLITE_OK)
    return fail(isDamage(rc) ? "damaged or not a Tavrin history"
                             : (db ? sqlite3_errmsg(db) : "cannot open"));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  auto appId = queryInt(db, "PRAGMA application_id", &rc);
  auto version = queryInt(db, "PRAGMA user_version", &rc);
  if (!appId || !version || *appId != kHistoryApplicationId || *version < 1)
    return fail("not a Tavrin history");

  LearnerHistory h;
  h.source = path;
  h.learner = queryText(db, "SELECT name FROM learner WHERE id = 1").value_or("");
  if (!exec(db, "BEGIN")) return fail(sqlite3_errmsg(db));

  auto forEachRow = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    int r;
    while ((r = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return r == SQLITE_DONE;
  };
  // Runs in the order they were kept (their ids), which is time order but for a clock set
  // back; put in time order below. Mistakes find their run by id in that order.
  std::vector<int64_t> runIds;
  bool ok = forEachRow(
      "SELECT id, started, section, part, run_seconds, answered, right, wpm, accuracy FROM runs"
      " ORDER BY id",
      [&](sqlite3_stmt* st) {
        RunRecord r;
        r.started = columnText(st, 1);
        r.section = columnFigure(st, 2, 99);
        r.part = columnFigure(st, 3, 99);
        r.runSeconds = columnFigure(st, 4);
        r.answered = columnFigure(st, 5);
        r.right = columnFigure(st, 6);
        r.wpm = columnFigure(st, 7);
        r.accuracy = columnFigure(st, 8, 100);
        runIds.push_back(sqlite3_column_int64(st, 0));
        h.runs.push_back(std::move(r));
      });
  const char* mistakesSql =
      *version >= 2 ? "SELECT run_id, expected, typed, count, expected_cell FROM mistakes"
                    : "SELECT run_id, expected, typed, count, 0 FROM mistakes";
  ok = ok && forEachRow(mistakesSql, [&](sqlite3_stmt* st) {
         const int64_t id = sqlite3_column_int64(st, 0);
         auto it = std::lower_bound(runIds.begin(), runIds.end(), id);
         if (it == runIds.end() || *it != id) return;
         h.runs[size_t(it - runIds.begin())].mistakes.push_back(
             Mistake{columnText(st, 1), columnText(st, 2), columnFigure(st, 3, 10000),
                     columnFigure(st, 4, 63)});
       });
  auto earlier = [](const auto& a, const auto& b) { return a.started < b.started; };
  if (!std::is_sorted(h.runs.begin(), h.runs.end(), earlier))
    std::stable_sort(h.runs.begin(), h.runs.end(), earlier);
  if (*version >= 2) {
    std::map<int64_t, size_t> testIndex;
    ok = ok && forEachRow(
                   "SELECT id, started, kind, right, out_of FROM spelling_tests"
                   " ORDER BY started, id",
                   [&](sqlite3_stmt* st) {
                     SpellingRecord t;
                     t.started = columnText(st, 1);
                     t.kind = columnFigure(st, 2, 99);
                     t.right = columnFigure(st, 3, 1000);
                     t.outOf = columnFigure(st, 4, 1000);
                     testIndex.emplace(sqlite3_column_int64(st, 0), h.spellingTests.size());
                     h.spellingTests.push_back(std::move(t));
                   });
    ok = ok && forEachRow("SELECT test_id, word, answer FROM spelling_missed ORDER BY rowid",
                          [&](sqlite3_stmt* st) {
                            auto it = testIndex.find(sqlite3_column_int64(st, 0));
                            if (it == testIndex.end()) return;
                            h.spellingTests[it->second].missed.push_back(
                                MissedWord{columnText(st, 1), columnText(st, 2)});
                          });
  }
  const int code = sqlite3_extended_errcode(db);
  exec(db, "COMMIT");
  if (!ok) return fail(isDamage(code) ? "damaged" : sqlite3_errmsg(db));
  return h;
}

}  // namespace tavrin
