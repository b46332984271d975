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

// What follows a run, and whether it is kept and said: worked out from the run alone.
TEST(RunResults, WhatFollowsAndWhatIsKept) {
  constexpr Section kLetters = Section::kLetters, kShortcuts = Section::kShortcuts;
  struct Case {
    const char* what;
    EndedRun run;
    bool reported;
    Part nextPart;
    int nextRunSeconds;
    const char* longerRunPrompt;
  } cases[] = {
      {"the first exercise timed out",
       {kLetters, Part::kExercise, 60, 0, 40, 35, 41, false},
       true,
       Part::kExercise,
       120,
       "exer2min"},
      {"the two-minute exercise",
       {kLetters, Part::kExercise, 120, 0, 80, 70, 81, false},
       true,
       Part::kExercise,
       180,
       "exer3min"},
      {"the three-minute exercise",
       {kLetters, Part::kExercise, 180, 0, 99, 90, 100, false},
       true,
       Part::kTest,
       60,
       ""},
      {"Escape after fifty answers leaves the part unkept",
       {kLetters, Part::kExercise, 60, 20, 50, 50, 51, true},
       false,
       Part::kTest,
       60,
       ""},
      {"Escape after fifty-one is kept",
       {kLetters, Part::kTest, 120, 5, 51, 51, 52, true},
       true,
       Part::kExam,
       60,
       ""},
      {"no key pressed at all",
       {kLetters, Part::kExercise, 60, 0, 1, 0, 1, false},
       false,
       Part::kExercise,
       120,
       "exer2min"},
      {"the remedial part is the last",
       {kLetters, Part::kRemedial, 180, 0, 9, 9, 10, false},
       true,
       Part::kNone,
       60,
       ""},
      {"section 3 has no exam",
       {kShortcuts, Part::kTest, 180, 0, 20, 19, 40, false},
       true,
       Part::kNone,
       60,
       ""},
  };
  for (const Case& c : cases) {
    const RunResults r = runResults(c.run);
    EXPECT_EQ(r.reported, c.reported) << c.what;
    EXPECT_EQ(r.nextPart, c.nextPart) << c.what;
    EXPECT_EQ(r.nextRunSeconds, c.nextRunSeconds) << c.what;
    EXPECT_EQ(r.longerRunPrompt, c.longerRunPrompt) << c.what;
  }
}

TEST(RunResults, TheRecordAndTheWordsAgree) {
  const RunResults r = runResults({Section::kPunctuation, Part::kTest, 120, 40, 25, 20, 30, true});
  EXPECT_EQ(r.record.section, 2);
  EXPECT_EQ(r.record.part, 3);
  EXPECT_EQ(r.record.runSeconds, 120);
  EXPECT_EQ(r.record.secondsLeft, 40);
  EXPECT_EQ(r.record.answered, 25);
  EXPECT_EQ(r.record.right, 20);
  EXPECT_EQ(r.record.wpm, r.figures.speed);
  EXPECT_EQ(r.record.accuracy, r.figures.accuracy);
  EXPECT_EQ(r.figures.speed, 4);  // 5 words in 80 s
  EXPECT_EQ(r.figures.accuracy, 80);
  EXPECT_EQ(r.endPrompt, "endoftest");
  EXPECT_EQ(r.scoreCaption, "Score: 20 / 25");
  EXPECT_EQ(r.sentence, resultSentence(20, 25, r.figures));
}

}  // namespace
}  // namespace tavrin
