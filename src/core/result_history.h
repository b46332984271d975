#pragma once
// What the tutor keeps of a learner's results, and when: every run whose result is spoken,
// with its mistakes, and every spelling test, each kept before it is spoken. A result that
// cannot be written waits in memory and is written with the next one that can. It also
// decides whether a run is the learner's best speed yet. Without a store nothing is kept and
// nothing is said.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin {

// How a run ended, as the run's end works it out.
struct RunOutcome {
  int section = 0;
  int part = 0;
  int runSeconds = 0;
  int secondsLeft = 0;
  int answered = 0;
  int right = 0;
  int wpm = 0;
  int accuracy = 0;
};

// Milliseconds since 1970 (UTC).
using WallClock = std::function<int64_t()>;

// "2026-03-02T09:15:00Z" for a time in milliseconds since 1970.
std::string isoUtc(int64_t unixMillis);
// The tutor's single-byte text (Windows-1252, Latin-1 above 0x9F) as UTF-8.
std::string utf8FromTutorText(std::string_view text);

class ResultHistory {
 public:
  // Keeps results in `store` from now on, with times from `clock`.
  void attach(HistoryStorage* store, WallClock clock);
  bool attached() const { return store_ != nullptr; }

  // One judged answer of a drill run; `firstOfRun` starts the run's tally afresh. Texts are the
  // tutor's own (single-byte); `expectedCell` is the Braille cell asked for, 0 for a key.
  void noteAnswer(bool firstOfRun, std::string_view expected, std::string_view typed, bool right,
                  int expectedCell = 0);
  // The end of a timed run, before its result is spoken. Keeps it when `reported` (its result
  // will be spoken). True when it is the best speed yet of its section, part and run length at
  // no lower accuracy; never on the first run of a kind.
  // `list` is the title of the class's list the run's items came from; empty for built-in ones.
  bool runEnded(const RunOutcome& run, bool reported, const std::string& list = {});

  void spellingTestStarted();
  // A spelling question answered wrongly: the correct word and the answer given.
  void noteMissedWord(std::string_view word, std::string_view answer);
  // The end of a spelling test, before its score is spoken; `list` as in runEnded.
  void spellingTestEnded(int kind, int right, const std::string& list = {});

  // Results waiting for the store to take them.
  size_t waiting() const { return waiting_.size(); }
  // Called after results have been kept (for the class folder's copy).
  void setKeptHook(std::function<void()> hook) { keptHook_ = std::move(hook); }

 private:
  using Waiting = std::variant<RunRecord, SpellingRecord>;
  // Writes what waits, oldest first, until one cannot be written.
  void writeWaiting();
  int64_t now() const { return clock_ ? clock_() : 0; }

  HistoryStorage* store_ = nullptr;
  WallClock clock_;
  // The mistakes of the running drill: (expected, typed, cell) -> count, in first-seen order.
  std::map<std::tuple<std::string, std::string, int>, int> tally_;
  std::vector<std::tuple<std::string, std::string, int>> tallyOrder_;
  SpellingRecord spelling_;
  std::deque<Waiting> waiting_;
  std::function<void()> keptHook_;
};

}  // namespace tavrin
