#pragma once
// The tutor's command line: --help, --version, and the teacher's commands: --report and
// --export-csv read learners' history files and write a page or a table; --set-target sets a
// section's target in them.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin {

class LearnerProfiles;

// What the teacher's commands need from where they run.
struct CommandContext {
  std::string version;
  // The learner's own history, used when no file is named; empty when there is none.
  std::string defaultHistory;
  // The time the report is made, "2026-03-02T09:15:00Z".
  std::string now;
  // The name a learner's own history is begun with, when a target is set before there is one.
  std::string learnerName = "Learner";
  // The learners of this computer: with no file named, the report and the CSV take every one
  // of them that has a history; --learners and the rest change them. None: the default
  // history alone, and no learner commands.
  LearnerProfiles* learners = nullptr;
  // Where --remove-learner reads its confirmation.
  std::istream* in = nullptr;
};

// Handles `args` (the words after the programme's name). Nothing when there are none: the
// tutor starts. Otherwise the exit status: 0 done, 1 a file could not be read or written
// (nothing is left half-written), 2 a command line that makes no sense or an output that is
// not the command's to write (a history, one of its inputs, a file Tavrin did not write).
std::optional<int> runCommandLine(const std::vector<std::string>& args,
                                  const CommandContext& context, std::ostream& out,
                                  std::ostream& err);

}  // namespace tavrin
