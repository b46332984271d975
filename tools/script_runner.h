#pragma once
// Runs a tavrin-sim script: set-up lines, then keys, clicks, waits, dumps and screenshots,
// each handled as it arrives, with the transcript written as it happens.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/learners.h"
#include "platform/posix/learner_profiles.h"
#include "platform/posix/posix_list_folders.h"
#include "platform/sim/sim_platform.h"
#include "platform/sqlite/sqlite_history.h"
#include "shell/main_window.h"

namespace tavrin {

// The key code of a script key name ("a", "f12", "enter", ";" ...) or a decimal code, on the
// given layout ("gb" or "us"); nothing for an unknown name.
std::optional<int> simKeyCode(std::string_view name, std::string_view layout);

class ScriptRunner {
 public:
  ScriptRunner(std::ostream& transcript, std::ostream& errors);
  ~ScriptRunner();

  // Handles one script line. False once the tutor has ended or `quit` was read.
  bool handleLine(std::string_view scriptLine);
  // End of input: starts the tutor if no line did.
  void finish();

  SimPlatform& platform() { return platform_; }
  MainWindow* window() { return window_.get(); }

 private:
  void start();
  void advanceTo(int64_t target);
  void runOverdueTimers() { advanceTo(platform_.now()); }
  void drainPostedKeys();
  bool handleSetup(std::string_view verb, std::string_view rest);
  void keyEvent(std::string_view verb, std::string_view rest);
  void dump(std::string_view names);
  void error(std::string_view message);
  // The end of the session: what could not be kept is said on the error output, as the
  // programme says it.
  void endHistory();

  std::ostream& out_;
  std::ostream& err_;
  SimPlatform platform_;
  ProcessValues process_;
  std::string historyPath_;
  std::unique_ptr<PosixListFolders> listFolders_;
  // Learners sharing the simulated computer (the `learners` line): their real folders, settings
  // files and histories.
  std::string learnersFolder_;
  std::unique_ptr<LearnerProfiles> profiles_;
  std::unique_ptr<PosixLearnerRoster> roster_;
  ChosenSettingsStorage chosenSettings_;
  std::unique_ptr<PosixSettingsStorage> learnerSettings_;
  void chooseLearner(const LearnerPlace& learner);
  // Declared before the window, which uses it to the end.
  std::unique_ptr<SqliteHistoryStore> history_;
  std::unique_ptr<MainWindow> window_;
  int lineNumber_ = 0;
  bool done_ = false;
  bool historyEnded_ = false;
};

}  // namespace tavrin
