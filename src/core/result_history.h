#pragma once
// What the tutor keeps of a learner's results, and when: every run whose result is spoken,
// with its mistakes and how often and how quickly each key was answered, and every spelling
// test, each kept before it is spoken when the store can take it at once. A result that cannot
// be written waits in memory, is tried again after each run and at the end of the session, and
// the learner hears once that results cannot be kept. It also decides whether a run is the
// learner's best speed yet and whether it is the first to meet the section's target. Without a
// store nothing is kept and nothing is said.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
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

// What the learner hears of the history after a run's score.
struct RunVerdict {
  // Faster than every earlier run of its section, part and run length, at no lower accuracy;
  // never on the first run of a kind.
  bool bestYet = false;
  // The first run to meet the section's target since the teacher set it.
  bool targetReached = false;
  // Results cannot be kept at the moment: said once, until they can be again.
  bool notKept = false;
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

  // A timed run begins: nothing noted of an earlier run carries into it.
  void runStarted();
  // A drill item is asked for now, or an exam's word or proverb is shown now: the time to the
  // answer (to the first key of the word) counts from here.
  void itemAsked();
  // The first answer to the drill item asked for. Texts are the tutor's own (single-byte);
  // `expectedCell` is the Braille cell asked for, 0 for a key.
  void noteAnswer(std::string_view expected, std::string_view typed, bool right,
                  int expectedCell = 0);
  // Exam: a key typed where `expected` was due. The time since the word was shown, or since
  // the key before, is its answer time; whether it was right is known only when the run's end
  // scores the words (noteExamCharacter).
  void noteExamKey(std::string_view expected, int expectedCell = 0);
  // Exam: one character as the run's end scored it, and what was typed for it (empty when
  // nothing was).
  void noteExamCharacter(std::string_view expected, std::string_view typed, int expectedCell = 0);
  // The end of a timed run, before its result is spoken. Keeps it when `reported` (its result
  // will be spoken) and tries again what waits.
  // `list` is the title of the class's list the run's items came from; empty for built-in ones.
  RunVerdict runEnded(const RunOutcome& run, bool reported, const std::string& list = {});

  void spellingTestStarted();
  // A spelling question answered wrongly: the correct word and the answer given.
  void noteMissedWord(std::string_view word, std::string_view answer);
  // The end of a spelling test, before its score is spoken. True when the learner is now to
  // hear that results cannot be kept.
  // `list` as in runEnded.
  bool spellingTestEnded(int kind, int right, const std::string& list = {});

  // The end of the session: a last try at what waits. The number of results that could not be
  // kept and are lost.
  size_t finish();
  // Results waiting for the store to take them.
  size_t waiting() const { return waiting_.size(); }
  // Called after results have been kept (for the class folder's copy).
  void setKeptHook(std::function<void()> hook) { keptHook_ = std::move(hook); }

 private:
  using Waiting = std::variant<RunRecord, SpellingRecord>;
  // A key (or Braille cell) asked for: its text in UTF-8 and its cell.
  using Item = std::pair<std::string, int>;
  struct KeyCount {
    int asked = 0;
    int missed = 0;
    std::vector<int> answerMs;
  };
  KeyCount& keyCount(std::string_view expected, int expectedCell);
  void noteMistake(const Item& item, std::string_view typed);
  void answerTimeOf(KeyCount& key);
  void forgetRun();
  // Writes what waits, oldest first, until one cannot be written.
  void writeWaiting();
  // True when the learner is now to hear that results cannot be kept: once, until everything
  // waiting has been written.
  bool sayNotKept();
  int64_t now() const { return clock_ ? clock_() : 0; }

  HistoryStorage* store_ = nullptr;
  WallClock clock_;
  // The running run, each in first-seen order: the keys asked for, and the mistakes as
  // (expected, typed, cell) -> count.
  std::map<Item, KeyCount> keys_;
  std::vector<Item> keyOrder_;
  std::map<std::tuple<std::string, std::string, int>, int> mistakes_;
  std::vector<std::tuple<std::string, std::string, int>> mistakeOrder_;
  int64_t askedAt_ = -1;  // -1: nothing waits for its answer
  SpellingRecord spelling_;
  std::deque<Waiting> waiting_;
  bool notKeptSaid_ = false;
  std::function<void()> keptHook_;
  // Targets whose reaching was said, by section and the time each was set: said once, though
  // the run that reached one may still wait to be written.
  std::set<std::pair<int, std::string>> targetsSaid_;
};

}  // namespace tavrin
