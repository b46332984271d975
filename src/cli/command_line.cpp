#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>

#include "cli/learner_commands.h"
#include "cli/list_check.h"
#include "cli/output_file.h"
#include "history/csv_export.h"
#include "history/html_report.h"
#include "history/period.h"
#include "history/report_time.h"
#include "platform/posix/learner_profiles.h"
#include "platform/sqlite/sqlite_history.h"

namespace tavrin {
namespace {

constexpr const char* kUsage =
    "usage: tavrin [--help | --version]\n"
    "       tavrin --report [OUT.html] [--since DATE] [--until DATE] [HISTORY...] [--force]\n"
    "       tavrin --export-csv OUT.csv [--since DATE] [--until DATE] [HISTORY...] [--force]\n"
    "       tavrin --set-target SECTION WPM ACCURACY [HISTORY...]\n"
    "       tavrin --set-target SECTION off [HISTORY...]\n"
    "       tavrin --check-list LIST...\n"
    "       tavrin --learners | --add-learner NAME | --rename-learner NAME NEW |\n"
    "              --remove-learner NAME\n";

constexpr const char* kHelp =
    "Tavrin is a talking keyboard tutor: it runs full screen and is used entirely from the "
    "keyboard.\n"
    "Keys: F1 help, F12 back to the menu or leave, Escape next part, Pause pause, F4 colours.\n"
    "Settings are kept in ${XDG_CONFIG_HOME:-~/.config}/brennic/tavrin.ini (or in quorvel2.ini "
    "when run from a USB drive).\n"
    "\n"
    "Every result the tutor speaks is kept in the learner's history, an SQLite file:\n"
    "  ${XDG_DATA_HOME:-~/.local/share}/brennic/tavrin/history.sqlite3, or\n"
    "  tavrin-history.sqlite3 beside quorvel2.ini when run from a USB drive.\n"
    "\n"
    "For teachers (with no HISTORY named, the learner's own history is used):\n"
    "  --report [OUT.html] [HISTORY...]\n"
    "      writes a progress report, one self-contained web page (default tavrin-report.html)\n"
    "      from the histories; several files make one class page with a section per learner.\n"
    "  --export-csv OUT.csv [HISTORY...]\n"
    "      writes one row per run: learner, started, section, part, run_seconds, answered,\n"
    "      right, wpm, accuracy_percent, mistakes, list, keys.\n"
    "  Neither ever writes over a history or one of the files it reads, nor over a file that\n"
    "  Tavrin did not write unless --force is given.\n"
    "  --since DATE, --until DATE\n"
    "      keep only the runs and tests of those days (local dates such as 2026-02-01, both\n"
    "      days included).\n"
    "  --set-target SECTION WPM ACCURACY [HISTORY...]\n"
    "      sets the target of section 1 to 4 in each history: a run of that section at WPM\n"
    "      words per minute and ACCURACY percent or better reaches it, and the tutor says so\n"
    "      once. 'off' instead of WPM ACCURACY removes it.\n"
    "  --check-list LIST...\n"
    "      reads a list of the class's own (.words, .sentences or .spelling) as the tutor\n"
    "      would and names every line it leaves out, with its line number.\n"
    "  --learners, --add-learner NAME, --rename-learner NAME NEW, --remove-learner NAME\n"
    "      list and change the learners who share this computer (each with their own\n"
    "      settings and history); removing one asks first.\n"
    "With no history named, --report and --export-csv read every learner of this computer.\n"
    "A folder named (a class folder) stands for every history file in it.\n";

int usageError(std::ostream& err, const std::string& message) {
  err << "tavrin: " << message << '\n' << kUsage;
  return 2;
}

std::string lowerCased(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A folder named stands for the history files in it (a class folder's copies), by name.
std::vector<std::string> expandClassFolders(const std::vector<std::string>& named) {
  std::vector<std::string> files;
  for (const std::string& n : named) {
    std::error_code ec;
    if (!std::filesystem::is_directory(n, ec)) {
      files.push_back(n);
      continue;
    }
    std::vector<std::string> inFolder;
    for (std::filesystem::directory_iterator it(n, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Copies being written are hidden until they are whole.
      if (name.empty() || name[0] == '.' || !endsWith(lowerCased(name), ".sqlite3")) continue;
      if (it->is_regular_file(ec)) inFolder.push_back(it->path().string());
    }
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

// The histories named (a folder standing for its histories), or every learner's of this
// computer, or the learner's own. Empty (with the reason on `err`) when there is none.
std::vector<std::string> historiesOf(std::vector<std::string> files, const CommandContext& context,
                                     std::ostream& err) {
  if (files.empty() && context.learners) {
    // Every learner of this computer who has a history: one class page.
    for (const LearnerPlace& l : context.learners->list())
      if (std::filesystem::exists(l.historyPath)) files.push_back(l.historyPath);
  }
  files = expandClassFolders(files);
  if (!files.empty()) return files;
  if (context.defaultHistory.empty()) {
    err << "tavrin: there is no history to read: name one or more history files\n";
    return {};
  }
  return {context.defaultHistory};
}

// Reads every history. False, with the file named on `err`, when any cannot be read; what was
// read only in part is said on `err` and the command goes on.
bool readAll(const std::vector<std::string>& files, std::vector<LearnerHistory>& learners,
             std::ostream& err) {
  for (const std::string& f : files) {
    std::string why;
    std::vector<std::string> warnings;
    auto h = readHistoryFile(f, &why, &warnings);
    if (!h) {
      err << "tavrin: cannot read the history " << f << ": " << why << '\n';
      return false;
    }
    for (const std::string& w : warnings) err << "tavrin: warning: " << w << '\n';
    learners.push_back(std::move(*h));
  }
  return true;
}

// Reads the histories and writes what `make` makes of them to `out`, unless `out` is not theirs
// to write.
int writeFrom(const std::string& out, OutputKind kind, const std::vector<std::string>& named,
              bool force, const report::Period& period, const CommandContext& context,
              const std::function<std::string(const std::vector<LearnerHistory>&)>& make,
              std::ostream& stdOut, std::ostream& err) {
  const std::vector<std::string> files = historiesOf(named, context, err);
  if (files.empty()) return 1;
  const Refusal refusal = refusalOf(out, kind, {files, context.defaultHistory, force});
  if (!refusal.reason.empty()) {
    err << "tavrin: will not write " << out << ": " << refusal.reason << '\n';
    if (kind == OutputKind::kCsv && refusal.history)
      err << "tavrin: the CSV file to write comes first: tavrin --export-csv OUT.csv "
             "HISTORY...\n";
    return 2;
  }
  std::vector<LearnerHistory> learners;
  if (!readAll(files, learners, err)) return 1;
  report::keepPeriod(learners, period);
  // Written beside OUT and renamed over it: nothing half-written is ever left there.
  std::string why;
  if (!writeOutput(out, make(learners), &why)) {
    err << "tavrin: cannot write " << out << ": " << why << '\n';
    return 1;
  }
  size_t runs = 0;
  for (const LearnerHistory& h : learners) runs += h.runs.size();
  stdOut << "Wrote " << out << ": " << learners.size()
         << (learners.size() == 1 ? " learner, " : " learners, ") << runs
         << (runs == 1 ? " run.\n" : " runs.\n");
  return 0;
}

// A whole number from `low` to `high`; nothing for anything else.
std::optional<int> numberIn(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int n = std::stoi(text);
  if (n < low || n > high) return std::nullopt;
  return n;
}

int setTarget(std::vector<std::string> rest, const CommandContext& context, std::ostream& out,
              std::ostream& err) {
  if (rest.size() < 2)
    return usageError(err, "--set-target needs a section and a speed and accuracy (or 'off')");
  const std::optional<int> section = numberIn(rest[0], 1, 4);
  if (!section)
    return usageError(
        err,
        "the section must be 1, 2, 3 or 4 (the sections with timed runs), not '" + rest[0] + "'");
  std::optional<Target> target;
  size_t first = 2;
  if (rest[1] != "off") {
    if (rest.size() < 3) return usageError(err, "--set-target needs a speed and an accuracy");
    const std::optional<int> wpm = numberIn(rest[1], 1, 500);
    if (!wpm)
      return usageError(err,
                        "the speed must be from 1 to 500 words per minute, not '" + rest[1] + "'");
    const std::optional<int> accuracy = numberIn(rest[2], 0, 100);
    if (!accuracy)
      return usageError(err, "the accuracy must be from 0 to 100 percent, not '" + rest[2] + "'");
    target = Target{*wpm, *accuracy, context.now, ""};
    first = 3;
  }
  const std::vector<std::string> named(rest.begin() + static_cast<std::ptrdiff_t>(first),
                                       rest.end());
  const std::vector<std::string> files = historiesOf(named, context, err);
  if (files.empty()) return 1;
  int status = 0;
  for (const std::string& f : files) {
    // A named file must already be a history: nothing is begun or set aside in its place. The
    // learner's own history is begun if there is none yet.
    HistoryStoreOptions options;
    options.lockWaitMs = 5000;
    options.mayCreate = named.empty();
    options.setAsideDamaged = false;
    SqliteHistoryStore store(
        f, context.learnerName, [](const std::string&) {}, options);
    if (!store.setTarget(*section, target)) {
      err << "tavrin: cannot set the target in the history " << f << ": " << store.problem()
          << '\n';
      status = 1;
      continue;
    }
    out << "Section " << *section << " of " << f;
    if (target)
      out << ": the target is " << target->wpm << " words per minute at " << target->accuracy
          << " percent accuracy.\n";
    else
      out << ": no target.\n";
  }
  return status;
}

// Takes `--since DATE` and `--until DATE` out of `args`. False, with the reason, when a date is
// missing or not a date, or the period is empty.
bool takePeriod(std::vector<std::string>& args, report::Period& period, std::string& why) {
  std::string since, until;
  for (size_t i = 0; i < args.size();) {
    if (args[i] != "--since" && args[i] != "--until") {
      ++i;
      continue;
    }
    if (i + 1 == args.size()) {
      why = args[i] + " needs a date such as 2026-02-01";
      return false;
    }
    (args[i] == "--since" ? since : until) = args[i + 1];
    args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
  }
  const auto p = report::periodOf(since, until, &why);
  if (!p) return false;
  period = *p;
  return true;
}

}  // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& args,
                                  const CommandContext& context, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::string& command = args[0];
  const bool writes = command == "--report" || command == "--export-csv";
  bool force = false;
  std::vector<std::string> words(args.begin() + 1, args.end());
  report::Period period;
  if (std::string why; writes && !takePeriod(words, period, why)) return usageError(err, why);
  std::vector<std::string> rest;
  for (auto a = words.begin(); a != words.end(); ++a) {
    if (writes && *a == "--force") {
      force = true;
      continue;
    }
    if (a->size() > 1 && (*a)[0] == '-') return usageError(err, "unknown option '" + *a + "'");
    rest.push_back(*a);
  }

  if (command == "--version" || command == "--help") {
    if (!rest.empty()) return usageError(err, "unexpected argument '" + rest[0] + "'");
    if (command == "--version")
      out << "tavrin " << context.version << '\n';
    else
      out << kUsage << kHelp;
    return 0;
  }
  if (command == "--report") {
    std::string target = "tavrin-report.html";
    if (!rest.empty() &&
        (endsWith(lowerCased(rest[0]), ".html") || endsWith(lowerCased(rest[0]), ".htm"))) {
      target = rest[0];
      rest.erase(rest.begin());
    }
    const int64_t now = report::parseUtc(context.now).value_or(0);
    return writeFrom(
        target, OutputKind::kReport, rest, force, period, context,
        [&](const std::vector<LearnerHistory>& l) {
          return report::htmlReport(l, {now, period});
        },
        out, err);
  }
  if (command == "--export-csv") {
    if (rest.empty()) return usageError(err, "--export-csv needs the CSV file to write");
    const std::string target = rest[0];
    rest.erase(rest.begin());
    return writeFrom(target, OutputKind::kCsv, rest, force, period, context, report::csvExport, out,
                     err);
  }
  if (command == "--set-target") return setTarget(rest, context, out, err);
  if (command == "--check-list") return checkLists(rest, out, err);
  if (context.learners) {
    std::istringstream none;
    if (auto status = runLearnerCommand(command, rest, *context.learners,
                                        context.in ? *context.in : none, out, err))
      return *status;
  }
  if (command.size() > 1 && command[0] == '-')
    return usageError(err, "unknown option '" + command + "'");
  return usageError(err, "unexpected argument '" + command + "'");
}

}  // namespace tavrin
