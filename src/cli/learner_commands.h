#pragma once
// The teacher's commands for the learners who share this computer: --learners lists them,
// --add-learner, --rename-learner and --remove-learner (which asks first) change them. A learner
// is never renamed or removed from the tutor's own keys.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin {

class LearnerProfiles;

// Handles `command` when it is one of these; nothing otherwise. 0 done, 1 refused or not
// confirmed, 2 a command line that makes no sense.
std::optional<int> runLearnerCommand(const std::string& command,
                                     const std::vector<std::string>& rest,
                                     LearnerProfiles& learners, std::istream& in, std::ostream& out,
                                     std::ostream& err);

}  // namespace tavrin
