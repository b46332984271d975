#pragma once
// The file a teacher's command writes (a report or a CSV): what it may never write over, and
// the writing itself, whole or not at all.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

enum class OutputKind { kReport, kCsv };

// What is known of the histories around a command.
struct OutputContext {
  std::vector<std::string> inputs;  // the histories it reads
  std::string ownHistory;           // the learner's own history; empty when there is none
  bool force = false;               // --force: a file Tavrin did not write may be replaced
};

struct Refusal {
  std::string reason;    // in plain words; empty when `out` may be written
  bool history = false;  // `out` is (or is named as) a history or an SQLite database
};

// Whether `out` may be written. A history, an SQLite file or one of the inputs never is (nor
// their journals); a file that exists is replaced only when Tavrin wrote it (a report or CSV of
// this kind), when it is empty, or with --force.
Refusal refusalOf(const std::string& out, OutputKind kind, const OutputContext& context);

// A write(2)-like call; replaceable so that tests can stop a write half way.
using OutputWrite = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes `contents` to a new file beside `out` and renames it over `out`; through symbolic
// links the links are kept and the file at the end replaced. Temporary files that earlier
// commands left beside it (ended by SIGKILL or a power cut) are removed first; SIGINT, SIGTERM,
// SIGHUP or SIGQUIT while writing remove this one before the command ends. False, with `why`
// in plain words and nothing left behind, when it cannot be written.
bool writeOutput(const std::string& out, std::string_view contents, std::string* why,
                 const OutputWrite& write = {});

}  // namespace tavrin
