// Drawing spelling questions and spelling words out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "spelling/spelling_draw.h"

namespace tavrin {
namespace {

TEST(SpellingDraw, AskedListMatchesWholeNumbersOnly) {
  struct Case {
    const char* list;
    int number;
    bool asked;
  } cases[] = {
      {"\t17\t", 17, true},    {"\t17\t", 170, false},    {"\t17\t", 7, false},
      {"\t17\t", 1, false},    {"\t3\t170\t", 17, false}, {"\t3\t170\t", 170, true},
      {"\t3\t170\t", 3, true}, {"\t", 1, false},          {"\t248\t1\t", 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(askedBefore(c.list, c.number), c.asked) << c.list << " " << c.number;
}

TEST(SpellingDraw, NoNumberTwiceInATestAndEveryOneInRange) {
  struct Kind {
    int kind;
    int count;
    int lowChoice, highChoice;
  } kinds[] = {{kSpellRightOrWrong, kSpellPairCount, 1, 2},
               {kSpellMultipleChoice, kSpellPairCount, 0, 1},
               {kSpellStraight, kSpellWordCount, 0, 0}};
  for (const Kind& k : kinds) {
    RandomSource random(42);
    std::string asked = "\t";
    std::set<int> rows;
    // Ten questions and many skips, still short of the list's limit.
    for (int i = 0; i < 80; ++i) {
      DrawnQuestion q = drawQuestion(k.kind, asked, random);
      EXPECT_TRUE(rows.insert(q.row).second) << "row " << q.row << " drawn twice";
      EXPECT_GE(q.row, 1);
      EXPECT_LE(q.row, k.count);
      EXPECT_GE(q.choice, k.lowChoice);
      EXPECT_LE(q.choice, k.highChoice);
    }
    EXPECT_EQ(asked.front(), '\t');
  }
}

TEST(SpellingDraw, TheDrawnNumberIsRecordedAndTheListStartsAgainPastFourHundred) {
  RandomSource random(7);
  std::string asked = "\t";
  DrawnQuestion q = drawQuestion(kSpellStraight, asked, random);
  EXPECT_EQ(asked, "\t" + std::to_string(q.row) + "\t");

  // A list just under the limit: the next number takes it past 400 and it empties.
  std::string full = "\t";
  for (int n = 1000; full.size() < kAskedListLimit - 2; ++n) full += std::to_string(n) + "\t";
  full.resize(kAskedListLimit - 2);
  full.back() = '\t';
  drawQuestion(kSpellRightOrWrong, full, random);
  EXPECT_EQ(full, "\t");
}

TEST(SpellingDraw, BothChoicesComeUp) {
  RandomSource random(3);
  std::set<int> coins, orders;
  for (int i = 0; i < 40; ++i) {
    std::string asked = "\t";
    coins.insert(drawQuestion(kSpellRightOrWrong, asked, random).choice);
    orders.insert(drawQuestion(kSpellMultipleChoice, asked, random).choice);
  }
  EXPECT_EQ(coins, (std::set<int>{1, 2}));
  EXPECT_EQ(orders, (std::set<int>{0, 1}));
}

TEST(SpellingDraw, SpelledOutInCapitalsWithCommas) {
  struct Case {
    const char* word;
    const char* spoken;
  } cases[] = {
      {"cat", "C, A, T"}, {"Wednesday", "W, E, D, N, E, S, D, A, Y"}, {"a", "A"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(spelledOut(c.word), c.spoken);
  EXPECT_EQ(lowerCased("FebRUary"), "february");
}

}  // namespace
}  // namespace tavrin
