#include "cli/learner_commands.h"

#include <cctype>

#include "platform/posix/learner_profiles.h"
#include "platform/sqlite/history_files.h"

namespace tavrin {
namespace {

int wrongCount(std::ostream& err, const std::string& command, const char* wanted) {
  err << "tavrin: " << command << " needs " << wanted << '\n';
  return 2;
}

}  // namespace

std::optional<int> runLearnerCommand(const std::string& command,
                                     const std::vector<std::string>& rest,
                                     LearnerProfiles& learners, std::istream& in, std::ostream& out,
                                     std::ostream& err) {
  std::string why;
  if (command == "--learners") {
    if (!rest.empty()) return wrongCount(err, command, "nothing after it");
    for (const LearnerPlace& l : learners.list())
      out << l.name << '\t' << l.historyPath << (l.own ? "\t(this account's own)" : "") << '\n';
    return 0;
  }
  if (command == "--add-learner") {
    if (rest.size() != 1) return wrongCount(err, command, "the learner's name");
    if (!learners.add(rest[0], &why)) {
      err << "tavrin: cannot add " << rest[0] << ": " << why << '\n';
      return 1;
    }
    out << "Added the learner " << rest[0] << ".\n";
    return 0;
  }
  if (command == "--rename-learner") {
    if (rest.size() != 2) return wrongCount(err, command, "the learner's name and the new name");
    if (!learners.rename(rest[0], rest[1], &why)) {
      err << "tavrin: cannot rename " << rest[0] << ": " << why << '\n';
      return 1;
    }
    // The history names its learner too; the report reads that name.
    if (auto renamed = learners.find(rest[1]))
      renameLearnerInHistory(renamed->historyPath, renamed->name);
    out << "Renamed " << rest[0] << " to " << rest[1] << ".\n";
    return 0;
  }
  if (command == "--remove-learner") {
    if (rest.size() != 1) return wrongCount(err, command, "the learner's name");
    const std::optional<LearnerPlace> learner = learners.find(rest[0]);
    if (!learner) {
      err << "tavrin: there is no learner called " << rest[0] << '\n';
      return 1;
    }
    out << "Remove " << learner->name << ", with all of " << learner->name
        << "'s settings and history, from this computer? Type yes to remove: " << std::flush;
    std::string answer;
    std::getline(in, answer);
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())))
      answer.pop_back();
    if (answer != "yes") {
      out << "\nNothing was removed.\n";
      return 1;
    }
    if (!learners.remove(learner->name, &why)) {
      err << "tavrin: " << why << '\n';
      return 1;
    }
    out << "Removed " << learner->name << ".\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace tavrin
