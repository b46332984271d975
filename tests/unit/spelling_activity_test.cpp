// The spelling section as an activity on its own: its keys in, its effects recorded. No window,
// no speech engine, no timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "platform/key_codes.h"
#include "recording_effects.h"
#include "spelling/spelling_activity.h"

namespace tavrin {
namespace {

struct MissedWords : HistoryStorage {
  bool keepRun(const RunRecord&) override { return true; }
  bool keepSpellingTest(const SpellingRecord& test) override {
    tests.push_back(test);
    return true;
  }
  std::optional<BestRun> bestRun(int, int, int) override { return std::nullopt; }
  std::optional<Target> target(int) override { return std::nullopt; }
  std::vector<SpellingRecord> tests;
};

// Three words; the first has two wrong spellings, as a class's list may give.
LessonMaterial threeWords() {
  LessonMaterial m;
  m.spellPairs.assign(4, SpellPair{});
  m.spellPairs[1] = {"receive", "recieve"};
  m.spellPairs[2] = {"because", "becuase"};
  m.spellPairs[3] = {"friend", "freind"};
  m.spellMisspellings.resize(4);
  m.spellMisspellings[1] = {"recieve", "receeve"};
  m.spellWords = {"receive", "because", "friend"};
  m.listsInUse.spelling = "Week 5";
  return m;
}

struct Spelling : ::testing::Test {
  FakePlatform platform;
  KeyCapture capture{platform};
  KeyCatalogue keys;
  MissedWords store;
  ResultHistory history;
  RandomSource random{7};
  LessonMaterial material = threeWords();
  Settings settings;
  SpellingActivity activity{
      Services{settings, platform, capture, keys, history, random, platform, material}};
  RecordingEffects effects;

  Spelling() {
    history.attach(&store, [] { return int64_t{0}; });
  }
  void press(int keyCode) { activity.keyDown(keyCode, 0, effects); }
  // Chooses menu line `line` (0 right or wrong, 1 multiple choice, 2 straight) and begins.
  void begin(int line) {
    activity.enter(effects);
    for (int i = 0; i <= line; ++i) press(vk::kDown);
    effects.said.clear();
    press(vk::kEnter);
  }
  const SpellingState& state() const { return activity.state(); }
  // Picks the right line of a right-or-wrong question and answers.
  void answerRight() {
    const int rightLine = state().rightChoice == 1 ? 0 : 1;
    press(rightLine == 0 ? vk::kDown : vk::kUp);
    press(vk::kEnter);
  }
};

TEST_F(Spelling, TenRightAnswersScoreTenAndTheMenuComesBack) {
  begin(0);
  EXPECT_EQ(state().kind, kSpellRightOrWrong);
  for (int q = 1; q <= 10; ++q) {
    ASSERT_EQ(state().question, q + 1);
    answerRight();
  }
  // Each question's number is on the screen before it is said, and said to its end.
  for (int q = 1; q <= 10; ++q) {
    const auto said = std::find(effects.said.begin(), effects.said.end(),
                                "prompt q" + std::to_string(q) + " wait");
    ASSERT_NE(said, effects.said.end()) << q;
    EXPECT_EQ(*(said - 1), "repaint") << q;
  }
  EXPECT_TRUE(effects.has("sound hal wait"));
  EXPECT_TRUE(effects.has(
      "text That's the end of the test. You scored 10 out of 10, maybe you'd like to try again "
      "wait"));
  ASSERT_EQ(store.tests.size(), 1u);
  EXPECT_EQ(store.tests[0].right, 10);
  EXPECT_EQ(store.tests[0].list, "Week 5");
  // Back at the spelling menu, afresh.
  EXPECT_EQ(state().question, 1);
  EXPECT_EQ(state().kind, kSpellNone);
  EXPECT_EQ(state().score, 0);
  EXPECT_EQ(state().line, -1);
  EXPECT_EQ(effects.said.back(), "prompt spellmenu nowait");
}

TEST_F(Spelling, EscapeAtItsMenuCutsAndGoesBackToTheMainMenu) {
  activity.enter(effects);
  effects.said.clear();
  press(vk::kEscape);
  EXPECT_EQ(effects.said, (std::vector<std::string>{"cut", "move to 0"}));
}

TEST_F(Spelling, AWrongSpellingIsOneOfTheListsAndTheListIsLeftAsItWas) {
  const LessonMaterial before = threeWords();
  begin(0);
  for (int q = 1; q <= 10; ++q) {
    const std::string shown = effects.screen()("lblBC").caption();
    if (state().row == 1) {
      EXPECT_TRUE(shown == "receive" || shown == "recieve" || shown == "receeve") << shown;
    }
    answerRight();
  }
  for (size_t row = 1; row < 4; ++row)
    EXPECT_EQ(material.spellPairs[row].misspelt, before.spellPairs[row].misspelt) << row;
}

TEST_F(Spelling, AWrongStraightSpellingIsNotedAndSpeltOut) {
  begin(2);
  const std::string word = material.spellWords[size_t(state().row - 1)];
  press('X');
  press(vk::kBackspace);
  EXPECT_EQ(state().typedWord, "");
  press('Q');
  effects.said.clear();
  press(vk::kEnter);
  // Wrong: the sound, "wrong" and the word spelt out, each heard before the next question.
  std::string spelt;
  for (char c : word) spelt += std::string(spelt.empty() ? "" : ", ") + char(std::toupper(c));
  const std::vector<std::string> expected{"sound neg", "prompt wrong wait",
                                          "text " + spelt + " wait"};
  ASSERT_GE(effects.said.size(), 5u);
  EXPECT_EQ(effects.said[0], "repaint");
  EXPECT_EQ(effects.said[1].substr(0, 9), expected[0]);
  EXPECT_EQ(effects.said[2], expected[1]);
  EXPECT_EQ(effects.said[3], expected[2]);
  EXPECT_EQ(state().score, 0);
  EXPECT_EQ(state().question, 3);
  // The rest answered wrong too: the test is kept with the word and what was typed.
  for (int q = 2; q <= 10; ++q) {
    press('Q');
    press(vk::kEnter);
  }
  ASSERT_EQ(store.tests.size(), 1u);
  ASSERT_EQ(store.tests[0].missed.size(), 10u);
  EXPECT_EQ(store.tests[0].missed[0].word, word);
  EXPECT_EQ(store.tests[0].missed[0].answer, "q");
}

TEST_F(Spelling, HelpFollowsTheKindOfTest) {
  activity.enter(effects);
  EXPECT_EQ(activity.helpPrompt(), "help50");
  for (int line = 0; line < 3; ++line) {
    begin(line);
    EXPECT_EQ(activity.helpPrompt(), "help5" + std::to_string(line + 1));
  }
}

}  // namespace
}  // namespace tavrin
