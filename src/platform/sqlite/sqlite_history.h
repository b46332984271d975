#pragma once
// The learner's history in one SQLite file: versioned schema with forward migrations, a WAL
// journal synced at every commit, one transaction per result. Another program holding the
// file's write lock is waited for only a frame's time (the tutor's screen and keys wait while a
// result is written): the result then waits in memory and is tried again later. A damaged or
// foreign file is renamed aside (never deleted) and a new history begun; a file written by a
// newer version is only read, never rewritten. A history reached through symbolic links keeps
// its links: the file at the end of the chain is used.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/history_storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin {

// The schema version this build writes (PRAGMA user_version).
inline constexpr int kHistorySchemaVersion = 3;
// PRAGMA application_id of a Tavrin history ("Tavr").
inline constexpr int kHistoryApplicationId = 0x54617672;

// How long the tutor waits for another program's lock on the history: about a frame.
inline constexpr int kFrameLockWaitMs = 16;
// At the end of a session, the last try at results that wait may wait this long.
inline constexpr int kLastTryLockWaitMs = 500;

// Receives the one-line notices for stderr (a file set aside, a write that failed).
using HistoryNotice = std::function<void(const std::string& line)>;

struct HistoryStoreOptions {
  // How long a write or a read waits for another program's lock before it gives up.
  int lockWaitMs = kFrameLockWaitMs;
  // Begins a history where there is none.
  bool mayCreate = true;
  // Renames a damaged or foreign file aside and begins a new history; otherwise leaves it
  // alone and uses nothing.
  bool setAsideDamaged = true;
};

class SqliteHistoryStore : public HistoryStorage {
 public:
  // Nothing is opened until the first result or question. `learnerName` is stored once, when
  // the file is made. Notices go to stderr unless `notice` is given.
  SqliteHistoryStore(std::string path, std::string learnerName, HistoryNotice notice = {},
                     HistoryStoreOptions options = {});
  ~SqliteHistoryStore() override;
  SqliteHistoryStore(const SqliteHistoryStore&) = delete;
  SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

  bool keepRun(const RunRecord& run) override;
  bool keepSpellingTest(const SpellingRecord& test) override;
  std::optional<BestRun> bestRun(int section, int part, int runSeconds) override;
  std::optional<Target> target(int section) override;

  // A teacher sets a section's target (nothing: removes it). A run that meets it is the first
  // to reach it. False, with problem() saying why, when the history cannot be written.
  bool setTarget(int section, const std::optional<Target>& target);

  void setLockWaitMs(int ms) { options_.lockWaitMs = ms; }
  const std::string& path() const { return path_; }
  // After the first use: true when the file is only read (written by a newer version).
  bool readOnly() const { return readOnly_; }
  // What kept the history from being used last, in plain words; empty when nothing did.
  const std::string& problem() const { return problem_; }

 private:
  enum class OpenResult { kOpen, kSetAside, kFailed };
  bool ensureOpen();
  OpenResult openFile();
  void close();
  bool migrate();
  bool prepareStatements();
  bool setAside(const std::string& why);
  // One transaction around `body`; false (rolled back, with lastError_ set) when anything in
  // it failed.
  bool inTransaction(const std::function<bool()>& body);
  // Keeps one result: `body` in a transaction of its own; a failure is noticed once.
  bool write(const std::function<bool()>& body);
  // The fault behind SQLite's result `code`, in plain words.
  std::string reasonFor(int code) const;
  void failed(const std::string& reason);
  void say(const std::string& line);
  static int onBusy(void* store, int tries);

  std::string path_;  // as given, for messages
  std::string file_;  // the file at the end of its links
  std::string learnerName_;
  HistoryNotice notice_;
  HistoryStoreOptions options_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  bool newerNoticed_ = false;
  bool failing_ = false;  // a notice was given and nothing has been written since
  int lastError_ = 0;
  int lastErrno_ = 0;
  std::string problem_;
  std::chrono::steady_clock::time_point busySince_{};
  sqlite3_stmt* insertRun_ = nullptr;
  sqlite3_stmt* insertMistake_ = nullptr;
  sqlite3_stmt* insertKey_ = nullptr;
  sqlite3_stmt* markReached_ = nullptr;
  sqlite3_stmt* insertSpelling_ = nullptr;
  sqlite3_stmt* insertMissed_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
  sqlite3_stmt* target_ = nullptr;
};

// The line printed at the end of a session when `lost` results could not be kept in `path`.
std::string lostResultsLine(const std::string& path, size_t lost);

// Reads a whole history file without changing it. Nothing, with `error` set to a short reason,
// when the file is missing, unreadable, damaged or not a Tavrin history. `warnings` gets what
// was read only in part (a journal beside the file that could not be read).
std::optional<LearnerHistory> readHistoryFile(const std::string& path, std::string* error,
                                              std::vector<std::string>* warnings = nullptr);

}  // namespace tavrin
