// Journeys through the exams and the remedial part: a learner types the words and proverbs
// they hear, hears the result at the end of each run, and goes on through the remedial
// analysis back to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/key_catalogue.h"
#include "in_process_sim.h"
#include "lessons/exam_scoring.h"
#include "lessons/exams.h"
#include "platform/key_codes.h"
#include "platform/ui/colour.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

// Opens a keyboard section from the menu and skips practice, exercise and test with Esc, so
// that the exam waits for the space bar.
std::string toExam(int section) {
  std::string s = "wait 1000\n";
  for (int i = 0; i < section; ++i) s += "key down\n";
  return s + "key enter\nkey space\nkey esc\nwait 400\nkey esc\nwait 400\nkey esc\nwait 400\n";
}

using journey::Said;

// The shared in-process harness, with typing and running a run out.
struct Sim : journey::InProcessSim {
  using InProcessSim::InProcessSim;

  // The script line that types a character: its key, with Shift when the character needs it.
  std::string keyFor(char c) {
    if (c == ' ') return "key space\n";
    const auto key = tutor().keys.keyOfCharacter(std::string(1, c));
    if (!key) return "";
    return "key " + std::to_string(key->keyCode) + (key->shifted ? " shift\n" : "\n");
  }
  void type(const std::string& text) {
    for (char c : text) run(keyFor(c));
  }
  // Lets the running run reach its end, with a Shift now and then so that the idle timer never
  // pauses the tutor (Shift alone types nothing in any exam).
  void runOut() {
    for (int i = 0; i < 100 && session().phase == Phase::kRunning; ++i) {
      run("wait 5000\n");
      if (session().phase == Phase::kRunning) run("key shift\n");
    }
  }
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int buttonOfLetter(Sim& sim, char c) {
  return sim.tutor().keys.record(static_cast<unsigned char>(c)).button;
}

// The literal texts heard, in order, with whether each was waited for.
std::vector<std::string> literals(const std::vector<Said>& said) {
  std::vector<std::string> out;
  for (const Said& s : said)
    if (s.key.empty()) out.push_back((s.sync ? "sync " : "async ") + s.text);
  return out;
}

std::string result(int right, int attempts, int seconds) {
  const int speed = static_cast<int>(std::nearbyint(60.0 / seconds * (attempts / 5.0)));
  const int accuracy = static_cast<int>(std::nearbyint(100.0 * right / attempts));
  return "You scored " + std::to_string(right) + " out of " + std::to_string(attempts) +
         ". Your speed was " + std::to_string(speed) + " words per minute and your accuracy was " +
         std::to_string(accuracy) + " percent";
}

TEST(ExamSetUp, FiveThousandWordsFromTheListNeverTheSameTwiceInARow) {
  Sim sim(toExam(1));
  const DrillState& s = sim.drill();
  const TutorSession& place = sim.session();
  ASSERT_EQ(place.part, Part::kExam);
  EXPECT_EQ(s.wordPos, 0);
  EXPECT_EQ(s.firstUnscoredWord, 1);
  std::set<std::string> list;
  for (size_t i = 0; i < 238; ++i) list.insert(sim.tutor().material.words[i]);
  std::set<std::string> used;
  for (int j = 1; j <= 5000; ++j) {
    const std::string& w = s.wordTable.blocks[1][size_t(j)];
    ASSERT_FALSE(w.empty()) << j;
    EXPECT_EQ(list.count(lower(w)), 1u) << w;
    EXPECT_TRUE(std::none_of(w.begin(), w.end(), ::islower)) << w;
    if (j > 1) {
      EXPECT_NE(w, s.wordTable.blocks[1][size_t(j - 1)]) << j;
    }
    EXPECT_TRUE(s.wordTable.blocks[2][size_t(j)].empty());
    used.insert(w);
  }
  // The whole list is in use, first word to last.
  EXPECT_EQ(used.size(), 238u);
  EXPECT_EQ(s.currentItem, lower(s.wordTable.blocks[1][5000]));
}

TEST(WordExam, ALearnerTypesTheWordsTheyHear) {
  Sim sim("seed 11\n" + toExam(1));
  sim.fresh();
  sim.run("key space\n");
  const DrillState& s = sim.drill();
  const std::string first = s.wordTable.blocks[1][1];
  const std::string second = s.wordTable.blocks[1][2];
  const std::string third = s.wordTable.blocks[1][3];
  // The word is shown and said, and heard to its end; its first letter is lit.
  EXPECT_EQ(literals(sim.heard()), std::vector<std::string>{"sync " + first});
  EXPECT_EQ(sim.control("lblBC").caption(), first);
  EXPECT_TRUE(sim.control("lblBC").visible());
  EXPECT_EQ(sim.litButtons(), std::vector<int>{buttonOfLetter(sim, first[0])});

  // Letter by letter, the next letter is lit, and the space bar after the last.
  for (size_t i = 0; i < first.size(); ++i) {
    sim.run("key " + lower(first.substr(i, 1)) + "\n");
    const int next = i + 1 < first.size() ? buttonOfLetter(sim, first[i + 1]) : 57;
    EXPECT_EQ(sim.litButtons(), std::vector<int>{next}) << "after letter " << i + 1;
  }
  EXPECT_TRUE(sim.heard().empty());  // nothing is judged while typing
  sim.run("key space\n");
  EXPECT_EQ(literals(sim.heard()), std::vector<std::string>{"sync " + second});
  EXPECT_EQ(sim.control("lblBC").caption(), second);
  EXPECT_EQ(s.wordPos, 2);

  // The second word with a wrong first letter; Enter ends it as well as the space bar.
  const char wrong = second[0] == 'Q' ? 'z' : 'q';
  sim.run(std::string("key ") + wrong + "\n");
  for (size_t i = 1; i < second.size(); ++i) sim.run("key " + lower(second.substr(i, 1)) + "\n");
  sim.run("key enter\n");
  EXPECT_EQ(literals(sim.heard()), std::vector<std::string>{"sync " + third});

  // The third word is only begun when the time runs out.
  sim.run("key " + lower(third.substr(0, 1)) + "\n");
  sim.runOut();
  const int right = int(first.size()) + 1 + int(second.size());
  const int attempts = int(first.size()) + 1 + int(second.size()) + 1;
  const std::string text = sim.out.str();
  EXPECT_NE(text.find("\"That's the end of the exam\" [endofexam]"), std::string::npos) << text;
  EXPECT_NE(text.find(result(right, attempts, 60)), std::string::npos) << text;
  EXPECT_EQ(s.runSeconds, 120);

  // The next run shows the unfinished word again, its typing kept, and scores it.
  EXPECT_EQ(s.wordPos, 3);
  sim.fresh();
  sim.run("key space\n");
  EXPECT_EQ(literals(sim.heard()), std::vector<std::string>{"sync " + third});
  EXPECT_EQ(s.wordTable.blocks[2][3], third.substr(0, 1));
  for (size_t i = 1; i < third.size(); ++i) sim.run("key " + lower(third.substr(i, 1)) + "\n");
  sim.run("key space\n");
  sim.runOut();
  EXPECT_NE(sim.out.str().find(result(int(third.size()) + 1, int(third.size()) + 1, 120)),
            std::string::npos);
}

TEST(WordExam, SectionOneScoresItsTypedWordsAndSectionFourTheBrailleOnes) {
  Sim sim(toExam(1));
  DrillState& s = sim.drill();
  TutorSession& place = sim.session();
  auto words = [&](int section) {
    place.section = static_cast<Section>(section);
    s.wordTable.blocks[1][1] = "ABILITY";
    s.wordTable.blocks[2][1] = "ABILITY";
    s.wordTable.blocks[3][1] = "ABLE";
    s.wordPos = 2;
    s.firstUnscoredWord = 1;
    sim.drillStep(scoreWords);
    EXPECT_EQ(s.firstUnscoredWord, 2);
    return std::make_pair(int(s.correctCount), int(s.attemptCount));
  };
  EXPECT_EQ(words(1), std::make_pair(8, 8));
  EXPECT_EQ(words(4), std::make_pair(3, 5));
  // Words already scored in an earlier run are not scored again.
  sim.drillStep(scoreWords);
  EXPECT_EQ(s.attemptCount, 0);
}

TEST(WordExam, ShiftAloneMovesTheLitKeyOnWithoutALetter) {
  Sim sim("seed 4\n" + toExam(1) + "key space\n");
  const std::string word = sim.drill().wordTable.blocks[1][1];
  sim.run("key shift\n");
  EXPECT_EQ(sim.litButtons(), std::vector<int>{buttonOfLetter(sim, word[1])});
  EXPECT_EQ(sim.drill().wordTable.blocks[2][1], "");
  EXPECT_EQ(sim.drill().itemPos, 2);
}

TEST(WordExam, TheLetterIsPromptedThreeTicksAfterAKey) {
  Sim sim("seed 4\n" + toExam(1) + "key space\n");
  const std::string word = sim.drill().wordTable.blocks[1][1];
  sim.run("key " + lower(word.substr(0, 1)) + "\n");
  sim.heard();
  std::map<int, std::vector<std::string>> said;
  for (int i = 1; i <= 3; ++i)
    if (auto k = sim.tick(); !k.empty()) said[i] = k;
  const std::string code = std::to_string(int(std::tolower(static_cast<unsigned char>(word[1]))));
  EXPECT_EQ(said, (std::map<int, std::vector<std::string>>{{3, {"a_" + code}}}));
}

TEST(ProverbExam, TheNextWordIsSpokenAtEachSpaceAndEnterAfterTheLast) {
  Sim sim("seed 3\n" + toExam(2));
  sim.fresh();
  sim.run("key space\n");
  Tutor& t = sim.tutor();
  const DrillState& s = sim.drill();
  const int n = s.proverbIndex;
  ASSERT_GE(n, 1);
  ASSERT_LE(n, 121);
  const std::string proverb = t.material.proverbs[size_t(n)].text;
  char number[8];
  std::snprintf(number, sizeof number, "%03d", n);
  EXPECT_EQ(s.currentItem, number);
  // The whole proverb, heard to its end, in the part label fitted to its width.
  EXPECT_EQ(literals(sim.heard()), std::vector<std::string>{"sync " + proverb});
  Control& label = sim.control("lblPart");
  EXPECT_TRUE(label.visible());
  EXPECT_EQ(label.caption(), proverb);
  EXPECT_DOUBLE_EQ(label.font().size, 6 * label.width() / t.form.textWidth(proverb, Font{}));

  // Typing it: at each space of the proverb the word that follows is said, without waiting.
  std::vector<std::string> expected;
  for (size_t i = 0; i + 1 < proverb.size(); ++i)
    if (proverb[i] == ' ') {
      const size_t end = proverb.find_first_of(" .,", i + 1);
      expected.push_back("async " + proverb.substr(i + 1, end - i - 1));
    }
  std::vector<std::string> said;
  for (char c : proverb) {
    sim.run(sim.keyFor(c));
    for (const std::string& l : literals(sim.heard())) said.push_back(l);
  }
  EXPECT_EQ(said, expected);
  EXPECT_EQ(sim.drill().proverbAnswers[size_t(n)], proverb);
  EXPECT_FALSE(sim.control("lblBC").visible());
  EXPECT_TRUE(sim.litButtons().empty());

  // Nothing left but Enter: it is asked for three ticks after the last key, then every four
  // seconds.
  std::map<int, std::vector<std::string>> prompts;
  for (int i = 1; i <= 25; ++i)
    if (auto k = sim.tick(); !k.empty()) prompts[i] = k;
  EXPECT_EQ(prompts,
            (std::map<int, std::vector<std::string>>{{3, {"k_enter"}}, {23, {"k_enter"}}}));

  // Enter brings another proverb; the answer left behind waits for the end of the run.
  sim.run("key enter\n");
  const auto next = literals(sim.heard());
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0], "sync " + t.material.proverbs[size_t(s.proverbIndex)].text);
  EXPECT_EQ(s.itemPos, 1);
  EXPECT_EQ(sim.drill().proverbAnswers[size_t(n)], proverb);

  sim.runOut();
  const int length = int(proverb.size()) + 1;
  EXPECT_NE(sim.out.str().find(result(length, length, 60)), std::string::npos) << sim.out.str();
  EXPECT_FALSE(sim.control("lblPart").visible());
  EXPECT_TRUE(sim.drill().proverbAnswers[size_t(n)].empty());
}

TEST(ProverbExam, ShiftGivesTheShiftedCharacterWhateverElseIsHeld) {
  Sim sim(toExam(2) + "key space\n");
  const int n = sim.drill().proverbIndex;
  // Shift+3 on a United Kingdom keyboard is the pound sign, with Ctrl held as well; Ctrl alone
  // leaves the plain character.
  sim.run("key 3 shift\nkey 3 shift ctrl\nkey 3\nkey a ctrl\n");
  EXPECT_EQ(sim.drill().proverbAnswers[size_t(n)],
            "\xA3\xA3"
            "3a");
  // Tab (captured) types nothing but moves on; Backspace and the modifiers do nothing at all.
  sim.runner.window()->keyDown(vk::kSynTab, 0);
  sim.run("key back\nkey ctrl\n");
  EXPECT_EQ(sim.drill().proverbAnswers[size_t(n)],
            "\xA3\xA3"
            "3a");
  EXPECT_EQ(sim.drill().itemPos, 6);
}

TEST(ProverbExam, ThePoundSignIsRecordedAgainstButtonZero) {
  Sim sim("seed 8\n" + toExam(2) + "key space\n");
  Tutor& t = sim.tutor();
  const std::string proverb = t.material.proverbs[size_t(sim.drill().proverbIndex)].text;
  // The first letter typed as Shift+3: the first word keeps its length.
  sim.run("key 3 shift\n");
  sim.type(proverb.substr(1));
  const int first = t.keys.character(static_cast<unsigned char>(proverb[0])).button;
  const ConfusionCounts before = sim.drill().confusionCounts;
  sim.run("key esc\nwait 400\n");
  const ConfusionCounts& after = sim.drill().confusionCounts;
  EXPECT_EQ(after[size_t(first)][0], before[size_t(first)][0] + 1);
  // Every other character was right.
  int right = 0;
  for (int b = 0; b < kConfusionButtons; ++b) right += after[size_t(b)][size_t(b)];
  EXPECT_EQ(right, int(proverb.size()) - 1 - int(std::count(proverb.begin(), proverb.end(), ' ')));
}

TEST(ProverbExam, AnAnswerToALastProverbDrawnAgainIsScoredBeforeItIsCleared) {
  Sim sim(toExam(2) + "key space\n");
  Tutor& t = sim.tutor();
  // Every proverb up to 110 answered with one letter; 111 to 121 answered in full. Only the
  // last eleven can be drawn next.
  ExamScore total;
  ConfusionCounts scratch{};
  for (int n = 1; n <= 121; ++n) {
    const std::string& text = t.material.proverbs[size_t(n)].text;
    std::string& answer = sim.drill().proverbAnswers[size_t(n)];
    answer = n <= 110 ? std::string("x") : text;
    const ExamScore one = scoreProverb(t.keys, text, answer, scratch);
    total.correct += one.correct;
    total.attempts += one.attempts;
  }
  sim.run("key enter\n");
  const int drawn = sim.drill().proverbIndex;
  ASSERT_GT(drawn, 110);
  const int length = int(t.material.proverbs[size_t(drawn)].text.size()) + 1;
  EXPECT_TRUE(sim.drill().proverbAnswers[size_t(drawn)].empty());
  EXPECT_EQ(sim.drill().correctCount, length);
  EXPECT_EQ(sim.drill().attemptCount, length);
  // The run ends: the earlier answer is in the score with all the others.
  sim.fresh();
  sim.run("key esc\nwait 400\n");
  EXPECT_EQ(sim.session().part, Part::kRemedial);
  const std::string text = sim.out.str();
  EXPECT_NE(text.find("You scored " + std::to_string(total.correct) + " out of " +
                      std::to_string(total.attempts) + "."),
            std::string::npos)
      << text;
}

TEST(ProverbExam, EnterWithNothingTypedMovesOn) {
  Sim sim("seed 9\n" + toExam(2) + "key space\n");
  const int first = sim.drill().proverbIndex;
  sim.heard();
  sim.run("key enter\n");
  EXPECT_EQ(literals(sim.heard()).size(), 1u);
  EXPECT_TRUE(sim.drill().proverbAnswers[size_t(first)].empty());
  // The captured Ctrl+Esc moves on too.
  sim.runner.window()->keyDown(vk::kSynCtrlEscape, 0);
  EXPECT_EQ(literals(sim.heard()).size(), 1u);
  EXPECT_EQ(sim.session().phase, Phase::kRunning);
}

// The part introductions, run announcements, verdicts and section endings heard, in order.
std::vector<std::string> milestones(const std::string& transcript) {
  static const std::vector<std::string> kKeys = {"exercise1", "exercise2",   "test1",    "test2",
                                                 "exam1",     "exam2",       "exer2min", "exer3min",
                                                 "endofexam", "endofremedy", "remedya",  "remedyb",
                                                 "remedyc",   "remedyd",     "menu"};
  std::vector<std::string> out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line))
    for (const auto& k : kKeys)
      if (line.size() > k.size() + 2 &&
          line.compare(line.size() - k.size() - 2, k.size() + 2, "[" + k + "]") == 0)
        out.push_back(k);
  return out;
}

// A learner answers the item in front of them, or misses it on purpose.
void answerItem(Sim& sim, bool right) {
  const std::string item = sim.drill().currentItem;
  if (right) {
    sim.run(sim.keyFor(item[0]));
  } else {
    sim.run(item == "q" ? "key w\n" : "key q\n");
  }
}

// One whole visit to a section: practice, an exercise run to its end with one key missed twice,
// the test skipped, an exam run, the remedial analysis and a remedial run, back to the menu.
void wholeSection(Sim& sim, int section, const std::string& weakItem) {
  sim.run("key space\nkey f\nkey j\nkey esc\nwait 400\n");  // practice, then Esc
  ASSERT_EQ(sim.session().part, Part::kExercise);
  sim.run("key space\n");
  for (int i = 0; i < 40; ++i) {
    if (i == 10 || i == 20) {
      // The weak key, missed at its first try and then found.
      sim.drill().currentItem = weakItem;
      sim.drill().lastItemCode = static_cast<int>(static_cast<unsigned char>(weakItem[0]));
      answerItem(sim, false);
    }
    answerItem(sim, true);
    sim.run("wait 200\n");
  }
  sim.runOut();  // a completed run
  ASSERT_EQ(sim.drill().runSeconds, 120);
  sim.run("key esc\nwait 400\nkey esc\nwait 400\n");  // on past the test
  ASSERT_EQ(sim.session().part, Part::kExam);
  sim.run("key space\n");
  if (section == 1) {
    for (int w = 1; w <= 2; ++w) {
      sim.run("wait 300\n");
      for (char c : sim.drill().wordTable.blocks[1][size_t(sim.drill().wordPos)])
        sim.run(sim.keyFor(static_cast<char>(std::tolower(static_cast<unsigned char>(c)))));
      sim.run("key space\n");
    }
  } else {
    sim.type(sim.tutor().material.proverbs[size_t(sim.drill().proverbIndex)].text);
    sim.run("key enter\n");
  }
  sim.runOut();
  ASSERT_EQ(sim.drill().runSeconds, 120);
  sim.run("key esc\nwait 400\n");  // into the remedial part
  ASSERT_EQ(sim.session().part, Part::kRemedial);
  ASSERT_EQ(sim.session().phase, Phase::kWaiting);
  sim.run("key space\n");
  for (int i = 0; i < 10; ++i) {
    answerItem(sim, true);
    sim.run("wait 200\n");
  }
  sim.runOut();
  sim.run("key esc\nwait 400\n");
}

TEST(WholeSection, SectionOneRunsAllFivePartsBackToTheMenu) {
  Sim sim("seed 21\nwait 1000\nkey down\nkey enter\n");
  wholeSection(sim, 1, "q");
  const DrillState& s = sim.drill();
  const TutorSession& place = sim.session();
  EXPECT_EQ(milestones(sim.out.str()),
            (std::vector<std::string>{"exercise1", "exer2min", "test1", "exam1", "endofexam",
                                      "exer2min", "remedyd", "endofremedy", "exer2min", "menu"}))
      << sim.out.str();
  EXPECT_EQ(place.section, Section::kMenu);
  EXPECT_EQ(place.phase, Phase::kMenu);
  EXPECT_TRUE(sim.control("lblMenu", 0).visible());
  // The exam words were folded into the analysis and then dropped.
  EXPECT_EQ(s.wordPos, 0);
}

TEST(WholeSection, SectionTwoRunsAllFivePartsBackToTheMenu) {
  Sim sim("seed 22\nwait 1000\nkey down\nkey down\nkey enter\n");
  wholeSection(sim, 2, "!");
  const TutorSession& place = sim.session();
  EXPECT_EQ(milestones(sim.out.str()),
            (std::vector<std::string>{"exercise2", "exer2min", "test2", "exam2", "endofexam",
                                      "exer2min", "remedyd", "endofremedy", "exer2min", "menu"}))
      << sim.out.str();
  EXPECT_EQ(place.section, Section::kMenu);
  EXPECT_TRUE(sim.control("lblMenu", 0).visible());
}

TEST(WholeSection, TheRemedialRunDrillsTheWeakKey) {
  Sim sim("seed 23\nwait 1000\nkey down\nkey down\nkey enter\n");
  sim.run("key space\nkey esc\nwait 400\nkey space\n");
  for (int i = 0; i < 40; ++i) {
    if (i % 10 == 5) {
      sim.drill().currentItem = "!";
      sim.drill().lastItemCode = '!';
      answerItem(sim, false);
    }
    answerItem(sim, true);
    sim.run("wait 200\n");
  }
  sim.runOut();
  sim.run("key esc\nwait 400\nkey esc\nwait 400\nkey esc\nwait 400\n");
  ASSERT_EQ(sim.session().part, Part::kRemedial);
  // The 1 key was missed 4 times in 4: it types "1" and "!", and both are drilled.
  EXPECT_EQ(sim.drill().remedialKeys, "1!");
  std::map<std::string, int> items;
  sim.run("key space\n");
  for (int i = 0; i < 60; ++i) {
    ++items[sim.drill().currentItem];
    answerItem(sim, true);
  }
  EXPECT_GT(items["1"] + items["!"], 15);
}

}  // namespace
}  // namespace tavrin
