// The remedial analysis: which keys (or Braille cells) a learner gets wrong often, the overall
// accuracy it speaks, and its verdict. A drill of its own, its effects recorded: no window.
#include "lessons/remedial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill_fixture.h"

namespace tavrin {
namespace {

// Buttons: Q 15, W 16, A 29, S 30, F 32, the 1 key 1, the semicolon key 38, space bar 57.
constexpr int kQ = 15, kW = 16, kA = 29, kS = 30, kF = 32, kOne = 1, kSemicolon = 38, kSpace = 57;

struct Analysis : ::testing::Test, DrillFixture {
  void SetUp() override { reset(); }
  // A section 1 learner entering the remedial part after a completed run, with nothing counted.
  void reset() {
    section = Section::kLetters;
    part = Part::kRemedial;
    phase = Phase::kWaiting;
    s.wordPos = 0;
    s.firstUnscoredWord = 1;
    s.runCompleted = true;
    for (auto& row : s.confusionCounts) row.fill(0);
    effects.said.clear();
  }
  void press(int expected, int pressed, int times) {
    s.confusionCounts[size_t(expected)][size_t(pressed)] =
        static_cast<int>(s.confusionCounts[size_t(expected)][size_t(pressed)] + times);
  }
  // What was said, as "sync remedya" (heard to the end) or "async percent".
  std::vector<std::string> heard() {
    std::vector<std::string> h;
    for (const std::string& line : effects.said) {
      const auto space = line.find(' ');
      const auto last = line.rfind(' ');
      if (space == std::string::npos || space == last) continue;  // no speech
      const std::string kind = line.substr(0, space);
      if (kind != "prompt" && kind != "text") continue;
      const std::string wait = line.substr(last + 1);
      h.push_back((wait == "wait" ? "sync " : "async ") + line.substr(space + 1, last - space - 1));
    }
    effects.said.clear();
    return h;
  }
  Control& control(const char* name, int index = -1) { return effects.screen()(name, index); }
  std::string caption(const char* name) { return control(name).caption(); }
};

TEST_F(Analysis, NothingSincePracticeIsTooLittle) {
  findWeakKeys(drill);
  EXPECT_EQ(heard(), std::vector<std::string>{"sync remedya"});
  EXPECT_TRUE(s.remedialKeys.empty());
  EXPECT_EQ(section, Section::kMenu);
  EXPECT_FALSE(s.runCompleted);
}

TEST_F(Analysis, NineteenAttemptsAfterACompletedRunAreTooFewAndClearTheFlag) {
  press(kF, kF, 15);
  press(kQ, kW, 4);
  findWeakKeys(drill);
  EXPECT_EQ(s.attemptCount, 19);
  EXPECT_EQ(s.correctCount, 15);
  EXPECT_EQ(heard(), std::vector<std::string>{"sync remedya"});
  EXPECT_FALSE(s.runCompleted);
  EXPECT_TRUE(s.remedialKeys.empty());
  // Twenty would have been enough: the flag stays cleared until a run completes again.
  press(kF, kF, 1);
  findWeakKeys(drill);
  EXPECT_EQ(heard(), std::vector<std::string>{"sync remedya"});
}

TEST_F(Analysis, TwentyAttemptsWithoutACompletedRunAreTooLittle) {
  s.runCompleted = false;
  press(kF, kF, 20);
  findWeakKeys(drill);
  EXPECT_EQ(heard(), std::vector<std::string>{"sync remedya"});
  EXPECT_EQ(section, Section::kMenu);
}

struct AccuracyCase {
  int right, wrong;
  int percent;
  const char* verdict;
};

class AccuracyRounding : public Analysis, public ::testing::WithParamInterface<AccuracyCase> {};

TEST_P(AccuracyRounding, HalvesGoToTheEvenNeighbour) {
  const AccuracyCase c = GetParam();
  // Spread over keys so that no key is weak: at most one wrong press each.
  press(kF, kF, c.right);
  for (int i = 0; i < c.wrong; ++i) press(i + 1, 0, 1);
  findWeakKeys(drill);
  const std::string percent = std::to_string(c.percent);
  EXPECT_EQ(caption("lblBC"), percent + " %");
  EXPECT_EQ(caption("lblScore"),
            "Score: " + std::to_string(c.right) + " / " + std::to_string(c.right + c.wrong));
  EXPECT_EQ(heard(), (std::vector<std::string>{"sync overall", "sync " + percent, "async percent",
                                               std::string("async ") + c.verdict}));
}

INSTANTIATE_TEST_SUITE_P(Remedial, AccuracyRounding,
                         ::testing::Values(AccuracyCase{35, 5, 88, "remedyb"},
                                           AccuracyCase{25, 15, 62, "remedyb"},
                                           AccuracyCase{36, 4, 90, "remedyc"}));

TEST_F(Analysis, NinetyPercentOffersTheWeakKeys) {
  press(kF, kF, 84);
  press(kQ, kQ, 4);
  press(kQ, kW, 2);  // Q wrong 2 of 6: weak
  findWeakKeys(drill);
  EXPECT_EQ(s.attemptCount, 90);
  EXPECT_EQ(s.correctCount, 88);
  // 88 of 90 is 98 percent; weak keys make a remedial exercise.
  EXPECT_EQ(s.remedialKeys, "Q");
  EXPECT_EQ(heard().back(), "async remedyd");
  EXPECT_TRUE(control("lblBC").visible());
  EXPECT_EQ(section, Section::kLetters);
}

TEST_F(Analysis, ExactlyNinetyOffersAndEightyNineReturns) {
  // 90 of 100, with Q weak.
  press(kF, kF, 86);
  press(kQ, kQ, 4);
  press(kQ, kW, 2);
  for (int i = 0; i < 8; ++i) press(i + 1, 0, 1);
  findWeakKeys(drill);
  EXPECT_EQ(caption("lblBC"), "90 %");
  EXPECT_EQ(s.remedialKeys, "Q");
  EXPECT_EQ(heard().back(), "async remedyd");

  // One right press fewer and one wrong more: 89 of 100.
  reset();
  press(kF, kF, 85);
  press(kQ, kQ, 4);
  press(kQ, kW, 2);
  for (int i = 0; i < 9; ++i) press(i + 1, 0, 1);
  findWeakKeys(drill);
  EXPECT_EQ(caption("lblBC"), "89 %");
  // Back at the main menu, with nothing more to say.
  EXPECT_EQ(effects.said.back(), "settle at menu");
  EXPECT_EQ(heard().back(), "async remedyb");
  EXPECT_TRUE(s.remedialKeys.empty());
  EXPECT_FALSE(control("lblBC").visible());
  EXPECT_EQ(s.wordPos, 0);
  EXPECT_EQ(s.firstUnscoredWord, 0);
}

struct WeakCase {
  int wrong, presses;
  bool weak;
};

class WeakKeys : public Analysis, public ::testing::WithParamInterface<WeakCase> {};

TEST_P(WeakKeys, NeedTwoWrongAndAThirdOfThePresses) {
  const WeakCase c = GetParam();
  press(kF, kF, 200);
  press(kQ, kQ, c.presses - c.wrong);
  press(kQ, kW, c.wrong);
  findWeakKeys(drill);
  EXPECT_EQ(s.remedialKeys, c.weak ? "Q" : "");
}

INSTANTIATE_TEST_SUITE_P(Remedial, WeakKeys,
                         ::testing::Values(WeakCase{2, 6, true}, WeakCase{2, 7, false},
                                           WeakCase{1, 1, false}, WeakCase{3, 9, true},
                                           WeakCase{2, 2, true}));

struct SectionCase {
  int section;
  int button;
  const char* characters;
};

class WeakCharacters : public Analysis, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(WeakCharacters, ComeFromTheKeyOnTheButton) {
  const SectionCase c = GetParam();
  section = static_cast<Section>(c.section);
  press(kF, kF, 200);
  press(c.button, c.button, 2);
  press(c.button, 0, 2);
  findWeakKeys(drill);
  EXPECT_EQ(s.remedialKeys, c.characters);
}

INSTANTIATE_TEST_SUITE_P(Remedial, WeakCharacters,
                         ::testing::Values(SectionCase{2, kOne, "1!"}, SectionCase{2, kA, "aA"},
                                           SectionCase{2, kSpace, " "}, SectionCase{1, kA, "A"},
                                           SectionCase{1, kSpace, " "},
                                           // The semicolon key's code lies above 128: never found.
                                           SectionCase{2, kSemicolon, ""}));

TEST_F(Analysis, SeveralWeakKeysInButtonOrder) {
  section = Section::kPunctuation;
  press(kF, kF, 200);
  press(kS, 0, 2);
  press(kOne, 0, 3);
  press(kA, 0, 2);
  findWeakKeys(drill);
  EXPECT_EQ(s.remedialKeys, "1!aAsS");
}

TEST_F(Analysis, SectionOneFoldsTheExamWordsInOnce) {
  press(kF, kF, 30);
  s.wordTable.blocks[1][1] = "ABILITY";
  s.wordTable.blocks[2][1] = "ABLE";
  s.wordTable.blocks[1][2] = "ZOO";
  s.wordTable.blocks[2][2] = "ZOO";
  s.wordTable.blocks[1][3] = "ADD";  // being typed when the exam ended
  s.wordTable.blocks[2][3] = "QQ";
  s.wordPos = 3;
  s.firstUnscoredWord = 3;
  findWeakKeys(drill);
  const auto& m = s.confusionCounts;
  EXPECT_EQ(m[kA][kA], 1);
  EXPECT_EQ(m[47][47], 1);  // B
  EXPECT_EQ(m[22][37], 1);  // I typed as L
  EXPECT_EQ(m[37][17], 1);  // L typed as E
  EXPECT_EQ(m[kSpace][kSpace], 2);
  EXPECT_EQ(m[43][43], 1);  // Z
  EXPECT_EQ(m[23][23], 2);  // O twice
  EXPECT_EQ(m[kA][kQ], 0);
  EXPECT_EQ(s.attemptCount, 30 + 4 + 3 + 2);
  EXPECT_EQ(s.wordPos, 0);
  EXPECT_EQ(s.firstUnscoredWord, 1);
  // Section 2 does not read the words.
  reset();
  section = Section::kPunctuation;
  press(kF, kF, 30);
  s.wordPos = 3;
  findWeakKeys(drill);
  EXPECT_EQ(s.attemptCount, 30);
  EXPECT_EQ(s.wordPos, 3);
}

// Braille: cell asked and missed counts.
struct Braille : Analysis {
  void SetUp() override {
    Analysis::SetUp();
    section = Section::kBraille;
    s.runCompleted = false;  // the Braille analysis does not look at it
  }
  void cell(int c, int asked, int missed) {
    s.brailleCellCounts[size_t(c)].asked = static_cast<int>(asked);
    s.brailleCellCounts[size_t(c)].missed = static_cast<int>(missed);
  }
};

TEST_F(Braille, TwoMissedOfEightIsNotWeakTwoOfSevenIs) {
  cell(1, 40, 0);  // a
  cell(3, 8, 2);   // b
  findWeakBrailleCells(drill);
  EXPECT_EQ(s.remedialKeys, "");
  EXPECT_EQ(heard().back(), "async remedyc");

  cell(1, 40, 0);
  cell(3, 7, 2);
  findWeakBrailleCells(drill);
  EXPECT_EQ(s.remedialKeys, std::string(braille.text(3)));
  EXPECT_EQ(s.attemptCount, 47);
  EXPECT_EQ(s.correctCount, 45);
  EXPECT_EQ(caption("lblBC"), "96 %");
  EXPECT_EQ(heard(), (std::vector<std::string>{"async overall", "async 96", "async percent",
                                               "async remedyd"}));
}

TEST_F(Braille, FiveAttemptsSpeakTheAccuracyThenTooLittle) {
  cell(1, 5, 1);
  s.wordPos = 12;
  findWeakBrailleCells(drill);
  EXPECT_EQ(heard(), (std::vector<std::string>{"async overall", "async 80", "async percent",
                                               "async remedya"}));
  EXPECT_TRUE(s.remedialKeys.empty());
  EXPECT_EQ(s.wordPos, 0);
  // The counts are spent.
  EXPECT_EQ(s.brailleCellCounts[1].asked, 0);
  EXPECT_EQ(s.brailleCellCounts[1].missed, 0);
}

TEST_F(Braille, NothingAskedSaysOnlyTooLittle) {
  findWeakBrailleCells(drill);
  EXPECT_EQ(heard(), std::vector<std::string>{"async remedya"});
}

TEST_F(Braille, BelowEightyPercentNeedsMorePractice) {
  cell(1, 10, 3);  // weak, but 70 percent overall
  findWeakBrailleCells(drill);
  EXPECT_EQ(heard().back(), "async remedyb1");
  EXPECT_TRUE(s.remedialKeys.empty());
  EXPECT_FALSE(control("lblBC").visible());
}

}  // namespace
}  // namespace tavrin
