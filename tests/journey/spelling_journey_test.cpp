// Journeys through the spelling section: the spelling menu and the three tests, as a learner
// hears and sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim_session.h"
#include "spelling/spelling_draw.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;
using journey::Transcript;

// From the main menu to the spelling menu, then to a test: Down from the fresh spelling menu
// lands on right or wrong, Up on the straight spelling test.
const std::string kToSpelling =
    "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\n";

// The speech and sound events after the first one holding `marker`.
std::vector<std::string> eventsAfter(const Transcript& t, const std::string& marker) {
  std::vector<std::string> all = t.events();
  auto from = std::find_if(all.begin(), all.end(), [&](const std::string& e) {
    return e.find(marker) != std::string::npos;
  });
  if (from == all.end()) return {};
  return std::vector<std::string>(from + 1, all.end());
}

TEST(SpellingJourney, RightOrWrongWithWierdShownIsJudgedByTheWrongLine) {
  // Seed 232 draws row 247 ("weird") and shows its misspelling for question 1.
  const std::string start = "seed 232\n" + kToSpelling + "key down\nkey enter\n";
  auto t = runSim(start + "dump lblBC\nkey down\nkey down\nkey enter\ndump lblScore\n");
  EXPECT_TRUE(t.contains("dump lblBC visible=1 caption=\"wierd\""));
  auto heard = eventsAfter(t, "[spell1]");
  ASSERT_GE(heard.size(), 7u) << t.text;
  EXPECT_EQ(heard[0], "say sync main \"Question 1\" [q1]");
  EXPECT_EQ(heard[1], "say sync main \"weird\"");
  EXPECT_EQ(heard[2], "say async main \"W, I, E, R, D\"");
  EXPECT_EQ(heard[3], "say async main \"Right\" [ch1]");
  EXPECT_EQ(heard[4], "say async main \"Wrong\" [ch2]");
  EXPECT_EQ(heard[5].rfind("play sync pos", 0), 0u) << heard[5];
  EXPECT_EQ(heard[6], "say sync main \"Correct\" [correct]");
  EXPECT_TRUE(t.contains("caption=\"Score: 1 / 1\"")) << t.text;

  auto wrong = runSim(start + "key down\nkey enter\ndump lblScore\n");
  auto after = eventsAfter(wrong, "[ch1]");
  ASSERT_GE(after.size(), 2u) << wrong.text;
  // Only the sound: no "Correct", no explanation; then question 2.
  EXPECT_EQ(after[0].rfind("play sync neg", 0), 0u) << after[0];
  EXPECT_EQ(after[1], "say sync main \"Question 2\" [q2]");
  EXPECT_TRUE(wrong.contains("caption=\"Score: 0 / 1\"")) << wrong.text;
}

TEST(SpellingJourney, StraightSpellingShowsAndSpeaksEachLetterThenCorrectsRecieve) {
  // Seed 119 asks word 441, "receive", as question 1.
  std::string script = "seed 119\n" + kToSpelling + "key up\nkey enter\n";
  for (char c : std::string("recieve")) script += std::string("key ") + c + "\ndump lblBC\n";
  script += "key enter\n";
  auto t = runSim(script);
  auto heard = eventsAfter(t, "[spell3]");
  ASSERT_GE(heard.size(), 12u) << t.text;
  EXPECT_EQ(heard[0], "say sync main \"Question 1\" [q1]");
  EXPECT_EQ(heard[1], "say async main \"receive\"");
  const char* letters[] = {"R\" [a_114]", "E\" [a_101]", "C\" [a_99]", "I\" [a_105]",
                           "E\" [a_101]", "V\" [a_118]", "E\" [a_101]"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(heard[2 + i], std::string("say async main \"") + letters[i]);
  EXPECT_EQ(heard[9].rfind("play async neg", 0), 0u) << heard[9];
  EXPECT_EQ(heard[10], "say sync main \"No that's wrong. The correct spelling is \" [wrong]");
  EXPECT_EQ(heard[11], "say sync main \"R, E, C, E, I, V, E\"");

  // The typed letters appear in lower case as they come; the answer shows the right word.
  auto shown = t.matching("dump lblBC");
  ASSERT_EQ(shown.size(), 7u);
  const char* typed[] = {"r", "re", "rec", "reci", "recie", "reciev", "recieve"};
  for (int i = 0; i < 7; ++i)
    EXPECT_NE(shown[i].find(std::string("visible=1 caption=\"") + typed[i] + "\""),
              std::string::npos)
        << shown[i];
  EXPECT_TRUE(t.contains("say sync main \"Question 2\" [q2]"));
}

TEST(SpellingJourney, EscapeAtTheSpellingMenuReturnsToTheMainMenu) {
  auto t = runSim(kToSpelling + "key esc\ndump lblMenu(6) lblTitle\nkey down\n");
  EXPECT_TRUE(
      t.contains("say async main \"Use the arrow keys to choose the type of spelling test, "
                 "then press the enter key.\" [spellmenu]"));
  auto heard = eventsAfter(t, "[spellmenu]");
  ASSERT_GE(heard.size(), 2u) << t.text;
  EXPECT_EQ(heard[0], "say sync main \"Returning to the main menu\" [menu]");
  EXPECT_TRUE(t.contains("dump lblMenu(6) visible=1 caption=\"      Exit\""));
  EXPECT_TRUE(t.contains("dump lblTitle visible=1 caption=\"Tavrin\""));
  // The main menu's own keys work again.
  EXPECT_NE(heard.back().find("[section1]"), std::string::npos) << heard.back();
}

TEST(SpellingJourney, HelpFollowsTheSpellingMenuOrTheTestWhateverPartCameBefore) {
  // A keyboard section left with F12 from its practice or its exercise leaves its part behind.
  const std::string fromPractice = "wait 1000\nkey down\nkey enter\nkey f12\nwait 400\n";
  const std::string fromExercise =
      "wait 1000\nkey down\nkey enter\nkey space\nkey esc\nwait 400\nkey f12\nwait 400\n";
  const std::string toSpelling = "key down\nkey down\nkey down\nkey down\nkey down\nkey enter\n";
  for (const std::string& before : {std::string(), fromPractice, fromExercise}) {
    auto atMenu = runSim(before + toSpelling + "key f1\nwait 100\n");
    EXPECT_EQ(atMenu.count("[help5"), 1) << atMenu.text;
    EXPECT_TRUE(atMenu.contains("[help50]")) << atMenu.text;
    // Each test has its own help.
    auto inTest = runSim(before + toSpelling + "key up\nkey enter\nkey f1\nkey esc\nwait 100\n");
    EXPECT_TRUE(inTest.contains("[help53]")) << inTest.text;
  }
}

// In-process sessions, for journeys that must read what was drawn before answering.
class Learner {
 public:
  explicit Learner(uint64_t seed) {
    line("seed " + std::to_string(seed));
    line("wait 1000");
  }
  ~Learner() { runner_.finish(); }

  void line(const std::string& l) { runner_.handleLine(l); }
  // Keys by their script names, separated by spaces.
  void presses(const std::string& keys) {
    std::istringstream in(keys);
    std::string k;
    while (in >> k) line("key " + k);
  }
  void opensSpelling() { presses("down down down down down enter"); }
  // Speech and sound events since the last call, time stripped.
  std::vector<std::string> heard() {
    std::string all = out_.str();
    std::istringstream in(all.substr(read_));
    read_ = all.size();
    std::vector<std::string> events;
    std::string l;
    while (std::getline(in, l)) {
      auto space = l.find(' ');
      std::string e = space == std::string::npos ? l : l.substr(space + 1);
      if (e.rfind("say ", 0) == 0 || e.rfind("play ", 0) == 0) events.push_back(e);
    }
    return events;
  }
  static bool has(const std::vector<std::string>& events, const std::string& fragment) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(fragment) != std::string::npos; });
  }

  Tutor& tutor() { return runner_.window()->tutor(); }
  TutorSession& session() { return tutor().session; }
  const SpellingState& spelling() { return runner_.window()->spelling().state(); }
  Control& control(const std::string& name, int index = -1) { return tutor().form(name, index); }
  const SpellPair& pair() { return tutor().material.spellPairs[spelling().row]; }
  const std::string& word() { return tutor().material.spellWords[spelling().row - 1]; }
  // Picks the right answer line of a right-or-wrong or multiple-choice question and presses
  // Enter: Down from a fresh question chooses line 0, Up line 1.
  void choosesRightLine() {
    int line = spelling().kind == kSpellRightOrWrong
                   ? spelling().rightChoice - 1
                   : (control("lblMenu", 0).caption() == pair().correct ? 0 : 1);
    presses(line == 0 ? "down" : "up");
  }
  void answersRight() {
    choosesRightLine();
    presses("enter");
  }
  void types(const std::string& letters) {
    for (char c : letters) presses(std::string(1, c));
  }

 private:
  std::ostringstream out_, err_;
  ScriptRunner runner_{out_, err_};
  std::size_t read_ = 0;
};

TEST(SpellingJourney, EnteringSectionFiveShowsThreeLinesWithNoneHighlighted) {
  Learner l(1);
  l.opensSpelling();
  auto heard = l.heard();
  EXPECT_TRUE(Learner::has(heard, "[spellmenu]"));
  const char* lines[] = {"   Right or wrong?", "   Multiple choice", "   Straight spelling test"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(l.control("lblMenu", i).visible());
    EXPECT_EQ(l.control("lblMenu", i).caption(), lines[i]);
  }
  for (int i = 3; i < 7; ++i) EXPECT_FALSE(l.control("lblMenu", i).visible());
  EXPECT_FALSE(l.control("Shape3").visible());
  EXPECT_EQ(l.control("lblTitle").caption(), "5: Spelling Tests");
  EXPECT_EQ(l.spelling().line, -1);
  EXPECT_EQ(l.spelling().askedList, "\t");
}

TEST(SpellingJourney, MenuArrowsNameEachTestAndWrapRound) {
  Learner l(1);
  l.opensSpelling();
  l.heard();
  l.presses("down down down down up up pgup");
  auto heard = l.heard();
  std::vector<std::string> names;
  for (const auto& e : heard) names.push_back(e.substr(e.rfind('[')));
  EXPECT_EQ(names, (std::vector<std::string>{"[spell1]", "[spell2]", "[spell3]", "[spell1]",
                                             "[spell3]", "[spell2]", "[spell2]"}));
  // The highlight frames the chosen line on every side, the same margin all round, and stays
  // clear of the lines above and below.
  Control& line = l.control("lblMenu", 1);
  Control& frame = l.control("Shape3");
  EXPECT_TRUE(frame.visible());
  const double margin = line.top() - frame.top();
  EXPECT_GT(margin, 0);
  EXPECT_DOUBLE_EQ(line.left() - frame.left(), margin);
  EXPECT_DOUBLE_EQ(frame.top() + frame.height() - (line.top() + line.height()), margin);
  EXPECT_DOUBLE_EQ(frame.left() + frame.width() - (line.left() + line.width()), margin);
  EXPECT_GE(frame.top(), l.control("lblMenu", 0).top() + l.control("lblMenu", 0).height());
  EXPECT_LE(frame.top() + frame.height(), l.control("lblMenu", 2).top());
}

TEST(SpellingJourney, EnterBeforeChoosingHidesTheMenuAndStartsNothingUntilALineIsChosen) {
  Learner l(1);
  l.opensSpelling();
  l.heard();
  l.presses("enter");
  EXPECT_TRUE(l.heard().empty());
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(l.control("lblMenu", i).visible());
  EXPECT_FALSE(l.control("lblTitle").visible());
  EXPECT_EQ(l.spelling().question, 1);
  EXPECT_EQ(l.spelling().kind, 0);
  l.presses("down enter");
  auto heard = l.heard();
  EXPECT_TRUE(Learner::has(heard, "[spell1]"));
  EXPECT_TRUE(Learner::has(heard, "say sync main \"Question 1\" [q1]"));
  EXPECT_EQ(l.spelling().kind, kSpellRightOrWrong);
  EXPECT_EQ(l.spelling().question, 2);
}

TEST(SpellingJourney, EnterWithNoAnswerChosenExplainsHowToChoose) {
  Learner l(3);
  l.opensSpelling();
  l.presses("down enter");
  l.heard();
  l.presses("enter");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{
                           "say async main \"Use the arrow keys to choose your answer then press "
                           "the enter key.\" [spellprompt]"}));
  EXPECT_EQ(l.spelling().question, 2);
  EXPECT_FALSE(l.control("lblScore").visible());
}

TEST(SpellingJourney, RightOrWrongSpaceBarSpellsTheShownWordAgain) {
  Learner l(4);
  l.opensSpelling();
  l.presses("down enter");
  const std::string shown = l.control("lblBC").caption();
  l.heard();
  l.presses("space");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say async main \"" + spelledOut(shown) + "\""}));
  EXPECT_EQ(l.spelling().line, -1);
}

TEST(SpellingJourney, RightAndWrongAnswersShowTheTickOrTheCrossBesideTheChosenLine) {
  Learner l(5);
  l.opensSpelling();
  l.presses("down enter");
  // Record what each repaint shows; the next question hides the picture again.
  struct Seen {
    bool tick, cross;
    double left, top, width, height, lineTop, lineHeight, wordsRight, lineRight;
    std::string question;
  };
  std::vector<Seen> seen;
  l.tutor().form.setPainter([&](Form& f) {
    const Control& mark = f("imgTick").visible() ? f("imgTick") : f("imgCross");
    const Control& line = f("lblMenu", std::max<int>(0, l.spelling().line));
    const double words = f.textWidth(line.caption(), line.font());
    seen.push_back({f("imgTick").visible(), f("imgCross").visible(), mark.left(), mark.top(),
                    mark.width(), mark.height(), line.top(), line.height(),
                    line.left() + (line.width() + words) / 2, line.left() + line.width(),
                    f("lblTime").caption()});
  });
  l.answersRight();
  auto marked = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.tick; });
  ASSERT_NE(marked, seen.end());
  EXPECT_FALSE(marked->cross);
  // On the chosen line, as tall as it, right of its words and clear of them.
  EXPECT_DOUBLE_EQ(marked->top, marked->lineTop);
  EXPECT_DOUBLE_EQ(marked->height, marked->lineHeight);
  EXPECT_DOUBLE_EQ(marked->width, marked->height);
  EXPECT_GT(marked->left, marked->wordsRight);
  EXPECT_LE(marked->left + marked->width, marked->lineRight);
  // It stays while the next question's number is said, and the new question hides it.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [](const Seen& s) { return s.tick && s.question == "Q. 2"; }));
  EXPECT_FALSE(l.control("imgTick").visible());

  seen.clear();
  l.presses(l.spelling().rightChoice == 1 ? "up enter" : "down enter");
  marked = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.cross; });
  ASSERT_NE(marked, seen.end());
  EXPECT_FALSE(marked->tick);
  EXPECT_EQ(l.control("lblScore").caption(), "Score: 1 / 2");
  EXPECT_TRUE(l.control("lblScore").visible());
}

// A line clicked is chosen and taken as Enter, at the spelling menu and on a question.
TEST(SpellingJourney, AClickedLineBeginsATestAndAnswersAQuestion) {
  Learner l(8);
  l.opensSpelling();
  l.line("click lblMenu(1)");
  ASSERT_EQ(l.spelling().kind, kSpellMultipleChoice);
  EXPECT_EQ(l.spelling().question, 2);
  const int right = l.control("lblMenu", 0).caption() == l.pair().correct ? 0 : 1;
  l.line("click lblMenu(" + std::to_string(right) + ")");
  EXPECT_EQ(l.spelling().score, 1);
  EXPECT_EQ(l.spelling().question, 3);
}

TEST(SpellingJourney, MultipleChoiceArrowsOnAFreshQuestionSpellTheLine) {
  Learner l(6);
  l.opensSpelling();
  l.presses("down down enter");
  ASSERT_EQ(l.spelling().kind, kSpellMultipleChoice);
  EXPECT_FALSE(l.control("lblBC").visible());
  const std::string line0 = l.control("lblMenu", 0).caption();
  const std::string line1 = l.control("lblMenu", 1).caption();
  EXPECT_TRUE((line0 == l.pair().correct && line1 == l.pair().misspelt) ||
              (line0 == l.pair().misspelt && line1 == l.pair().correct));
  l.heard();
  l.presses("down");
  EXPECT_EQ(l.spelling().line, 0);
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say async main \"" + spelledOut(line0) + "\""}));

  // A new question: skip this one, then Up chooses line 1.
  l.presses("esc");
  l.heard();
  l.presses("up");
  EXPECT_EQ(l.spelling().line, 1);
  EXPECT_EQ(l.heard(),
            (std::vector<std::string>{"say async main \"" +
                                      spelledOut(l.control("lblMenu", 1).caption()) + "\""}));
  EXPECT_TRUE(l.control("Shape3").visible());
}

TEST(SpellingJourney, MultipleChoiceWrongAnswerIsExplainedAndSpelt) {
  Learner l(7);
  l.opensSpelling();
  l.presses("down down enter");
  const std::string correct = l.pair().correct;
  const bool correctFirst = l.control("lblMenu", 0).caption() == correct;
  l.presses(correctFirst ? "up" : "down");
  l.heard();
  l.presses("enter");
  auto heard = l.heard();
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard[0].rfind("play async neg", 0), 0u) << heard[0];
  EXPECT_EQ(heard[1], "say sync main \"No that's wrong. The correct spelling is \" [wrong]");
  EXPECT_EQ(heard[2], "say sync main \"" + spelledOut(correct) + "\"");
  EXPECT_EQ(heard[3], "say sync main \"Question 2\" [q2]");
  EXPECT_EQ(l.control("lblScore").caption(), "Score: 0 / 1");
}

TEST(SpellingJourney, EscapeOnQuestionThreeGivesANewQuestionThreeAndKeepsTheScore) {
  Learner l(8);
  l.opensSpelling();
  l.presses("down enter");
  l.answersRight();
  l.answersRight();
  ASSERT_EQ(l.spelling().question, 4);
  const int skipped = l.spelling().row;
  const SpellPair skippedPair = l.pair();
  l.heard();
  // Watch the screen when the answer is given away.
  std::string shownAtSkip;
  bool framed = false;
  l.tutor().form.setPainter([&](Form& f) {
    if (!f("Shape3").visible()) return;
    shownAtSkip = f("lblBC").caption();
    framed = true;
  });
  l.presses("esc");
  auto heard = l.heard();
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(heard[0], "say sync main \"passed, the word is spelt \" [passed]");
  EXPECT_EQ(heard[1], "say sync main \"" + spelledOut(skippedPair.correct) + "\"");
  EXPECT_EQ(heard[2], "say sync main \"" + skippedPair.correct + "\"");
  EXPECT_EQ(heard[3], "say sync main \"Question 3\" [q3]");
  EXPECT_TRUE(framed);
  EXPECT_EQ(shownAtSkip, skippedPair.correct);
  EXPECT_NE(l.spelling().row, skipped);
  EXPECT_EQ(l.spelling().question, 4);
  EXPECT_EQ(l.spelling().score, 2);
  EXPECT_EQ(l.control("lblScore").caption(), "Score: 2 / 2");
  EXPECT_EQ(l.control("lblTime").caption(), "Q. 3");
}

TEST(SpellingJourney, TenRightAnswersPlayHalAndReturnToTheSpellingMenu) {
  Learner l(9);
  l.opensSpelling();
  l.presses("down enter");
  std::set<int> rows;
  for (int q = 1; q <= 10; ++q) {
    rows.insert(l.spelling().row);
    l.choosesRightLine();
    if (q == 10) l.heard();
    l.presses("enter");
  }
  EXPECT_EQ(rows.size(), 10u);
  auto heard = l.heard();
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(heard[0].rfind("play sync pos", 0), 0u);
  EXPECT_EQ(heard[1], "say sync main \"Correct\" [correct]");
  EXPECT_EQ(heard[2], "play sync hal");
  EXPECT_EQ(heard[3],
            "say sync main \"That's the end of the test. You scored 10 out of 10, maybe you'd "
            "like to try again\"");
  EXPECT_NE(heard[4].find("[spellmenu]"), std::string::npos);
  EXPECT_EQ(l.spelling().question, 1);
  EXPECT_EQ(l.spelling().kind, kSpellNone);
  EXPECT_EQ(l.spelling().line, -1);
  EXPECT_EQ(l.spelling().score, 0);
  EXPECT_EQ(l.spelling().askedList, "\t");
  EXPECT_FALSE(l.control("Shape3").visible());
  EXPECT_TRUE(l.control("lblTitle").visible());
  EXPECT_EQ(l.control("lblMenu", 0).caption(), "   Right or wrong?");
  EXPECT_FALSE(l.control("lblScore").visible());
  EXPECT_FALSE(l.control("lblTime").visible());
  // A new test can begin at once.
  l.presses("down down enter");
  EXPECT_EQ(l.spelling().kind, kSpellMultipleChoice);
  EXPECT_EQ(l.spelling().question, 2);
}

TEST(SpellingJourney, StraightSpellingSevenOutOfTenIsSpokenWithoutHal) {
  Learner l(10);
  l.opensSpelling();
  l.presses("up enter");
  ASSERT_EQ(l.spelling().kind, kSpellStraight);
  for (int q = 1; q <= 10; ++q) {
    std::string answer = l.word();
    // Typed in capitals or not, a right word is right; every word is longer than "x".
    if (q % 2 == 0)
      for (char& c : answer) c = static_cast<char>(c - 'a' + 'A');
    if (q > 7) answer = "x";
    l.types(answer);
    if (q == 10) l.heard();
    l.presses("enter");
  }
  auto heard = l.heard();
  EXPECT_FALSE(Learner::has(heard, "hal"));
  EXPECT_TRUE(Learner::has(heard,
                           "say sync main \"That's the end of the test. You scored 7 out "
                           "of 10, maybe you'd like to try again\""));
  EXPECT_EQ(l.spelling().question, 1);
  EXPECT_EQ(l.control("Label5").caption(),
            "Use the arrow keys to choose, then press the enter key");
}

TEST(SpellingJourney, StraightSpellingEditing) {
  Learner l(11);
  l.opensSpelling();
  l.presses("up enter");
  const std::string word = l.word();
  EXPECT_FALSE(l.control("lblBC").visible());
  EXPECT_EQ(l.control("lblMenu", 1).caption(), "Space bar = repeat, Esc = skip");
  EXPECT_EQ(l.control("Label5").caption(), "Type the word and press the enter key");
  l.heard();

  // Space with nothing typed only repeats the word.
  l.presses("space");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say sync main \"" + word + "\""}));

  // Backspace removes the last letter and names it; arrows do nothing.
  l.types("abc");
  l.heard();
  l.presses("back left down");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say sync main \"delete\" [k_delete]",
                                                 "say async main \"C\" [a_99]"}));
  EXPECT_EQ(l.control("lblBC").caption(), "ab");
  EXPECT_EQ(l.spelling().typedWord, "AB");

  // Space repeats the word and spells what has been typed.
  l.presses("space");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say sync main \"" + word + "\"",
                                                 "say async main \"you have\" [youhave]",
                                                 "say async main \"A, B\""}));

  // Backspace on an empty word does nothing.
  l.presses("back back");
  l.heard();
  l.presses("back");
  EXPECT_TRUE(l.heard().empty());
  EXPECT_EQ(l.control("lblBC").caption(), "");
  EXPECT_TRUE(l.control("lblBC").visible());

  // Twenty letters stay; the twenty-first clears the word and is still spoken.
  l.types("abcdefghijklmnopqrst");
  EXPECT_EQ(l.control("lblBC").caption(), "abcdefghijklmnopqrst");
  l.heard();
  l.types("u");
  EXPECT_EQ(l.spelling().typedWord, "");
  EXPECT_EQ(l.control("lblBC").caption(), "");
  EXPECT_EQ(l.heard(), (std::vector<std::string>{"say async main \"U\" [a_117]"}));

  // Enter with nothing typed is a wrong answer, and the screen shows the right word.
  std::vector<std::string> shown;
  l.tutor().form.setPainter([&](Form& f) {
    if (f("lblBC").visible()) shown.push_back(f("lblBC").caption());
  });
  l.presses("enter");
  EXPECT_NE(std::find(shown.begin(), shown.end(), word), shown.end());
  auto heard = l.heard();
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0].rfind("play async neg", 0), 0u) << heard[0];
  EXPECT_EQ(heard[1], "say sync main \"No that's wrong. The correct spelling is \" [wrong]");
  EXPECT_EQ(heard[2], "say sync main \"" + spelledOut(word) + "\"");
  EXPECT_EQ(l.control("lblScore").caption(), "Score: 0 / 1");
  EXPECT_EQ(l.spelling().question, 3);
}

TEST(SpellingJourney, StraightSpellingEscapeSpellsAndSaysTheWord) {
  Learner l(12);
  l.opensSpelling();
  l.presses("up enter");
  const std::string word = l.word();
  l.types("q");
  l.heard();
  l.presses("esc");
  auto heard = l.heard();
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard[0], "say sync main \"" + spelledOut(word) + "\"");
  EXPECT_EQ(heard[1], "say sync main \"" + word + "\"");
  EXPECT_EQ(heard[2], "say sync main \"Question 1\" [q1]");
  EXPECT_EQ(l.spelling().typedWord, "");
  EXPECT_EQ(l.spelling().question, 2);
  EXPECT_NE(l.word(), word);
}

}  // namespace
}  // namespace tavrin
