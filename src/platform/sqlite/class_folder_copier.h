#pragma once
// The class folder: after each result is kept, the learner's whole history is copied into a
// folder for the whole class (typically a network share) as "LEARNER@COMPUTER.sqlite3", so one
// command reports the class. The copy runs on a thread of its own and never holds up the tutor.
// A folder that is gone or full is told once (on the error output, and to the learner through
// takeLearnerNotice); nothing is lost, for the history stays on the computer, and the copy is
// made when the folder is back (tried again every `retry`, and at the next result).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sqlite/history_files.h"

namespace tavrin {

// A name part of a copy's file name: letters (any alphabet), digits, spaces, hyphens,
// apostrophes, full stops and underscores kept; anything else (a slash among them) becomes "_";
// no full stop first; at most 60 bytes. Empty text gives "unknown".
std::string fileNamePart(std::string_view text);

class ClassFolderCopier {
 public:
  using Notice = std::function<void(const std::string& line)>;

  // `computer` names this computer in the copies' names. Error lines go to `notice` (stderr
  // when not given).
  ClassFolderCopier(std::string folder, std::string computer, Notice notice = {},
                    std::chrono::milliseconds retry = std::chrono::seconds(30));
  ~ClassFolderCopier();
  ClassFolderCopier(const ClassFolderCopier&) = delete;
  ClassFolderCopier& operator=(const ClassFolderCopier&) = delete;

  // Whose history is copied from now on (a learner chosen at start-up).
  void setLearner(const std::string& historyPath, const std::string& learnerName);
  // A result was kept: the copy is to be made again. Never waits.
  void requestCopy();
  // What the learner is to hear, once for each time the folder could not be reached or was
  // full; empty when there is nothing to say.
  std::string takeLearnerNotice();

  // For tests: waits until no copy is asked for or being made (or `limit` passes); true when
  // the last copy asked for has been made.
  bool waitUntilSettled(std::chrono::milliseconds limit);
  std::string copyFileName() const;

 private:
  void run();

  const std::string folder_;
  const std::string computer_;
  Notice notice_;
  const std::chrono::milliseconds retry_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::string historyPath_;
  std::string learnerName_;
  bool wanted_ = false;  // a copy is asked for and not made yet
  bool copying_ = false;
  bool failing_ = false;  // the last try failed; told, and tried again
  bool stop_ = false;
  std::string learnerNotice_;
  std::thread worker_;
};

}  // namespace tavrin
