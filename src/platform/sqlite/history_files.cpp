#include "platform/sqlite/history_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tavrin {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// The folder's own errors, as opposed to the copy's: the share or the drive has gone.
bool folderGoneError(int error) {
  return error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV ||
         error == ENXIO || error == EIO || error == ENOTCONN || error == EHOSTDOWN ||
         error == EHOSTUNREACH;
}

bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Bytes 18 and 19 of a database file's header: 1 for a rollback journal, 2 for WAL. A backup
// of a WAL history carries the 2 along; a reader of the copy would then look for WAL's shared
// memory beside it, on a share that cannot give it.
bool markForRollbackJournal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char header[20] = {};
  bool ok = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
            std::memcmp(header, "SQLite format 3", 16) == 0;
  if (ok && (header[18] != 1 || header[19] != 1)) {
    const unsigned char legacy[2] = {1, 1};
    ok = ::pwrite(fd, legacy, sizeof legacy, 18) == static_cast<ssize_t>(sizeof legacy);
  }
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  return ok;
}

}  // namespace

CopyOutcome copyHistoryInto(const std::string& source, const std::string& folder,
                            const std::string& fileName) {
  static std::atomic<unsigned> counter{0};
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) return {CopyResult::kNothingYet, {}};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return {CopyResult::kFolderGone, "the class folder " + folder + " is not there"};
  const std::string target = folder + "/" + fileName;
  const std::string temp = folder + "/." + fileName + ".part-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));

  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  auto finish = [&](CopyResult result, std::string why) {
    const int error = errno;
    if (to) sqlite3_close(to);
    if (from) sqlite3_close(from);
    if (result != CopyResult::kCopied) ::unlink(temp.c_str());
    if (result == CopyResult::kFailed && folderGoneError(error) &&
        (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
      result = CopyResult::kFolderGone;
    return CopyOutcome{result, std::move(why)};
  };
  if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return finish(CopyResult::kFailed, "cannot read " + source + ": " + sqlite3_errmsg(from));
  sqlite3_busy_timeout(from, kBusyTimeoutMs);
  if (sqlite3_open_v2(temp.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return finish(CopyResult::kFailed, "cannot write in " + folder + ": " + sqlite3_errmsg(to));
  // The copy is private until it is renamed: no journal beside it, and one sync at the end.
  sqlite3_exec(to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup)
    return finish(CopyResult::kFailed, std::string("cannot copy: ") + sqlite3_errmsg(to));
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    const std::string why = std::string("cannot copy into ") + folder + ": " + sqlite3_errstr(rc);
    if (rc == SQLITE_FULL) errno = ENOSPC;
    return finish(CopyResult::kFailed, why);
  }
  sqlite3_close(to);
  to = nullptr;
  if (!markForRollbackJournal(temp))
    return finish(CopyResult::kFailed,
                  "cannot finish the copy in " + folder + ": " + std::strerror(errno));
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return finish(CopyResult::kFailed,
                  "cannot put the copy in " + folder + ": " + std::strerror(errno));
  // The rename itself reaches the disk (or the server) with the folder.
  syncPath(folder, O_RDONLY | O_DIRECTORY);
  return finish(CopyResult::kCopied, {});
}

bool renameLearnerInHistory(const std::string& path, const std::string& name) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db, "UPDATE learner SET name = ?1", -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return ok;
}

}  // namespace tavrin
