#pragma once
// The learner's history in one SQLite file: versioned schema with forward migrations, a WAL
// journal synced at every commit, one transaction per result, and a busy timeout so that a
// second tutor on the same file waits instead of failing. A damaged or foreign file is renamed
// aside (never deleted) and a new history begun; a file written by a newer version is only
// read, never rewritten.
#include <functional>
#include <optional>
#include <string>

#include "platform/history_storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin {

// The schema version this build writes (PRAGMA user_version).
inline constexpr int kHistorySchemaVersion = 2;
// PRAGMA application_id of a Tavrin history ("Tavr").
inline constexpr int kHistoryApplicationId = 0x54617672;

// Receives the one-line notices for stderr (a file set aside, a write that failed).
using HistoryNotice = std::function<void(const std::string& line)>;

class SqliteHistoryStore : public HistoryStorage {
 public:
  // Nothing is opened until the first result or question. `learnerName` is stored once, when
  // the file is made. Notices go to stderr unless `notice` is given.
  SqliteHistoryStore(std::string path, std::string learnerName, HistoryNotice notice = {});
  ~SqliteHistoryStore() override;
  SqliteHistoryStore(const SqliteHistoryStore&) = delete;
  SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

  bool keepRun(const RunRecord& run) override;
  bool keepSpellingTest(const SpellingRecord& test) override;
  std::optional<BestRun> bestRun(int section, int part, int runSeconds) override;

  const std::string& path() const { return path_; }
  // After the first use: true when the file is only read (written by a newer version).
  bool readOnly() const { return readOnly_; }

 private:
  enum class OpenResult { kOpen, kSetAside, kFailed };
  bool ensureOpen();
  OpenResult openFile();
  void close();
  bool migrate();
  bool prepareStatements();
  void setAside(const std::string& why);
  // One transaction around `body`; false (rolled back, with lastError_ and lastMessage_ set)
  // when anything in it failed.
  bool inTransaction(const std::function<bool()>& body);
  // Keeps one result: `body` in a transaction of its own; a failure is noticed once.
  bool write(const std::function<bool()>& body);
  void failed(const std::string& what);
  void say(const std::string& line);

  std::string path_;
  std::string learnerName_;
  HistoryNotice notice_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  bool failing_ = false;  // a notice was given and nothing has been written since
  int lastError_ = 0;
  std::string lastMessage_;
  sqlite3_stmt* insertRun_ = nullptr;
  sqlite3_stmt* insertMistake_ = nullptr;
  sqlite3_stmt* insertSpelling_ = nullptr;
  sqlite3_stmt* insertMissed_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
};

// Reads a whole history file without changing it. Nothing, with `error` set to a short reason,
// when the file is missing, unreadable, damaged or not a Tavrin history.
std::optional<LearnerHistory> readHistoryFile(const std::string& path, std::string* error);

}  // namespace tavrin
