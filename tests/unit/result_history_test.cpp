// What the tutor keeps of a run and when it says "best yet", over a store kept in memory.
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
  bool refuse = false;
  bool keepRun(const RunRecord& r) override {
    if (refuse) return false;
    runs.push_back(r);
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
};

RunOutcome outcome(int wpm, int accuracy, int seconds = 60, int part = 2) {
  return RunOutcome{1, part, seconds, 0, wpm * 5, wpm * 5 * accuracy / 100, wpm, accuracy};
}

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
    MemoryHistory store;
    ResultHistory history;
    history.attach(&store, [] { return int64_t{1767603600000}; });
    for (const RunOutcome& b : c.before) history.runEnded(b, true);
    EXPECT_EQ(history.runEnded(c.now, true), c.bestYet);
    EXPECT_EQ(store.runs.size(), c.before.size() + 1);
  }
}

TEST(ResultHistory, KeepsOnlyReportedRunsWithTheirMistakesAndStartTime) {
  MemoryHistory store;
  ResultHistory history;
  history.attach(&store, [] { return int64_t{1767603660000}; });  // 09:01:00
  history.noteAnswer(true, "f", "g", false);
  history.noteAnswer(false, "f", "f", true);
  history.noteAnswer(false, "f", "g", false);
  history.noteAnswer(false, "\xA3", "3", false);  // the tutor's single-byte pound sign
  RunOutcome o = outcome(20, 90, 120);
  o.secondsLeft = 60;  // ended a minute early
  history.runEnded(o, true);
  ASSERT_EQ(store.runs.size(), 1u);
  const RunRecord& r = store.runs[0];
  EXPECT_EQ(r.started, "2026-01-05T09:00:00Z");
  ASSERT_EQ(r.mistakes.size(), 2u);
  EXPECT_EQ(r.mistakes[0].expected, "f");
  EXPECT_EQ(r.mistakes[0].typed, "g");
  EXPECT_EQ(r.mistakes[0].count, 2);
  EXPECT_EQ(r.mistakes[1].expected, "\xC2\xA3");

  // A run left before its result is not kept, and its mistakes do not leak into the next.
  history.noteAnswer(true, "j", "k", false);
  history.runEnded(outcome(5, 50), false);
  history.noteAnswer(false, "d", "s", false);
  history.runEnded(outcome(6, 60), true);
  ASSERT_EQ(store.runs.size(), 2u);
  ASSERT_EQ(store.runs[1].mistakes.size(), 1u);
  EXPECT_EQ(store.runs[1].mistakes[0].expected, "d");
  // A run abandoned without any end starts afresh at the first answer of the next.
  history.noteAnswer(false, "x", "c", false);
  history.noteAnswer(true, "a", "s", false);
  history.runEnded(outcome(6, 60), true);
  ASSERT_EQ(store.runs[2].mistakes.size(), 1u);
  EXPECT_EQ(store.runs[2].mistakes[0].expected, "a");
}

TEST(ResultHistory, WithoutAStoreNothingIsKeptOrSaid) {
  ResultHistory history;
  history.noteAnswer(true, "f", "g", false);
  EXPECT_FALSE(history.runEnded(outcome(20, 90), true));
  EXPECT_FALSE(history.runEnded(outcome(40, 99), true));
  history.spellingTestEnded(1, 5);
  EXPECT_EQ(history.waiting(), 0u);
}

TEST(ResultHistory, SpellingTestKeepsItsScoreAndMissedWordsInOrder) {
  MemoryHistory store;
  ResultHistory history;
  history.attach(&store, [] { return int64_t{1767603600000}; });
  history.noteMissedWord("stale", "from an abandoned test");
  history.spellingTestStarted();
  history.noteMissedWord("receive", "recieve");
  history.noteMissedWord("weird", "wierd (judged right)");
  history.spellingTestEnded(3, 8);
  ASSERT_EQ(store.tests.size(), 1u);
  EXPECT_EQ(store.tests[0].kind, 3);
  EXPECT_EQ(store.tests[0].right, 8);
  EXPECT_EQ(store.tests[0].outOf, 10);
  ASSERT_EQ(store.tests[0].missed.size(), 2u);
  EXPECT_EQ(store.tests[0].missed[0].word, "receive");
  EXPECT_EQ(store.tests[0].started, "2026-01-05T09:00:00Z");
}

TEST(ResultHistory, ResultsThatCannotBeWrittenWaitAndKeepTheirOrder) {
  MemoryHistory store;
  store.refuse = true;
  ResultHistory history;
  history.attach(&store, [] { return int64_t{1767603600000}; });
  history.runEnded(outcome(10, 90), true);
  history.spellingTestStarted();
  history.spellingTestEnded(1, 4);
  EXPECT_EQ(history.waiting(), 2u);
  store.refuse = false;
  history.runEnded(outcome(11, 90), true);
  EXPECT_EQ(history.waiting(), 0u);
  ASSERT_EQ(store.runs.size(), 2u);
  EXPECT_EQ(store.runs[0].wpm, 10);
  EXPECT_EQ(store.tests.size(), 1u);
}

}  // namespace
}  // namespace tavrin
