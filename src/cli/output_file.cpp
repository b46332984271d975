#include "cli/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "history/csv_export.h"
#include "history/html_report.h"
#include "platform/posix/link_chain.h"

namespace tavrin {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// Enough of a file to find the report's generator tag or the CSV's header in.
constexpr std::streamsize kHeadBytes = std::streamsize{64} * 1024;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string lowerCased(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string lowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Both name one file (through links and hard links), or the same place when neither exists.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// The journal names SQLite keeps beside a database.
constexpr std::array<const char*, 3> kJournals = {"-wal", "-shm", "-journal"};

bool isHistoryOrItsJournal(const fs::path& out, const std::string& history) {
  if (history.empty()) return false;
  if (sameFile(out, history)) return true;
  return std::ranges::any_of(kJournals, [&](const char* j) { return sameFile(out, history + j); });
}

// A name a history goes by: never given to a report or a CSV, so that neither is ever taken
// for a history, nor a history's name for an output.
Refusal namedAsAHistory(const std::string& lowerCasedName) {
  for (const char* suffix : {".sqlite3", ".sqlite", ".db"})
    if (endsWith(lowerCasedName, suffix))
      return {std::string("it is named as a history is (") + suffix + ")", true};
  return {};
}

}  // namespace

Refusal refusalOf(const std::string& out, OutputKind kind, const OutputContext& context) {
  const LinkChainEnd end = followLinks(out);
  if (!end.problem.empty()) return {end.problem};
  const fs::path target = end.path;
  for (const std::string& input : context.inputs)
    if (isHistoryOrItsJournal(target, input))
      return {"it is one of the histories being read", true};
  if (isHistoryOrItsJournal(target, context.ownHistory))
    return {"it is the learner's own history", true};
  const std::string name = lowerCased(target.filename().string());
  for (const char* j : kJournals)
    if (endsWith(name, j)) {
      const std::string base = end.path.substr(0, end.path.size() - std::strlen(j));
      std::ifstream in(base, std::ios::binary);
      std::string head(kSqliteHeader.size(), '\0');
      if (in.read(head.data(), std::streamsize(head.size())) && head == kSqliteHeader)
        return {"it is the journal of the SQLite database " + base, true};
    }
  std::error_code ec;
  const Refusal namedAsHistory = namedAsAHistory(name);
  if (!fs::exists(target, ec)) return namedAsHistory;
  if (const std::string what = notAPlainFile(target.string()); !what.empty())
    return {"it is " + what};
  std::ifstream in(target, std::ios::binary);
  if (!in) {
    if (context.force) return {};
    return {"it exists and cannot be read to tell whether Tavrin wrote it; --force replaces it"};
  }
  std::string head(static_cast<size_t>(kHeadBytes), '\0');
  in.read(head.data(), kHeadBytes);
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.starts_with(kSqliteHeader))
    return {"it is an SQLite database, perhaps a learner's history", true};
  if (!namedAsHistory.reason.empty()) return namedAsHistory;
  if (head.empty()) return {};
  const bool ours = kind == OutputKind::kCsv
                        ? head.starts_with(report::kCsvHeaderStart)
                        : head.find(report::kReportGeneratorTag) != std::string::npos ||
                              // Reports made before the tag was added.
                              head.find("</h1><p>Made by Tavrin on ") != std::string::npos ||
                              head.find(" learners. Made by Tavrin on ") != std::string::npos;
  if (ours || context.force) return {};
  return {std::string("it exists and Tavrin did not write it (it is not a ") +
          (kind == OutputKind::kCsv ? "CSV" : "report") + " of Tavrin's); --force replaces it"};
}

namespace {

// The temporary file being written, for the signal handler; empty when there is none.
std::array<char, 4096> gWriting{};
constexpr std::array<int, 4> kEndSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaryAndEnd(int signal) {
  if (gWriting[0] != '\0') ::unlink(gWriting.data());
  // The handler was reset on entry: the signal now ends the command as it would have.
  ::raise(signal);
}

// Holds the temporary file's name for the handlers while it exists.
class TemporaryGuard {
 public:
  explicit TemporaryGuard(const std::string& temp) {
    if (temp.size() >= gWriting.size()) return;
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    std::memcpy(gWriting.data(), temp.c_str(), temp.size() + 1);
    for (size_t i = 0; i < kEndSignals.size(); ++i) {
      // A signal the command was started to ignore stays ignored.
      ::sigaction(kEndSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(kEndSignals[i], &action, nullptr);
    }
    armed_ = true;
  }
  ~TemporaryGuard() {
    if (!armed_) return;
    for (size_t i = 0; i < kEndSignals.size(); ++i) ::sigaction(kEndSignals[i], &old_[i], nullptr);
    gWriting[0] = '\0';
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;

 private:
  std::array<struct sigaction, kEndSignals.size()> old_{};
  bool armed_ = false;
};

// "OUT.new-PID-N" files beside `path` whose process is gone.
void removeStaleTemporaries(const std::string& path) {
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".new-";
  std::error_code ec;
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    std::error_code regular;
    if (pid <= 0 || !fs::is_regular_file(fs::symlink_status(it->path(), regular))) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    fs::remove(it->path(), regular);
  }
}

}  // namespace

bool writeOutput(const std::string& out, std::string_view contents, std::string* why,
                 const OutputWrite& write) {
  static std::atomic<unsigned> counter{0};
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const LinkChainEnd end = followLinks(out);
  if (!end.problem.empty()) return fail(end.problem);
  const std::string& path = end.path;
  removeStaleTemporaries(path);
  const std::string temp =
      path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  TemporaryGuard guard(temp);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail(lowerFirst(std::strerror(errno)));
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(lowerFirst(std::strerror(error)));
  };
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write ? write(fd, contents.data() + done, contents.size() - done)
                            : ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fail(lowerFirst(std::strerror(error)));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fail(lowerFirst(std::strerror(error)));
  }
  // The rename itself reaches the disk with the folder.
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace tavrin
