#pragma once
// Where a learner's results last between sessions: one file per learner. The records are plain
// values; texts are UTF-8. The real store is SQLite (platform/sqlite); the tutor sees only this.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// One kind of mistake in a run: what was asked for, what was typed instead, how often.
struct Mistake {
  std::string expected;  // a character, a shortcut's label, or a Braille cell's text
  std::string typed;     // what the learner typed; empty for a Braille chord of no cell
  int count = 0;
  // The Braille cell asked for (1..63); 0 for a key.
  int expectedCell = 0;
};

// How often one key (or Braille cell) was asked for in a run, and how quickly it was answered.
struct KeyTally {
  std::string expected;  // as in Mistake
  int expectedCell = 0;  // as in Mistake
  int asked = 0;         // times it was asked for
  int missed = 0;        // wrong answers while it was asked for
  int medianMs = 0;      // median time from being asked to being answered; 0 when unknown
};

// A teacher's target for a section: a run of any of its parts meets it at this speed and
// accuracy or better.
struct Target {
  int wpm = 0;
  int accuracy = 0;       // percent
  std::string setAt;      // UTC, ISO 8601: when the teacher set it
  std::string reachedAt;  // when the first run to meet it started; empty until one has
};

// One timed run of sections 1 to 4 whose result was spoken.
struct RunRecord {
  std::string started;  // UTC, ISO 8601: "2026-03-02T09:15:00Z"
  int section = 0;      // 1..4
  int part = 0;         // 2 exercise, 3 test, 4 exam, 5 remedial
  int runSeconds = 0;   // 60, 120 or 180
  int answered = 0;
  int right = 0;
  int wpm = 0;       // exactly as spoken
  int accuracy = 0;  // percent, exactly as spoken
  std::vector<Mistake> mistakes;
  // The teacher's list the run's items came from (its title); empty for the built-in lists.
  std::string list;
  // Every key asked for in the run. Runs kept before these were counted have none and
  // `keysCounted` false.
  std::vector<KeyTally> keys;
  bool keysCounted = false;
};

// A word the learner got wrong in a spelling test, and the answer given.
struct MissedWord {
  std::string word;
  std::string answer;  // the spelling typed or chosen; may be empty
};

// One spelling test of ten questions.
struct SpellingRecord {
  std::string started;  // UTC, ISO 8601
  int kind = 0;         // 1 right or wrong, 2 multiple choice, 3 straight spelling
  int right = 0;
  int outOf = 10;
  std::vector<MissedWord> missed;
  std::string list;  // the teacher's list the words came from; empty for the built-in lists
};

// A learner's whole history, as the report reads it.
struct LearnerHistory {
  std::string learner;
  std::string source;  // the file it was read from
  std::vector<RunRecord> runs;
  std::vector<SpellingRecord> spellingTests;
  std::map<int, Target> targets;  // by section
};

// The fastest earlier run of one kind, and its accuracy.
struct BestRun {
  int wpm = 0;
  int accuracy = 0;
};

class HistoryStorage {
 public:
  virtual ~HistoryStorage() = default;
  // Each keeps one result durably before it returns (it survives a crash or a power cut from
  // then on). False when it could not be written now; the caller keeps it and tries again.
  // Neither waits long for another program's lock: the tutor's screen and keys wait meanwhile.
  // A run that meets its section's target, when none has since the target was set, marks it
  // reached.
  virtual bool keepRun(const RunRecord& run) = 0;
  virtual bool keepSpellingTest(const SpellingRecord& test) = 0;
  // The fastest stored run of this section, part and run length (the more accurate on a tie);
  // nothing when there is none or the history cannot be read.
  virtual std::optional<BestRun> bestRun(int section, int part, int runSeconds) = 0;
  // The section's target as the teacher last set it; nothing when there is none or the history
  // cannot be read.
  virtual std::optional<Target> target(int section) = 0;
};

}  // namespace tavrin
