#include "platform/sqlite/sqlite_history.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_systems.h"

#include "platform/posix/link_chain.h"

namespace tavrin {
namespace fs = std::filesystem;
namespace {

// The teachers' commands read a history a tutor may be writing: they wait this long for it.
constexpr int kReaderBusyTimeoutMs = 5000;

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
    // 2 -> 3: every key a run asked for (how often, how often missed, how quickly answered;
    // runs kept before have none and keys_counted 0), the teacher's list a result came from,
    // and the teacher's target of each section.
    "ALTER TABLE runs ADD COLUMN list TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE runs ADD COLUMN keys_counted INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE spelling_tests ADD COLUMN list TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE run_keys(run_id INTEGER NOT NULL REFERENCES runs(id), expected TEXT NOT NULL,"
    " expected_cell INTEGER NOT NULL, asked INTEGER NOT NULL, missed INTEGER NOT NULL,"
    " median_ms INTEGER NOT NULL);"
    "CREATE INDEX run_keys_run ON run_keys(run_id);"
    "CREATE TABLE targets(section INTEGER PRIMARY KEY, wpm INTEGER NOT NULL,"
    " accuracy INTEGER NOT NULL, set_at TEXT NOT NULL, reached_at TEXT);",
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

std::string folderOf(const std::string& file) {
  std::string folder = fs::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

// "No such file or directory" as "no such file or directory", to sit inside a sentence.
std::string lowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// The fault behind SQLite's result `code` (with the system's errno of the failing call, when
// there was one) for the file `file`, in plain words.
std::string plainReason(int code, int sysErrno, const std::string& file) {
  const int primary = code & 0xff;
  const std::string folder = folderOf(file);
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return "another program is writing to it just now";
  if (primary == SQLITE_FULL || sysErrno == ENOSPC) return "the disk is full";
  if (sysErrno == EDQUOT) return "the disk quota is used up";
  if (sysErrno == EROFS || code == SQLITE_READONLY_ROLLBACK) return "its drive is read-only";
  if (isDamage(code)) return "it is damaged";
  if (code == SQLITE_READONLY_DIRECTORY ||
      ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) &&
       ::access(folder.c_str(), W_OK) != 0))
    return "its folder " + folder + " cannot be written";
  if (primary == SQLITE_READONLY ||
      (primary == SQLITE_CANTOPEN && ::access(file.c_str(), F_OK) == 0 &&
       ::access(file.c_str(), R_OK | W_OK) != 0))
    return "the file may not be written";
  if (primary == SQLITE_NOMEM) return "there is not enough memory";
  if (primary == SQLITE_IOERR)
    return "the drive failed to read or write it" +
           (sysErrno ? " (" + lowerFirst(std::strerror(sysErrno)) + ")" : std::string());
  if (primary == SQLITE_CANTOPEN)
    return "it cannot be opened" +
           (sysErrno ? " (" + lowerFirst(std::strerror(sysErrno)) + ")" : std::string());
  return lowerFirst(sqlite3_errstr(primary));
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
  if (code) *code = rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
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
  if (code) *code = rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
  return value;
}

bool exec(sqlite3* db, const char* sql, int* code = nullptr) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code) *code = rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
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

std::string lostResultsLine(const std::string& path, size_t lost) {
  return "tavrin: " + std::to_string(lost) + (lost == 1 ? " result" : " results") +
         " of this session could not be kept in the history " + path + " and " +
         (lost == 1 ? "is" : "are") + " lost";
}

SqliteHistoryStore::SqliteHistoryStore(std::string path, std::string learnerName,
                                       HistoryNotice notice, HistoryStoreOptions options)
    : path_(std::move(path)),
      learnerName_(std::move(learnerName)),
      notice_(std::move(notice)),
      options_(options) {}

SqliteHistoryStore::~SqliteHistoryStore() {
  close();
}

void SqliteHistoryStore::say(const std::string& line) {
  if (notice_)
    notice_(line);
  else
    std::cerr << line << '\n';
}

void SqliteHistoryStore::failed(const std::string& reason) {
  problem_ = reason;
  if (failing_) return;
  failing_ = true;
  say("tavrin: cannot keep results in the history " + path_ + ": " + reason +
      "; they wait and are tried again after each run");
}

std::string SqliteHistoryStore::reasonFor(int code) const {
  return plainReason(code, lastErrno_, file_.empty() ? path_ : file_);
}

// Another program holds the lock: wait a little, in short steps, up to the store's limit.
int SqliteHistoryStore::onBusy(void* store, int tries) {
  auto* self = static_cast<SqliteHistoryStore*>(store);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) self->busySince_ = now;
  if (now - self->busySince_ >= std::chrono::milliseconds(self->options_.lockWaitMs)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

void SqliteHistoryStore::close() {
  for (sqlite3_stmt** st : {&insertRun_, &insertMistake_, &insertKey_, &markReached_,
                            &insertSpelling_, &insertMissed_, &best_, &target_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteHistoryStore::setAside(const std::string& why) {
  close();
  if (!options_.setAsideDamaged) {
    failed("it " + why);
    return false;
  }
  std::string aside = file_ + ".damaged-" + today();
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = file_ + ".damaged-" + today() + "-" + std::to_string(n);
  // The journal belongs to the damaged file: it goes with it, so it is never played into the
  // new one. The file itself goes last: while it stays, nothing is begun in its place.
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    if (!fs::exists(file_ + suffix, ec)) continue;
    fs::rename(file_ + suffix, aside + suffix, ec);
    if (ec && *suffix == '\0') {
      failed(why + ", and it cannot be renamed aside (" + lowerFirst(ec.message()) + ")");
      return false;
    }
  }
  say("tavrin: the history " + path_ + " " + why + "; it was kept as " + aside +
      " and a new history begun");
  return true;
}

bool SqliteHistoryStore::ensureOpen() {
  if (db_) return true;
  if (path_.empty()) {
    failed("there is no home folder to keep it in");
    return false;
  }
  // A file set aside is followed by one more try, which begins a new history.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const OpenResult r = openFile();
    if (r == OpenResult::kOpen) return true;
    if (r == OpenResult::kFailed) return false;
  }
  return false;
}

// Finds the file, opens and recognises it and brings the schema up to date.
SqliteHistoryStore::OpenResult SqliteHistoryStore::openFile() {
  readOnly_ = false;
  lastErrno_ = 0;
  const LinkChainEnd end = followLinks(path_);
  if (!end.problem.empty()) {
    failed(end.problem);
    return OpenResult::kFailed;
  }
  file_ = end.path;
  if (const std::string what = notAPlainFile(file_); !what.empty()) {
    failed(file_ == path_ ? "it is " + what + ", not a file"
                          : "it leads to " + file_ + ", which is " + what + ", not a file");
    return OpenResult::kFailed;
  }
  std::error_code ec;
  const bool exists = fs::exists(file_, ec);
  if (!exists && !options_.mayCreate) {
    failed(file_ == path_ ? "there is no history there"
                          : "it leads to " + file_ + ", which is missing");
    return OpenResult::kFailed;
  }
  if (!exists) {
    const fs::path folder = fs::path(file_).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      fs::create_directories(folder, ec);
      if (ec) {
        failed("its folder " + folder.string() + " cannot be made (" + lowerFirst(ec.message()) +
               ")");
        return OpenResult::kFailed;
      }
    }
  }
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (options_.mayCreate ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  auto fail = [&](int code) {
    if (db_) lastErrno_ = sqlite3_system_errno(db_);
    failed(reasonFor(code));
    close();
    return OpenResult::kFailed;
  };
  if (rc != SQLITE_OK) return fail(db_ ? sqlite3_extended_errcode(db_) : rc);
  sqlite3_busy_handler(db_, &SqliteHistoryStore::onBusy, this);
  sqlite3_extended_result_codes(db_, 1);

  int code = SQLITE_OK;
  auto appId = queryInt(db_, "PRAGMA application_id", &code);
  auto version = appId ? queryInt(db_, "PRAGMA user_version", &code) : std::nullopt;
  if (!appId || !version) {
    if (isDamage(code))
      return setAside("is damaged or not a history") ? OpenResult::kSetAside : OpenResult::kFailed;
    return fail(code);
  }
  auto tables = queryInt(db_, "SELECT count(*) FROM sqlite_schema", &code);
  if (!tables) return fail(code);
  const bool empty = *tables == 0;
  if (empty && *appId == 0 && !options_.mayCreate) {
    // An empty file where a history was named: nothing is begun in it.
    failed("it is empty, not a Tavrin history");
    close();
    return OpenResult::kFailed;
  }
  if (*appId != kHistoryApplicationId && !(*appId == 0 && empty)) {
    // A database of another program: not ours to change.
    return setAside("is not a Tavrin history") ? OpenResult::kSetAside : OpenResult::kFailed;
  }
  if (*version > kHistorySchemaVersion) {
    // Written by a newer version: read it, never rewrite it.
    readOnly_ = true;
    failing_ = true;
    problem_ = "it was written by a newer version of Tavrin";
    if (!newerNoticed_)
      say("tavrin: the history " + path_ +
          " was written by a newer version of Tavrin; it is only read, and this session's "
          "results are not kept");
    newerNoticed_ = true;
    prepareStatements();
    return OpenResult::kOpen;
  }
  auto check = queryText(db_, "PRAGMA quick_check", &code);
  if (!check || *check != "ok") {
    if (!check && !isDamage(code)) return fail(code);
    return setAside("is damaged") ? OpenResult::kSetAside : OpenResult::kFailed;
  }
  // WAL: a commit is one append and one sync; readers never wait for the writer. FULL: that
  // sync happens at every commit, so a result survives a power cut once it is kept.
  // On a network file system (a school's network home folders) WAL cannot work: its shared
  // memory is one machine's. There the rollback journal keeps each result as safely.
  auto mode = queryText(
      db_, onNetworkFileSystem(path_) ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL",
      &code);
  if (!mode) return fail(code);
  exec(db_, "PRAGMA synchronous=FULL");
  // Copying the journal back into the file costs syncs of its own: leave it to the end of the
  // session (the last connection closing) rather than to whichever result fills 4 MB of
  // journal, so keeping a result is always the one sync. A session writes far less than this.
  exec(db_, "PRAGMA wal_autocheckpoint=10000");
  if (!migrate()) return fail(lastError_);
  if (!prepareStatements()) return fail(sqlite3_extended_errcode(db_));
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
  // A newer version's file may have changed these: then no best and no target are known.
  const bool read =
      prepare(
          "SELECT wpm, accuracy FROM runs WHERE section = ?1 AND part = ?2 AND run_seconds = ?3"
          " ORDER BY wpm DESC, accuracy DESC LIMIT 1",
          &best_) &&
      prepare(
          "SELECT wpm, accuracy, set_at, coalesce(reached_at, '') FROM targets WHERE section = ?",
          &target_);
  if (readOnly_) return read;
  return read &&
         prepare(
             "INSERT INTO runs(started, section, part, run_seconds, answered, right, wpm,"
             " accuracy, list, keys_counted) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             &insertRun_) &&
         prepare(
             "INSERT INTO mistakes(run_id, expected, typed, count, expected_cell)"
             " VALUES(?, ?, ?, ?, ?)",
             &insertMistake_) &&
         prepare(
             "INSERT INTO run_keys(run_id, expected, expected_cell, asked, missed, median_ms)"
             " VALUES(?, ?, ?, ?, ?, ?)",
             &insertKey_) &&
         prepare(
             "UPDATE targets SET reached_at = ?1 WHERE section = ?2 AND reached_at IS NULL"
             " AND ?3 >= wpm AND ?4 >= accuracy",
             &markReached_) &&
         prepare(
             "INSERT INTO spelling_tests(started, kind, right, out_of, list) VALUES(?, ?, ?, ?, ?)",
             &insertSpelling_) &&
         prepare("INSERT INTO spelling_missed(test_id, word, answer) VALUES(?, ?, ?)",
                 &insertMissed_);
}

bool SqliteHistoryStore::inTransaction(const std::function<bool()>& body) {
  // IMMEDIATE takes the write lock at once, so two tutors queue behind the busy handler
  // instead of failing half way.
  bool ok = exec(db_, "BEGIN IMMEDIATE") && body() && exec(db_, "COMMIT");
  if (ok) return true;
  // What went wrong, before the rollback's own result replaces it.
  lastError_ = sqlite3_extended_errcode(db_);
  lastErrno_ = sqlite3_system_errno(db_);
  if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  return false;
}

bool SqliteHistoryStore::write(const std::function<bool()>& body) {
  if (!ensureOpen()) return false;
  if (readOnly_) return false;
  if (!inTransaction(body)) {
    failed(reasonFor(lastError_));
    // A file found damaged while writing is set aside at the next attempt.
    if (isDamage(lastError_)) close();
    return false;
  }
  failing_ = false;
  problem_.clear();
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
    bindText(st, 9, run.list);
    sqlite3_bind_int(st, 10, run.keysCounted ? 1 : 0);
    if (!stepInsert(st)) return false;
    const int64_t id = sqlite3_last_insert_rowid(db_);
    const bool mistakes = std::ranges::all_of(run.mistakes, [&](const Mistake& m) {
      sqlite3_bind_int64(insertMistake_, 1, id);
      bindText(insertMistake_, 2, m.expected);
      bindText(insertMistake_, 3, m.typed);
      sqlite3_bind_int(insertMistake_, 4, m.count);
      sqlite3_bind_int(insertMistake_, 5, m.expectedCell);
      return stepInsert(insertMistake_);
    });
    const bool keys = mistakes && std::ranges::all_of(run.keys, [&](const KeyTally& k) {
                        sqlite3_bind_int64(insertKey_, 1, id);
                        bindText(insertKey_, 2, k.expected);
                        sqlite3_bind_int(insertKey_, 3, k.expectedCell);
                        sqlite3_bind_int(insertKey_, 4, k.asked);
                        sqlite3_bind_int(insertKey_, 5, k.missed);
                        sqlite3_bind_int(insertKey_, 6, k.medianMs);
                        return stepInsert(insertKey_);
                      });
    if (!keys) return false;
    bindText(markReached_, 1, run.started);
    sqlite3_bind_int(markReached_, 2, run.section);
    sqlite3_bind_int(markReached_, 3, run.wpm);
    sqlite3_bind_int(markReached_, 4, run.accuracy);
    return stepInsert(markReached_);
  });
}

bool SqliteHistoryStore::keepSpellingTest(const SpellingRecord& test) {
  return write([&] {
    bindText(insertSpelling_, 1, test.started);
    sqlite3_bind_int(insertSpelling_, 2, test.kind);
    sqlite3_bind_int(insertSpelling_, 3, test.right);
    sqlite3_bind_int(insertSpelling_, 4, test.outOf);
    bindText(insertSpelling_, 5, test.list);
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

bool SqliteHistoryStore::setTarget(int section, const std::optional<Target>& target) {
  if (!ensureOpen()) return false;
  if (readOnly_) return false;
  return write([&] {
    sqlite3_stmt* st = nullptr;
    const char* sql = target ? "INSERT OR REPLACE INTO targets(section, wpm, accuracy, set_at,"
                               " reached_at) VALUES(?, ?, ?, ?, NULL)"
                             : "DELETE FROM targets WHERE section = ?";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int(st, 1, section);
    if (target) {
      sqlite3_bind_int(st, 2, target->wpm);
      sqlite3_bind_int(st, 3, target->accuracy);
      bindText(st, 4, target->setAt);
    }
    const bool ok = stepInsert(st);
    sqlite3_finalize(st);
    return ok;
  });
}

std::optional<BestRun> SqliteHistoryStore::bestRun(int section, int part, int runSeconds) {
  if (!ensureOpen() || !best_) return std::nullopt;
  sqlite3_bind_int(best_, 1, section);
  sqlite3_bind_int(best_, 2, part);
  sqlite3_bind_int(best_, 3, runSeconds);
  std::optional<BestRun> best;
  if (sqlite3_step(best_) == SQLITE_ROW)
    best = BestRun{sqlite3_column_int(best_, 0), sqlite3_column_int(best_, 1)};
  sqlite3_reset(best_);
  return best;
}

std::optional<Target> SqliteHistoryStore::target(int section) {
  if (!ensureOpen() || !target_) return std::nullopt;
  sqlite3_bind_int(target_, 1, section);
  std::optional<Target> found;
  if (sqlite3_step(target_) == SQLITE_ROW)
    found = Target{sqlite3_column_int(target_, 0), sqlite3_column_int(target_, 1),
                   columnText(target_, 2), columnText(target_, 3)};
  sqlite3_reset(target_);
  return found;
}

namespace {

// A history opened for reading, and the private copy it may have been read through.
struct Reading {
  sqlite3* db = nullptr;
  std::string privateFolder;
  Reading() = default;
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading() {
    sqlite3_close(db);
    std::error_code ec;
    if (!privateFolder.empty()) fs::remove_all(privateFolder, ec);
  }
  // Opens `file` read-only; true when its schema can be read. `code` gets SQLite's result.
  bool open(const std::string& file, bool immutable, int* code) {
    sqlite3_close(db);
    db = nullptr;
    *code = sqlite3_open_v2(readOnlyUri(file, immutable).c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (*code != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db, 1);
    return queryInt(db, "SELECT count(*) FROM sqlite_schema", code).has_value();
  }
};

// A file and its journal copied into a private folder, where SQLite may make the journal's
// index it needs: a history copied into a read-only folder with its -wal but not its -shm.
bool readThroughCopy(const std::string& file, Reading& reading, int* code, std::string* why) {
  std::string folder = (fs::temp_directory_path() / "tavrin-read-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    *why = lowerFirst(std::strerror(errno));
    return false;
  }
  reading.privateFolder = folder;
  const std::string copy = folder + "/history.sqlite3";
  std::error_code ec;
  for (const char* suffix : {"", "-wal"}) {
    fs::copy_file(file + suffix, copy + suffix, ec);
    if (ec) {
      *why = lowerFirst(ec.message());
      return false;
    }
  }
  if (reading.open(copy, false, code)) return true;
  *why = lowerFirst(sqlite3_errstr(*code & 0xff));
  return false;
}

}  // namespace

std::optional<LearnerHistory> readHistoryFile(const std::string& path, std::string* error,
                                              std::vector<std::string>* warnings) {
  auto fail = [&](const std::string& why) -> std::optional<LearnerHistory> {
    if (error) *error = why;
    return std::nullopt;
  };
  const LinkChainEnd end = followLinks(path);
  if (!end.problem.empty()) return fail(end.problem);
  const std::string& file = end.path;
  if (const std::string what = notAPlainFile(file); !what.empty())
    return fail("it is " + what + ", not a history");
  // SQLite would make an empty database of a missing name; a plain open tells what is wrong.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  char head[16] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n < 0) return fail(std::strerror(errno));
  if (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0) return fail("not a Tavrin history");

  // With no journal beside it no tutor has the file open: read it as it is, leaving nothing
  // behind in a teacher's folder of collected files. A journal means a tutor may be writing, or
  // the file was copied with its last results still in the journal: read alongside it, through
  // a private copy where its folder refuses the journal's index.
  Reading reading;
  int rc = SQLITE_OK;
  std::error_code ec;
  const bool journal = fs::exists(file + "-wal", ec);
  bool opened = reading.open(file, !journal, &rc);
  if (!opened && journal && !isDamage(rc)) {
    std::string why;
    opened = readThroughCopy(file, reading, &rc, &why);
    if (!opened) {
      if (warnings)
        warnings->push_back("the journal " + file + "-wal beside the history " + path +
                            " could not be read (" + why +
                            "); the latest results it holds are left out");
      opened = reading.open(file, true, &rc);
    }
  }
  if (!opened)
    return fail(isDamage(rc)
                    ? "damaged or not a Tavrin history"
                    : plainReason(rc, reading.db ? sqlite3_system_errno(reading.db) : 0, file));
  sqlite3* db = reading.db;
  sqlite3_busy_timeout(db, kReaderBusyTimeoutMs);
  auto appId = queryInt(db, "PRAGMA application_id", &rc);
  auto version = queryInt(db, "PRAGMA user_version", &rc);
  if (!appId || !version || *appId != kHistoryApplicationId || *version < 1)
    return fail("not a Tavrin history");

  LearnerHistory h;
  h.source = path;
  h.learner = queryText(db, "SELECT name FROM learner WHERE id = 1").value_or("");
  if (!exec(db, "BEGIN", &rc)) return fail(plainReason(rc, sqlite3_system_errno(db), file));

  int failure = SQLITE_OK;
  auto forEachRow = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    if (failure != SQLITE_OK) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      failure = sqlite3_extended_errcode(db);
      return false;
    }
    int r;
    while ((r = sqlite3_step(st)) == SQLITE_ROW) row(st);
    if (r != SQLITE_DONE) failure = sqlite3_extended_errcode(db);
    sqlite3_finalize(st);
    return r == SQLITE_DONE;
  };
  const bool third = *version >= 3;
  // Runs in the order they were kept (their ids), which is time order but for a clock set
  // back; put in time order below. Mistakes and keys find their run by id in that order.
  std::vector<int64_t> runIds;
  forEachRow(third ? "SELECT id, started, section, part, run_seconds, answered, right, wpm,"
                     " accuracy, list, keys_counted FROM runs ORDER BY id"
                   : "SELECT id, started, section, part, run_seconds, answered, right, wpm,"
                     " accuracy, '', 0 FROM runs ORDER BY id",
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
               r.list = columnText(st, 9);
               r.keysCounted = sqlite3_column_int(st, 10) != 0;
               runIds.push_back(sqlite3_column_int64(st, 0));
               h.runs.push_back(std::move(r));
             });
  auto runOf = [&](sqlite3_stmt* st) -> RunRecord* {
    const int64_t id = sqlite3_column_int64(st, 0);
    auto it = std::lower_bound(runIds.begin(), runIds.end(), id);
    return it == runIds.end() || *it != id ? nullptr : &h.runs[size_t(it - runIds.begin())];
  };
  forEachRow(
      *version >= 2 ? "SELECT run_id, expected, typed, count, expected_cell FROM mistakes"
                    : "SELECT run_id, expected, typed, count, 0 FROM mistakes",
      [&](sqlite3_stmt* st) {
        if (RunRecord* r = runOf(st))
          r->mistakes.push_back(Mistake{columnText(st, 1), columnText(st, 2),
                                        columnFigure(st, 3, 10000), columnFigure(st, 4, 63)});
      });
  if (third) {
    forEachRow(
        "SELECT run_id, expected, expected_cell, asked, missed, median_ms FROM run_keys"
        " ORDER BY rowid",
        [&](sqlite3_stmt* st) {
          if (RunRecord* r = runOf(st))
            r->keys.push_back(KeyTally{columnText(st, 1), columnFigure(st, 2, 63),
                                       columnFigure(st, 3, 100000), columnFigure(st, 4, 100000),
                                       columnFigure(st, 5, 600000)});
        });
    forEachRow("SELECT section, wpm, accuracy, set_at, coalesce(reached_at, '') FROM targets",
               [&](sqlite3_stmt* st) {
                 h.targets[columnFigure(st, 0, 99)] =
                     Target{columnFigure(st, 1, 1000), columnFigure(st, 2, 100), columnText(st, 3),
                            columnText(st, 4)};
               });
  }
  auto earlier = [](const auto& a, const auto& b) { return a.started < b.started; };
  if (!std::is_sorted(h.runs.begin(), h.runs.end(), earlier))
    std::stable_sort(h.runs.begin(), h.runs.end(), earlier);
  if (*version >= 2) {
    std::map<int64_t, size_t> testIndex;
    forEachRow(third ? "SELECT id, started, kind, right, out_of, list FROM spelling_tests"
                       " ORDER BY started, id"
                     : "SELECT id, started, kind, right, out_of, '' FROM spelling_tests"
                       " ORDER BY started, id",
               [&](sqlite3_stmt* st) {
                 SpellingRecord t;
                 t.started = columnText(st, 1);
                 t.kind = columnFigure(st, 2, 99);
                 t.right = columnFigure(st, 3, 1000);
                 t.outOf = columnFigure(st, 4, 1000);
                 t.list = columnText(st, 5);
                 testIndex.emplace(sqlite3_column_int64(st, 0), h.spellingTests.size());
                 h.spellingTests.push_back(std::move(t));
               });
    forEachRow("SELECT test_id, word, answer FROM spelling_missed ORDER BY rowid",
               [&](sqlite3_stmt* st) {
                 auto it = testIndex.find(sqlite3_column_int64(st, 0));
                 if (it == testIndex.end()) return;
                 h.spellingTests[it->second].missed.push_back(
                     MissedWord{columnText(st, 1), columnText(st, 2)});
               });
  }
  const int systemErrno = sqlite3_system_errno(db);
  exec(db, "COMMIT");
  if (failure == SQLITE_OK) return h;
  if (*version > kHistorySchemaVersion)
    return fail("it was written by a newer version of Tavrin, which this version cannot read");
  return fail(isDamage(failure) ? "damaged" : plainReason(failure, systemErrno, file));
}

}  // namespace tavrin
