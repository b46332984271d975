// What the tutor keeps of a run and when it says "best yet", "target reached" or that results
// cannot be kept, over a store kept in memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/result_history.h"

namespace tavrin {
namespace {

struct MemoryHistory : HistoryStorage {
  std::vector<RunRecord> runs;
  std::vector<SpellingRecord> tests;
  std::map<int, Target> targets;
  bool refuse = false;
  bool keepRun(const RunRecord& r) override {
    if (refuse) return false;
    runs.push_back(r);
    // As the real store marks it: the first run to meet the target.
    if (auto t = targets.find(r.section); t != targets.end() && t->second.reachedAt.empty() &&
                                          r.wpm >= t->second.wpm &&
                                          r.accuracy >= t->second.accuracy)
      t->second.reachedAt = r.started;
    return true;
  }
  bool keepSpellingTest(const SpellingRecord& t) override {
    if (refuse) return false;
    tests.push_back(t);
    return true;
  }
  std::optional<BestRun> bestRun(int section, int part, int seconds) override {
    std::optional<BestRun> best;
    for (const RunRecord& r : runs)
      if (r.section == section && r.part == part && r.runSeconds == seconds &&
          (!best || r.wpm > best->wpm || (r.wpm == best->wpm && r.accuracy > best->accuracy)))
        best = BestRun{r.wpm, r.accuracy};
    return best;
  }
  std::optional<Target> target(int section) override {
    auto t = targets.find(section);
    if (t == targets.end()) return std::nullopt;
    return t->second;
  }
};

RunOutcome outcome(int wpm, int accuracy, int seconds = 60, int part = 2) {
  return RunOutcome{1, part, seconds, 0, wpm * 5, wpm * 5 * accuracy / 100, wpm, accuracy};
}

// A store, a history kept in it and a clock the test moves.
struct Kept {
  MemoryHistory store;
  ResultHistory history;
  int64_t clock = 1767603600000;  // 2026-01-05T09:00:00Z
  Kept() {
    history.attach(&store, [this] { return clock; });
  }
};

TEST(BestYet, OnlyAFasterRunAtNoLowerAccuracyThanTheBestOfItsKind) {
  struct Case {
    const char* what;
    std::vector<RunOutcome> before;
    RunOutcome now;
    bool bestYet;
  };
  const Case cases[] = {
      {"the first run of a kind says nothing", {}, outcome(30, 95), false},
      {"faster at the same accuracy", {outcome(20, 90)}, outcome(21, 90), true},
      {"faster and more accurate", {outcome(20, 90), outcome(12, 99)}, outcome(25, 97), true},
      {"faster but less accurate than the best", {outcome(20, 90)}, outcome(30, 89), false},
      {"as fast is not faster", {outcome(20, 90)}, outcome(20, 100), false},
      {"slower", {outcome(20, 90)}, outcome(19, 100), false},
      {"another run length is another kind", {outcome(20, 90, 120)}, outcome(30, 95), false},
      {"another part is another kind", {outcome(20, 90, 60, 3)}, outcome(30, 95), false},
      {"of equally fast bests the more accurate counts",
       {outcome(20, 80), outcome(20, 95)},
       outcome(21, 90),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kept k;
    for (const RunOutcome& b : c.before) k.history.runEnded(b, true);
    EXPECT_EQ(k.history.runEnded(c.now, true).bestYet, c.bestYet);
    EXPECT_EQ(k.store.runs.size(), c.before.size() + 1);
  }
}

// A drill run: the mistakes of first answers, and every key asked with how often it was asked,
// missed, and the median time from being asked to being answered.
TEST(ResultHistory, KeepsOnlyReportedRunsWithTheirMistakesKeysAndStartTime) {
  Kept k;
  k.clock += 60000;  // 09:01:00
  k.history.runStarted();
  auto ask = [&](const char* item, int afterMs, const char* typed) {
    k.history.itemAsked();
    k.clock += afterMs;
    k.history.noteAnswer(item, typed, std::string(item) == typed);
  };
  ask("f", 400, "g");
  ask("f", 800, "f");
  ask("f", 600, "g");
  ask("j", 500, "j");
  ask("\xA3", 2000, "3");  // the tutor's single-byte pound sign
  ask("j", 700, "j");
  RunOutcome o = outcome(20, 90, 120);
  o.secondsLeft = 60;  // ended a minute early
  EXPECT_FALSE(k.history.runEnded(o, true).notKept);
  ASSERT_EQ(k.store.runs.size(), 1u);
  const RunRecord& r = k.store.runs[0];
  EXPECT_EQ(r.started, "2026-01-05T09:00:05Z");
  ASSERT_EQ(r.mistakes.size(), 2u);
  EXPECT_EQ(r.mistakes[0].expected, "f");
  EXPECT_EQ(r.mistakes[0].typed, "g");
  EXPECT_EQ(r.mistakes[0].count, 2);
  EXPECT_EQ(r.mistakes[1].expected, "\xC2\xA3");
  EXPECT_TRUE(r.keysCounted);
  ASSERT_EQ(r.keys.size(), 3u);
  EXPECT_EQ(r.keys[0].expected, "f");
  EXPECT_EQ(r.keys[0].asked, 3);
  EXPECT_EQ(r.keys[0].missed, 2);
  EXPECT_EQ(r.keys[0].medianMs, 600);
  EXPECT_EQ(r.keys[1].expected, "j");
  EXPECT_EQ(r.keys[1].asked, 2);
  EXPECT_EQ(r.keys[1].missed, 0);
  EXPECT_EQ(r.keys[1].medianMs, 600) << "the middle of two is their mean";
  EXPECT_EQ(r.keys[2].expected, "\xC2\xA3");

  // A run left before its result is not kept, and nothing of it leaks into the next.
  k.history.runStarted();
  ask("j", 300, "k");
  k.history.runEnded(outcome(5, 50), false);
  k.history.runStarted();
  ask("d", 300, "s");
  k.history.runEnded(outcome(6, 60), true);
  ASSERT_EQ(k.store.runs.size(), 2u);
  ASSERT_EQ(k.store.runs[1].mistakes.size(), 1u);
  EXPECT_EQ(k.store.runs[1].mistakes[0].expected, "d");
  ASSERT_EQ(k.store.runs[1].keys.size(), 1u);
  // A run abandoned without any end (F12 in the middle) is forgotten when the next begins.
  ask("x", 300, "c");
  k.history.runStarted();
  ask("a", 300, "s");
  k.history.runEnded(outcome(6, 60), true);
  ASSERT_EQ(k.store.runs[2].mistakes.size(), 1u);
  EXPECT_EQ(k.store.runs[2].mistakes[0].expected, "a");
}

// An exam: each key's time counts from the word being shown or the key before; whether it was
// right comes from the scoring at the run's end. A key typed in the word left unfinished has
// not been scored and is not kept with this run.
TEST(ResultHistory, AnExamKeepsItsMistakesAndKeysAsScored) {
  Kept k;
  k.history.runStarted();
  k.history.itemAsked();  // "CAT" shown
  for (const auto& [due, afterMs] : {std::pair{"c", 900}, {"a", 300}, {"t", 500}, {" ", 200}}) {
    k.clock += afterMs;
    k.history.noteExamKey(due);
  }
  k.history.itemAsked();  // the next word, left unfinished
  k.clock += 700;
  k.history.noteExamKey("d");
  for (const auto& [expected, typed] : {std::pair{"c", "c"}, {"a", "e"}, {"t", "t"}, {" ", " "}})
    k.history.noteExamCharacter(expected, typed);
  k.history.runEnded(outcome(12, 75, 60, 4), true);
  ASSERT_EQ(k.store.runs.size(), 1u);
  const RunRecord& r = k.store.runs[0];
  ASSERT_EQ(r.mistakes.size(), 1u);
  EXPECT_EQ(r.mistakes[0].expected, "a");
  EXPECT_EQ(r.mistakes[0].typed, "e");
  ASSERT_EQ(r.keys.size(), 4u);
  EXPECT_EQ(r.keys[0].expected, "c");
  EXPECT_EQ(r.keys[0].medianMs, 900);
  EXPECT_EQ(r.keys[1].missed, 1);
  EXPECT_EQ(r.keys[1].medianMs, 300);
  EXPECT_EQ(r.keys[3].expected, " ");
  EXPECT_EQ(r.keys[3].medianMs, 200);
}

TEST(ResultHistory, WithoutAStoreNothingIsKeptOrSaid) {
  ResultHistory history;
  history.runStarted();
  history.noteAnswer("f", "g", false);
  const RunVerdict first = history.runEnded(outcome(20, 90), true);
  const RunVerdict second = history.runEnded(outcome(40, 99), true);
  EXPECT_FALSE(first.bestYet || first.notKept || first.targetReached);
  EXPECT_FALSE(second.bestYet || second.notKept || second.targetReached);
  EXPECT_FALSE(history.spellingTestEnded(1, 5));
  EXPECT_EQ(history.finish(), 0u);
}

TEST(ResultHistory, SpellingTestKeepsItsScoreAndMissedWordsInOrder) {
  Kept k;
  k.history.noteMissedWord("stale", "from an abandoned test");
  k.history.spellingTestStarted();
  k.history.noteMissedWord("receive", "recieve");
  k.history.noteMissedWord("weird", "wierd (judged right)");
  EXPECT_FALSE(k.history.spellingTestEnded(3, 8));
  ASSERT_EQ(k.store.tests.size(), 1u);
  EXPECT_EQ(k.store.tests[0].kind, 3);
  EXPECT_EQ(k.store.tests[0].right, 8);
  EXPECT_EQ(k.store.tests[0].outOf, 10);
  ASSERT_EQ(k.store.tests[0].missed.size(), 2u);
  EXPECT_EQ(k.store.tests[0].missed[0].word, "receive");
  EXPECT_EQ(k.store.tests[0].started, "2026-01-05T09:00:00Z");
}

// Results that cannot be written wait, keep their order, are tried again after every run (an
// unreported one too) and at the end; the learner hears it once, and again only after they
// could all be written and another could not.
TEST(ResultHistory, ResultsThatCannotBeWrittenWaitAndTheLearnerHearsItOnce) {
  Kept k;
  k.store.refuse = true;
  EXPECT_TRUE(k.history.runEnded(outcome(10, 90), true).notKept);
  k.history.spellingTestStarted();
  EXPECT_FALSE(k.history.spellingTestEnded(1, 4));
  EXPECT_FALSE(k.history.runEnded(outcome(9, 90), true).notKept);
  EXPECT_EQ(k.history.waiting(), 3u);
  k.store.refuse = false;
  k.history.runEnded(outcome(1, 10), false);  // not reported: nothing new, the rest written
  EXPECT_EQ(k.history.waiting(), 0u);
  ASSERT_EQ(k.store.runs.size(), 2u);
  EXPECT_EQ(k.store.runs[0].wpm, 10);
  EXPECT_EQ(k.store.runs[1].wpm, 9);
  EXPECT_EQ(k.store.tests.size(), 1u);

  k.store.refuse = true;
  k.history.spellingTestStarted();
  EXPECT_TRUE(k.history.spellingTestEnded(2, 6)) << "a new failure is news again";
  EXPECT_FALSE(k.history.runEnded(outcome(11, 90), true).notKept);
  EXPECT_EQ(k.history.finish(), 2u) << "lost at the end";
  k.store.refuse = false;
  EXPECT_EQ(k.history.finish(), 0u);
}

// "You reached your target" is earned once: by the first run of the section that meets the
// target as the teacher set it, even while that run waits to be written; a new target is
// earned afresh.
TEST(ResultHistory, TheFirstRunToMeetTheTargetReachesIt) {
  Kept k;
  k.store.targets[1] = Target{20, 90, "2026-01-04T12:00:00Z", ""};
  EXPECT_FALSE(k.history.runEnded(outcome(25, 89), true).targetReached) << "not accurate enough";
  EXPECT_FALSE(k.history.runEnded(outcome(19, 99), true).targetReached) << "not fast enough";
  RunOutcome otherSection = outcome(30, 99);
  otherSection.section = 2;
  EXPECT_FALSE(k.history.runEnded(otherSection, true).targetReached);
  k.store.refuse = true;
  EXPECT_TRUE(k.history.runEnded(outcome(20, 90, 120, 3), true).targetReached)
      << "any part and run length of the section";
  EXPECT_FALSE(k.history.runEnded(outcome(22, 95), true).targetReached) << "once";
  k.store.refuse = false;
  k.history.runEnded(outcome(1, 10), false);
  EXPECT_EQ(k.store.targets[1].reachedAt, "2026-01-05T08:58:00Z");
  EXPECT_FALSE(k.history.runEnded(outcome(30, 99), true).targetReached);

  k.store.targets[1] = Target{28, 95, "2026-01-05T10:00:00Z", ""};
  EXPECT_TRUE(k.history.runEnded(outcome(30, 99), true).targetReached);
}

}  // namespace
}  // namespace tavrin
