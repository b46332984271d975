// Journeys with lists of the class's own: a teacher drops a file in a folder, the learner
// chooses it by ear on the settings screen, and the exams and spelling tests draw from it; the
// lines the tutor cannot use are left out, a list that cannot be used is said once, and the
// history says which list each result came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../unit/temp_folder.h"
#include "in_process_sim.h"
#include "platform/history_storage.h"
#include "spelling/spelling_draw.h"

namespace tavrin {
namespace {

// Keeps what the tutor keeps, to read it back.
struct RecordingStore : HistoryStorage {
  std::vector<RunRecord> runs;
  std::vector<SpellingRecord> tests;
  bool keepRun(const RunRecord& run) override {
    runs.push_back(run);
    return true;
  }
  bool keepSpellingTest(const SpellingRecord& test) override {
    tests.push_back(test);
    return true;
  }
  std::optional<BestRun> bestRun(int, int, int) override { return std::nullopt; }
  std::optional<Target> target(int) override { return std::nullopt; }
};

using Files = std::vector<std::pair<std::string, std::string>>;

// The teacher's folder, written before the tutor starts (it reads its lists at start-up).
struct TeacherFolder {
  testing::TempFolder folder;
  explicit TeacherFolder(const Files& files) {
    for (const auto& [name, text] : files) std::ofstream(folder / name) << text;
  }
};

struct ListsSim : TeacherFolder, journey::InProcessSim {
  RecordingStore store;

  ListsSim(const Files& files, const std::string& setup)
      : TeacherFolder(files),
        InProcessSim("lists " + folder.path.string() + "\n" + setup + "wait 1000\n") {
    tutor().history.attach(&store, [] { return int64_t{1767603600000}; });
  }
  void presses(const std::string& keys) {
    std::string script;
    std::string k;
    for (std::size_t i = 0; i <= keys.size(); ++i) {
      if (i == keys.size() || keys[i] == ' ') {
        if (!k.empty()) script += "key " + k + "\nwait 50\n";
        k.clear();
      } else {
        k += keys[i];
      }
    }
    run(script);
  }
  std::vector<std::string> saidTexts() {
    std::vector<std::string> texts;
    for (const journey::Said& s : heard()) texts.push_back(s.text);
    return texts;
  }
  // Types a text in the sentence exam, Shift where the character needs it.
  void type(const std::string& text) {
    for (char c : text) {
      if (c == ' ') {
        run("key space\n");
        continue;
      }
      const auto key = tutor().keys.keyOfCharacter(std::string(1, c));
      ASSERT_TRUE(key) << c;
      run("key " + std::to_string(key->keyCode) + (key->shifted ? " shift\n" : "\n"));
    }
  }
  void runOut() {
    for (int i = 0; i < 100 && session().phase == Phase::kRunning; ++i) {
      run("wait 5000\n");
      if (session().phase == Phase::kRunning) run("key shift\n");
    }
  }
};

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// From the main menu into section `section`, practice, exercise and test skipped with Esc.
std::string toExam(int section) {
  std::string s;
  for (int i = 0; i < section; ++i) s += "key down\n";
  return s + "key enter\nkey space\nkey esc\nwait 400\nkey esc\nwait 400\nkey esc\nwait 400\n";
}

TEST(ClassListsJourney, AWordListChosenByEarGivesTheWordExamItsWords) {
  ListsSim sim({{"animals.words", "title: Animals\ncat\ndog\nhorse\nzebra\ntiger\ncaf\xC3\xA9\n"},
                {"broken.words", "only\ntwo\n"}},
               "");
  // After the welcome the learner hears, once, which list could not be used.
  sim.run("wait 9000\n");
  std::vector<std::string> said = sim.saidTexts();
  EXPECT_TRUE(contains(said, "The word list broken could not be used."));

  // Settings: Up twice from the menu; the rows go Key click, Voice, Speed, Words.
  sim.presses("up up enter");
  sim.run("wait 9000\n");  // the instructions, heard to their end
  sim.presses("down down down down");
  sim.run("wait 3000\n");
  EXPECT_TRUE(contains(sim.saidTexts(), "Words, Built-in"));
  EXPECT_EQ(sim.runner.window()->settings().exitRow(), 5) << "one list row, then save";
  sim.presses("right");
  sim.run("wait 3000\n");
  EXPECT_TRUE(contains(sim.saidTexts(), "Animals")) << "the broken list is not offered";
  EXPECT_EQ(sim.runner.window()->settings().form()("lblList", 0).caption(), "Animals");
  sim.presses("esc");
  sim.run("wait 3000\n");
  EXPECT_EQ(sim.runner.platform().memoryStorage().stored.wordsList, "animals.words");
  EXPECT_FALSE(contains(sim.saidTexts(), "The word list broken could not be used."))
      << "said once only";

  // The word exam asks only the list's words, in capitals as always.
  sim.run(toExam(1) + "key space\n");
  ASSERT_EQ(sim.session().part, Part::kExam);
  const std::set<std::string> words{"CAT", "DOG", "HORSE", "ZEBRA", "TIGER"};
  std::set<std::string> asked;
  for (int j = 1; j <= 200; ++j) asked.insert(sim.drill().wordTable.blocks[1][size_t(j)]);
  EXPECT_EQ(asked, words);
  for (char c : sim.control("lblBC").caption()) sim.run(std::string("key ") + char(c + 32) + "\n");
  sim.run("key space\n");
  sim.runOut();
  ASSERT_FALSE(sim.store.runs.empty());
  EXPECT_EQ(sim.store.runs.back().part, 4);
  EXPECT_EQ(sim.store.runs.back().list, "Animals");
}

TEST(ClassListsJourney, ASentenceListIsTypedAsTheLearnersKeyboardAllows) {
  ListsSim sim({{"week.sentences",
                 "title: Sentences of the week\n"
                 "Don\xE2\x80\x99t be late.\n"
                 "It costs \xC2\xA3"
                 "5.\n"
                 "Try again.\n"
                 "Well done, Sam.\n"}},
               "layout us\nsettings Sentences=week.sentences\n");
  // On a United States keyboard the pound sign cannot be typed: three sentences are left.
  EXPECT_EQ(sim.tutor().material.proverbCount, 3);
  sim.run(toExam(2) + "key space\n");
  ASSERT_EQ(sim.session().part, Part::kExam);
  const std::string proverb = sim.tutor().material.proverbs[size_t(sim.drill().proverbIndex)].text;
  EXPECT_TRUE(proverb == "Don't be late." || proverb == "Try again." ||
              proverb == "Well done, Sam.")
      << proverb;
  sim.type(proverb);
  sim.run("key enter\n");
  sim.runOut();
  ASSERT_FALSE(sim.store.runs.empty());
  const RunRecord& exam = sim.store.runs.back();
  EXPECT_EQ(exam.list, "Sentences of the week");
  EXPECT_EQ(exam.right, static_cast<int>(proverb.size()) + 1) << "typed whole, all right";
}

TEST(ClassListsJourney, ASpellingListAsksItsWordsAndItsWrongSpellingsAndSkipsNeverHang) {
  std::string text =
      "title: Week 5\nreceive | recieve | receeve\nbecause | becuase\n"
      "d\xC3\xA9j\xC3\xA0\n";
  const std::vector<std::string> plain = {"friend", "island", "people",   "rhythm",
                                          "yacht",  "weird",  "separate", "necessary"};
  for (const std::string& w : plain) text += w + "\n";
  ListsSim sim({{"week5.spelling", text}}, "settings Spelling=week5.spelling\n");
  ASSERT_EQ(sim.tutor().material.spellWords.size(), 10u) << "the line with accents is left out";

  // Right or wrong: the spelling shown is the word or one of its wrong spellings.
  sim.presses("down down down down down enter down enter");
  for (int q = 1; q <= 10; ++q) {
    const int row = sim.spelling().row;
    const std::string right = sim.tutor().material.spellPairs[size_t(row)].correct;
    const std::string shown = sim.control("lblBC").caption();
    if (right == "receive") {
      EXPECT_TRUE(shown == "receive" || shown == "recieve" || shown == "receeve") << shown;
    } else if (right == "because") {
      EXPECT_TRUE(shown == "because" || shown == "becuase") << shown;
    }
    EXPECT_TRUE(contains(plain, right) || right == "receive" || right == "because") << right;
    sim.presses(sim.spelling().rightChoice == 1 ? "down enter" : "up enter");
  }
  ASSERT_EQ(sim.store.tests.size(), 1u);
  EXPECT_EQ(sim.store.tests[0].right, 10);
  EXPECT_EQ(sim.store.tests[0].list, "Week 5");

  // Straight spelling with a list of ten: skipping more questions than the list has words goes
  // on drawing (the asked words start again) instead of hanging.
  sim.run("wait 3000\n");
  sim.presses("up enter");
  ASSERT_EQ(sim.spelling().kind, kSpellStraight);
  for (int skip = 0; skip < 12; ++skip) sim.presses("esc");
  EXPECT_EQ(sim.spelling().question, 2) << "still question 1";
  const std::string word = sim.tutor().material.spellWords[size_t(sim.spelling().row - 1)];
  EXPECT_TRUE(contains(plain, word) || word == "receive" || word == "because") << word;
}

}  // namespace
}  // namespace tavrin
