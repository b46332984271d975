// Scoring what was typed in the exams: dictated words letter by letter, proverb answers word by
// word, and the confusions a proverb answer leaves for the remedial analysis.
#include "lessons/exam_scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/key_catalogue.h"

namespace tavrin {
namespace {

struct WordCase {
  const char* target;
  const char* typed;
  int correct;
  int attempts;
};

class WordScoring : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordScoring, CountsLettersInPlaceAndTheEndingSpace) {
  const WordCase c = GetParam();
  const ExamScore score = scoreWord(c.target, c.typed);
  EXPECT_EQ(score.correct, c.correct) << c.typed << " for " << c.target;
  EXPECT_EQ(score.attempts, c.attempts) << c.typed << " for " << c.target;
}

INSTANTIATE_TEST_SUITE_P(
    Exam, WordScoring,
    ::testing::Values(
        // A and B match in place, L and E do not; the space counts on both sides.
        WordCase{"ABILITY", "ABLE", 3, 5},
        // Typed exactly: the length and the space, all right.
        WordCase{"ZOO", "ZOO", 4, 4}, WordCase{"BANANA", "BANANA", 7, 7},
        // Past the target's end a typed letter meets a space and is wrong.
        WordCase{"ZOO", "ZOOS", 4, 5},
        // Nothing typed: the space bar alone ended the word.
        WordCase{"WHEEL", "", 1, 1},
        // A letter out of place matches nothing after it.
        WordCase{"ADD", "DAD", 2, 4}));

TEST(CommonLetters, WalksBothWordsFromTheFront) {
  EXPECT_EQ(commonLetters("stich", "stitch"), 5);
  EXPECT_EQ(commonLetters("stitch", "stitch"), 6);
  EXPECT_EQ(commonLetters("xyz", "stitch"), 0);
  // The longer word loses its first character, the proverb word when both are as long.
  EXPECT_EQ(commonLetters("ab", "ba"), 1);
  EXPECT_EQ(commonLetters("tme", "time"), 3);
  EXPECT_EQ(commonLetters("timme", "time"), 4);
  EXPECT_EQ(commonLetters("a", ""), 0);
}

struct Pair {
  int expected;
  int pressed;
  int count;
};

struct Right {
  int button;
  int count;
};

struct ProverbCase {
  const char* name;
  const char* proverb;
  const char* answer;
  int correct;
  int attempts;
  std::vector<Pair> confusions;  // off-diagonal counts expected (all others 0)
  std::vector<Right> right;      // some diagonal counts expected
};

class ProverbScoring : public ::testing::TestWithParam<ProverbCase> {
 protected:
  void SetUp() override { keys.build(KeyboardLayout::kUnitedKingdom); }
  KeyCatalogue keys;
};

TEST_P(ProverbScoring, ScoresWordByWord) {
  const ProverbCase& c = GetParam();
  ConfusionCounts confusion{};
  const ExamScore score = scoreProverb(keys, c.proverb, c.answer, confusion);
  EXPECT_EQ(score.correct, c.correct);
  EXPECT_EQ(score.attempts, c.attempts);
  ConfusionCounts offDiagonal{};
  for (const Pair& p : c.confusions) offDiagonal[size_t(p.expected)][size_t(p.pressed)] = p.count;
  for (int e = 0; e < kConfusionButtons; ++e)
    for (int p = 0; p < kConfusionButtons; ++p)
      if (e != p) {
        EXPECT_EQ(confusion[size_t(e)][size_t(p)], offDiagonal[size_t(e)][size_t(p)])
            << "expected button " << e << ", pressed " << p;
      }
  for (const Right& r : c.right)
    EXPECT_EQ(confusion[size_t(r.button)][size_t(r.button)], r.count) << "button " << r.button;
}

// Buttons: a and A 29, t 19, i 22, o 23, space 57, full stop 51.
INSTANTIATE_TEST_SUITE_P(
    Exam, ProverbScoring,
    ::testing::Values(
        // The whole proverb: its length and the ending, every character right.
        ProverbCase{"Exact",
                    "A stitch in time saves nine.",
                    "A stitch in time saves nine.",
                    29,
                    29,
                    {},
                    {{57, 5}, {19, 3}, {51, 1}, {29, 2}}},
        // Five words in place (2, 3, 5, 6, 6); stich wins against stitch with 5 of 6; the
        // missing t counts against button 0.
        ProverbCase{"Stich",
                    "A stitch in time saves nine.",
                    "A stich in time saves nine.",
                    27,
                    28,
                    {{19, 0, 1}},
                    {{57, 0}, {19, 1}, {29, 2}}},
        // An extra word after a full match: its length attempted, nothing right.
        ProverbCase{"ExtraWord",
                    "A stitch in time saves nine.",
                    "A stitch in time saves nine. again",
                    29,
                    34,
                    {},
                    {}},
        // The pound sign lies above the character table: it is recorded with button 0.
        ProverbCase{"PoundSign",
                    "A stitch in time saves nine.",
                    "\xA3 stitch in time saves nine.",
                    27,
                    28,
                    {{29, 0, 1}},
                    {}},
        // Same length, different letters: every place is recorded as a pair.
        ProverbCase{"SameLength", "It's a dog.", "It's a dig.", 10, 11, {{23, 22, 1}}, {}},
        // Words out of place still find their proverb word; a longer typed word records
        // nothing.
        ProverbCase{
            "OutOfPlace", "Look before you leap.", "Look you before leapss.", 19, 21, {}, {}},
        // Two spaces give an empty typed word, which is skipped.
        ProverbCase{"DoubleSpace", "Time flies.", "Time  flies.", 11, 11, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the learner's history keeps of an exam: each character the score measured, and what was
// typed for it ("" for nothing), in the order the score took them.
TEST(ComparedCharacters, AreWhatTheScoreMeasured) {
  auto text = [](const ComparedCharacters& compared) {
    std::string out;
    for (const ComparedCharacter& c : compared)
      out += (out.empty() ? "" : " ") + std::string(1, c.expected) + ">" + c.typed;
    return out;
  };
  const std::pair<std::pair<const char*, const char*>, const char*> words[] = {
      {{"ABILITY", "ABLE"}, "A>A B>B I>L L>E  > "},
      {{"ZOO", "ZOO"}, "Z>Z O>O O>O  > "},
      {{"ZOO", "ZOOS"}, "Z>Z O>O O>O  >S  > "},
      {{"WHEEL", ""}, " > "},
  };
  for (const auto& [pair, expected] : words) {
    ComparedCharacters compared;
    scoreWord(pair.first, pair.second, &compared);
    EXPECT_EQ(text(compared), expected) << pair.second << " for " << pair.first;
  }
  KeyCatalogue keys;
  keys.build(KeyboardLayout::kUnitedKingdom);
  ConfusionCounts confusion{};
  ComparedCharacters compared;
  scoreProverb(keys, "A stitch in time saves nine.", "A stich in time saves nine.", confusion,
               &compared);
  EXPECT_EQ(text(compared),
            "A>A i>i n>n t>t i>i m>m e>e s>s a>a v>v e>e s>s n>n i>i n>n e>e .>. "
            "s>s t>t i>i t> c>c h>h");
  compared.clear();
  scoreProverb(keys, "It's a dog.", "It's a dig.", confusion, &compared);
  EXPECT_EQ(text(compared), "I>I t>t '>' s>s a>a d>d o>i g>g .>.");
}

TEST(Counts, HoldAtTheirLimits) {
  int count = 32760;
  addToCount(count, 100);
  EXPECT_EQ(count, INT16_MAX);
  count = 5;
  addToCount(count, 3);
  EXPECT_EQ(count, 8);
}

}  // namespace
}  // namespace tavrin
