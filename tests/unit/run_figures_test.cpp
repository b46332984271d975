// Speed and accuracy at the end of a run, and the sentence that reports them.
#include <gtest/gtest.h>

#include "lessons/run_results.h"

namespace tavrin {
namespace {

TEST(RunFigures, HalvesGoToTheEvenNeighbour) {
  struct Case {
    int runSeconds, secondsLeft, correct, attempts, speed, accuracy;
  } cases[] = {
      {60, 0, 90, 100, 20, 90},    // a full minute
      {120, 80, 51, 51, 15, 100},  // Esc after 40 s: 15.3 words
      {120, 80, 20, 25, 8, 80},    // 7.5 words: up to 8
      {120, 80, 28, 35, 10, 80},   // 10.5 words: down to 10
      {60, 0, 35, 40, 8, 88},      // 87.5 percent: up to 88
      {60, 0, 25, 40, 8, 62},      // 62.5 percent: down to 62
      {60, 60, 5, 5, 0, 0},        // no time gone
      {60, 30, 0, 0, 0, 0},        // nothing answered
  };
  for (const Case& c : cases) {
    RunFigures f = runFigures(c.runSeconds, c.secondsLeft, c.correct, c.attempts);
    EXPECT_EQ(f.speed, c.speed) << c.correct << "/" << c.attempts;
    EXPECT_EQ(f.accuracy, c.accuracy) << c.correct << "/" << c.attempts;
  }
}

TEST(RunFigures, TheSpokenSentence) {
  EXPECT_EQ(resultSentence(12, 15, RunFigures{23, 80}),
            "You scored 12 out of 15. Your speed was 23 words per minute and your accuracy was "
            "80 percent");
}

}  // namespace
}  // namespace tavrin
