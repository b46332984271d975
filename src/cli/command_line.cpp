#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "cli/learner_commands.h"
#include "cli/list_check.h"
#include "history/csv_export.h"
#include "history/html_report.h"
#include "platform/posix/learner_profiles.h"
#include "platform/posix/posix_settings_storage.h"
#include "platform/sqlite/sqlite_history.h"

namespace tavrin {
namespace {

constexpr const char* kUsage =
    "usage: tavrin [--help | --version]\n"
    "       tavrin --report [OUT.html] [HISTORY...]\n"
    "       tavrin --export-csv OUT.csv [HISTORY...]\n"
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
    "For teachers:\n"
    "  --report [OUT.html] [HISTORY...]\n"
    "      writes a progress report, one self-contained web page (default tavrin-report.html)\n"
    "      from the learner's own history or from the history files named; several files make\n"
    "      one class page with a section per learner.\n"
    "  --export-csv OUT.csv [HISTORY...]\n"
    "      writes one row per run: learner, started, section, part, run_seconds, answered,\n"
    "      right, wpm, accuracy_percent, mistakes.\n"
    "  --check-list LIST...\n"
    "      reads a list of the class's own (.words, .sentences or .spelling) as the tutor\n"
    "      would and names every line it leaves out, with its line number.\n"
    "  --learners, --add-learner NAME, --rename-learner NAME NEW, --remove-learner NAME\n"
    "      list and change the learners who share this computer (each with their own\n"
    "      settings and history); removing one asks first.\n"
    "\n"
    "With no history named, --report and --export-csv read every learner of this computer.\n"
    "A folder named (a class folder) stands for every history file in it.\n";

std::string lowerCased(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int usageError(std::ostream& err, const std::string& message) {
  err << "tavrin: " << message << '\n' << kUsage;
  return 2;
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

// Reads every history named (or the learner's own). False, with the file named on `err`, when
// any cannot be read.
bool readAll(std::vector<std::string> files, const CommandContext& context,
             std::vector<LearnerHistory>& learners, std::ostream& err) {
  if (files.empty() && context.learners) {
    // Every learner of this computer who has a history: one class page.
    for (const LearnerPlace& l : context.learners->list())
      if (std::filesystem::exists(l.historyPath)) files.push_back(l.historyPath);
  }
  files = expandClassFolders(files);
  if (files.empty()) {
    if (context.defaultHistory.empty()) {
      err << "tavrin: there is no history to read: name one or more history files\n";
      return false;
    }
    files.push_back(context.defaultHistory);
  }
  for (const std::string& f : files) {
    std::string why;
    auto h = readHistoryFile(f, &why);
    if (!h) {
      err << "tavrin: cannot read the history " << f << ": " << why << '\n';
      return false;
    }
    learners.push_back(std::move(*h));
  }
  return true;
}

int writeOut(const std::string& path, const std::string& contents,
             const std::vector<LearnerHistory>& learners, std::ostream& out, std::ostream& err) {
  // Written beside OUT and renamed over it: nothing half-written is ever left there.
  if (!writeFileAtomically(path, contents)) {
    err << "tavrin: cannot write " << path << '\n';
    return 1;
  }
  size_t runs = 0;
  for (const LearnerHistory& h : learners) runs += h.runs.size();
  out << "Wrote " << path << ": " << learners.size()
      << (learners.size() == 1 ? " learner, " : " learners, ") << runs
      << (runs == 1 ? " run.\n" : " runs.\n");
  return 0;
}

}  // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& args,
                                  const CommandContext& context, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const std::string& a : rest)
    if (a.size() > 1 && a[0] == '-') return usageError(err, "unknown option '" + a + "'");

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
    std::vector<LearnerHistory> learners;
    if (!readAll(rest, context, learners, err)) return 1;
    return writeOut(target, report::htmlReport(learners, context.now), learners, out, err);
  }
  if (command == "--check-list") return checkLists(rest, out, err);
  if (context.learners) {
    std::istringstream none;
    if (auto status = runLearnerCommand(command, rest, *context.learners,
                                        context.in ? *context.in : none, out, err))
      return *status;
  }
  if (command == "--export-csv") {
    if (rest.empty()) return usageError(err, "--export-csv needs the CSV file to write");
    const std::string target = rest[0];
    rest.erase(rest.begin());
    std::vector<LearnerHistory> learners;
    if (!readAll(rest, context, learners, err)) return 1;
    return writeOut(target, report::csvExport(learners), learners, out, err);
  }
  if (command.size() > 1 && command[0] == '-')
    return usageError(err, "unknown option '" + command + "'");
  return usageError(err, "unexpected argument '" + command + "'");
}

}  // namespace tavrin
