// Journeys through the Braille section: chords made on S D F and J K L, what the learner hears
// and sees in practice, exercise, test, exam and remedial drill, and the cell statistics kept
// for the remedial analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "braille/braille_lessons.h"
#include "core/braille_table.h"
#include "in_process_sim.h"
#include "platform/key_codes.h"
#include "platform/ui/colour.h"
#include "screens/braille_cell.h"
#include "sim_session.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;

// From start-up to the Braille section's practice, waiting for the space bar.
std::string openBraille(bool keyClicks = true) {
  return std::string("settings Keyclick=") + (keyClicks ? "On" : "Off") +
         "\nwait 1000\nkey down\nkey down\nkey down\nkey down\nkey enter\n";
}
const std::string kOpenBraille = openBraille();

// Practice started with the space bar.
const std::string kPractice = kOpenBraille + "key space\n";

// The part `part` (2 exercise .. 4 exam) waiting for the space bar: Esc moves on one part.
std::string waitingFor(int part, bool keyClicks = true) {
  std::string s = openBraille(keyClicks);
  for (int p = 1; p < part; ++p) s += "key esc\nwait 400\n";
  return s;
}

// The keys of a cell's dots: dot n is the n-th of F D S J K L.
std::string keysOfCell(int cell) {
  std::string keys;
  for (int dot = 1; dot <= 6; ++dot)
    if (cell & (1 << (dot - 1))) keys += "FDSJKL"[dot - 1];
  return keys;
}

// The prompt key of a transcript line ("say ... [key]"), or its literal text when it has none.
std::string spoken(const std::string& line) {
  if (line.find(" say ") == std::string::npos) return {};
  if (line.back() == ']')
    return line.substr(line.rfind('[') + 1, line.size() - line.rfind('[') - 2);
  auto open = line.find('"');
  return line.substr(open + 1, line.rfind('"') - open - 1);
}

// The simulator in-process. Keys go straight to the window, so no run-timer tick falls between
// them unless a test ticks it.
struct Sim : journey::InProcessSim {
  explicit Sim(const std::string& script) : InProcessSim(script) { fresh(); }

  void down(int code) { runner.window()->keyDown(code, 0); }
  void up(int code) { runner.window()->keyUp(code, 0); }
  // Presses the keys in order, holding them all, then lets them go in the same order.
  void chord(const std::string& keys) {
    for (char k : keys) down(k);
    for (char k : keys) up(k);
  }
  void press(int code) {
    down(code);
    up(code);
  }
  // The chord that makes the current item.
  void answer() { chord(keysOfCell(tutor().braille.cellOf(brailleDrill().currentItem))); }
  // A chord that makes another cell than the current item's.
  void answerWrongly() {
    const int right = tutor().braille.cellOf(brailleDrill().currentItem);
    chord(keysOfCell(right == 1 ? 3 : 1));
  }

  // What was said and played since the last look, as "key", "play sync keybad" and so on.
  std::vector<std::string> heard() {
    std::vector<std::string> events;
    for (const auto& l : fresh()) {
      if (auto s = spoken(l); !s.empty()) events.push_back(s);
      if (auto p = l.find(" play "); p != std::string::npos) events.push_back(l.substr(p + 1));
    }
    return events;
  }
  // Ticks `n` times; tick number -> what was said, for the ticks that said something.
  std::map<int, std::vector<std::string>> ticks(int n) {
    std::map<int, std::vector<std::string>> said;
    for (int i = 1; i <= n; ++i) {
      runner.window()->timer(TimerId::kRun);
      if (auto s = heard(); !s.empty()) said[i] = s;
    }
    return said;
  }
  // Makes `item` the drill item waiting for its first try.
  void setItem(const std::string& item) {
    DrillState& s = brailleDrill();
    s.currentItem = item;
    s.lastItemCode = static_cast<unsigned char>(item[0]);
    s.tryNumber = 1;
    s.hesitationTicks = 0;
    showBrailleDots(tutor().form, tutor().braille.cellOf(item));
    fresh();
  }
  // The six dots' colours, dot 1 first: '.' white, 'r' red, 'b' black.
  std::string dots() {
    std::string painted;
    for (int k = 0; k < 6; ++k) {
      const Colour c = control("Dot", k).backColour();
      painted += c == colours::kWhite   ? '.'
                 : c == colours::kRed   ? 'r'
                 : c == colours::kBlack ? 'b'
                                        : '?';
    }
    return painted;
  }
  int asked(int cell) { return brailleDrill().brailleCellCounts[size_t(cell)].asked; }
  int missed(int cell) { return brailleDrill().brailleCellCounts[size_t(cell)].missed; }
};

using Heard = std::vector<std::string>;

TEST(BrailleScreen, OpensWithTheCellDrawnLargeAndTheEntryBoxFocused) {
  Sim sim(kOpenBraille);
  TutorSession& place = sim.session();
  EXPECT_EQ(place.section, Section::kBraille);
  EXPECT_EQ(place.part, Part::kPractice);
  EXPECT_EQ(place.phase, Phase::kWaiting);
  EXPECT_EQ(sim.tutor().form.focus(), &sim.control("txtperkins"));
  EXPECT_EQ(sim.control("lblTitle").caption(), "4: Braille introduction");
  EXPECT_EQ(sim.control("Label5").caption(), "S D F = 3 2 1           4 5 6 = J K L");
  EXPECT_TRUE(sim.control("cmdBegin").visible());
  EXPECT_FALSE(sim.control("kbd", 57).visible());
  EXPECT_EQ(sim.control("lblBar", 0).backColour(), colours::kYellow);
  EXPECT_NE(sim.out.str().find("[practice4]"), std::string::npos);

  // The cell: a 5 by 7 grid of dot widths as high as the lower panel, dots on the odd lines.
  Control& block = sim.control("block");
  Control& shape1 = sim.control("Shape1");
  Control& shape2 = sim.control("Shape2");
  EXPECT_TRUE(block.visible());
  EXPECT_DOUBLE_EQ(block.height(), shape1.height());
  EXPECT_DOUBLE_EQ(block.width(), block.height() * 5 / 7);
  EXPECT_DOUBLE_EQ(block.top(), shape2.top() + shape2.height() / 3);
  EXPECT_DOUBLE_EQ(block.left(), block.width() / 2);
  const double w = block.width() / 5;
  for (int k = 0; k < 6; ++k) {
    Control& dot = sim.control("Dot", k);
    EXPECT_TRUE(dot.visible());
    EXPECT_DOUBLE_EQ(dot.width(), w);
    EXPECT_DOUBLE_EQ(dot.top(), block.top() + w * (1 + 2 * (k % 3))) << k;
    EXPECT_DOUBLE_EQ(dot.left(), block.left() + (k < 3 ? w : 3 * w)) << k;
  }
  EXPECT_EQ(sim.dots(), "......");
  Control& bc = sim.control("lblBC");
  EXPECT_DOUBLE_EQ(bc.width(), sim.tutor().form.screenWidth());
  EXPECT_DOUBLE_EQ(bc.height(), shape1.height());
  EXPECT_DOUBLE_EQ(bc.font().size, bc.height() / 30);
  EXPECT_EQ(bc.align(), Align::kCentre);
}

TEST(BrailleChordEntry, ThreeDotsInAnyOrderReleasedTogetherMakeOneL) {
  const std::vector<std::pair<std::string, std::string>> orders = {
      {"FDS", "FDS"}, {"SDF", "FDS"}, {"DSF", "SFD"}, {"FSD", "DSF"}, {"SFD", "SDF"}};
  for (const auto& [pressed, released] : orders) {
    Sim sim(kPractice);
    for (char k : pressed) sim.down(k);
    EXPECT_EQ(sim.dots(), "rrr...") << pressed;
    sim.up(released[0]);
    EXPECT_EQ(sim.heard(), Heard{"a_108"}) << pressed << " " << released;
    EXPECT_EQ(sim.control("lblBC").caption(), "L");
    sim.up(released[1]);
    sim.up(released[2]);
    EXPECT_TRUE(sim.heard().empty()) << "the later releases do nothing";
    EXPECT_EQ(sim.runner.window()->braille().chord().dots, 0);
  }
}

TEST(BrailleChordEntry, ReleasingBetweenKeysMakesTwoCells) {
  Sim sim(kPractice);
  sim.press('F');
  sim.press('D');
  EXPECT_EQ(sim.heard(), (Heard{"a_97", "a_44"}));  // "a" then ",", never "b"
  EXPECT_EQ(sim.control("lblBC").caption(), ",");
}

TEST(BrailleChordEntry, TheSpaceBarTurnsAHeldChordIntoASpace) {
  Sim sim(kPractice);
  sim.down('F');
  sim.down(vk::kSpace);
  EXPECT_EQ(sim.runner.window()->braille().chord().dots, kSpaceChord);
  sim.up('F');
  EXPECT_EQ(sim.heard(), Heard{"a_32"});  // "Space bar": the dot is lost
  sim.up(vk::kSpace);
  EXPECT_TRUE(sim.heard().empty());
}

TEST(BrailleChordEntry, ShiftAndCapsLockChangeNothing) {
  Sim sim(kPractice + "down f shift\ndown s shift\nup f shift\nup s shift\n" +
          "key capslock\ndown f\ndown k\nup k\nup f\n");
  const std::string said = sim.out.str();
  EXPECT_NE(said.find("[a_107]"), std::string::npos);  // F and S: "k"
  EXPECT_NE(said.find("[a_101]"), std::string::npos);  // F and K under Caps Lock: "e"
}

TEST(BrailleChordEntry, AutoRepeatOfAHeldKeyChangesNothing) {
  Sim sim(kPractice);
  sim.down('F');
  sim.down('D');
  sim.down('D');  // the keyboard repeats the key held last
  sim.down('S');
  sim.up('F');
  EXPECT_EQ(sim.heard(), Heard{"a_108"});
  // Still holding D and S: their repeats do not start a new chord.
  sim.down('S');
  sim.down('S');
  sim.down('D');
  sim.up('S');
  sim.up('D');
  EXPECT_TRUE(sim.heard().empty());
  EXPECT_EQ(sim.dots(), "rrr...");
  // A fresh press after letting go starts the next chord.
  sim.press('S');
  EXPECT_EQ(sim.heard(), Heard{"a_39"});
  EXPECT_EQ(sim.dots(), "..r...");
}

TEST(BraillePractice, RedDotsStayUntilTheNextChordBegins) {
  Sim sim(kPractice);
  sim.down('F');
  EXPECT_EQ(sim.dots(), "r.....");
  sim.down('K');
  EXPECT_EQ(sim.dots(), "r...r.");
  sim.up('F');
  sim.up('K');
  EXPECT_EQ(sim.dots(), "r...r.");
  sim.down('L');
  EXPECT_EQ(sim.dots(), ".....r");
  sim.up('L');
  // Dot 6 alone is the capital sign.
  EXPECT_EQ(sim.control("lblBC").caption(), "<C>");
  EXPECT_NE(sim.out.str().find("say async main \"Capital letter follows\" [br_32]"),
            std::string::npos);
}

// A cell with no character says so and shows no letter: not the letter of the chord before.
TEST(BraillePractice, AnUndefinedCellSaysNotDefinedAndShowsNoLetter) {
  for (const char* undefined : {"J", "FDSJKL"}) {  // dot 4 alone (cell 8), all six (cell 63)
    Sim sim(kPractice);
    sim.chord("DJK");
    ASSERT_EQ(sim.control("lblBC").caption(), "J");
    sim.heard();
    sim.chord(undefined);
    EXPECT_EQ(sim.heardKeys(), std::vector<std::string>{"notdefined"}) << undefined;
    EXPECT_EQ(sim.control("lblBC").caption(), "") << undefined;
  }
}

// F4 changes the colours and nothing else: the title and the instructions stay until the first
// chord, and the red dots of a chord stay until the next one begins.
TEST(BraillePractice, F4KeepsTheTitleTheInstructionsAndTheDotsTyped) {
  Sim sim(kOpenBraille);
  sim.press(vk::kF4);
  EXPECT_TRUE(sim.control("lblTitle").visible());
  EXPECT_TRUE(sim.control("lblPart").visible());
  sim.press(vk::kSpace);
  sim.chord("FDS");
  ASSERT_EQ(sim.dots(), "rrr...");
  sim.press(vk::kF4);
  EXPECT_EQ(sim.dots(), "rrr...");
  EXPECT_EQ(sim.control("lblBC").caption(), "L");
}

TEST(BraillePractice, IndicatorsShowTheirCaptions) {
  struct Case {
    int cell;
    const char* caption;
    const char* key;
  };
  const Case cases[] = {{60, "<N>", "br_60"}, {48, "<L>", "br_48"}, {32, "<C>", "br_32"},
                        {38, "\"", "br_38"},  {52, "\"", "br_52"},  {28, "|", "a_124"}};
  for (const Case& c : cases) {
    Sim sim(kPractice);
    sim.chord(keysOfCell(c.cell));
    EXPECT_EQ(sim.control("lblBC").caption(), c.caption) << c.cell;
    EXPECT_EQ(sim.heard(), Heard{c.key}) << c.cell;
  }
}

TEST(BraillePractice, AFinishedExamWordLeftBehindDoesNotEchoEveryRelease) {
  // The exam's "word complete" item is a lone space; a later visit's practice must not take
  // the releases of a chord's other keys as empty cells.
  Sim sim(kOpenBraille);
  sim.brailleDrill().currentItem = " ";
  sim.run("key space\n");
  sim.heard();
  sim.chord("FDS");
  EXPECT_EQ(sim.heard(), Heard{"a_108"});
}

TEST(BraillePractice, StartedOnTheReleaseAfterAPauseEchoesChords) {
  Sim sim(kOpenBraille + "key pause\n");
  EXPECT_TRUE(sim.session().paused());
  sim.down(vk::kSpace);  // spent resuming
  EXPECT_EQ(sim.heard(), Heard{"resumed"});
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
  sim.up(vk::kSpace);  // starts the part
  EXPECT_EQ(sim.session().phase, Phase::kRunning);
  EXPECT_FALSE(sim.control("cmdBegin").visible());
  sim.chord("FJ");
  EXPECT_EQ(sim.heard(), Heard{"a_99"});
}

TEST(BraillePause, AKeyHeldBeforeThePauseResumesOnReleaseWithoutMakingACell) {
  Sim sim(kPractice);
  sim.down('F');
  sim.press(vk::kPause);
  EXPECT_TRUE(sim.session().paused());
  EXPECT_EQ(sim.heard(), Heard{"paused"});  // once, for one press
  sim.up('F');
  EXPECT_FALSE(sim.session().paused());
  EXPECT_EQ(sim.heard(), Heard{"resumed"});
  EXPECT_FALSE(sim.control("Image2").visible());
  // The interrupted chord is gone: D alone is a comma, not "b".
  sim.press('D');
  EXPECT_EQ(sim.heard(), Heard{"a_44"});
}

TEST(BraillePause, PauseAgainResumes) {
  Sim sim(kPractice);
  sim.press(vk::kPause);
  sim.press(vk::kPause);
  EXPECT_FALSE(sim.session().paused());
  EXPECT_EQ(sim.heard(), (Heard{"paused", "resumed"}));
}

TEST(BraillePause, TheKeyThatResumesAlsoStartsAChord) {
  Sim sim(kPractice + "key pause\n");
  sim.heard();
  sim.down('F');
  EXPECT_EQ(sim.heard(), Heard{"resumed"});
  sim.up('F');
  EXPECT_EQ(sim.heard(), Heard{"a_97"});
}

TEST(BrailleEscape, EndsThePartOnItsRelease) {
  Sim sim(kPractice);
  sim.down(vk::kEscape);
  EXPECT_EQ(sim.session().phase, Phase::kRunning);
  sim.up(vk::kEscape);
  EXPECT_EQ(sim.session().phase, Phase::kSkip);
  sim.ticks(1);
  EXPECT_EQ(sim.session().part, Part::kExercise);
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
  EXPECT_EQ(sim.tutor().form.focus(), &sim.control("txtperkins"));
}

TEST(BrailleExercise, TheRunStartPresentsTheFirstItemWithoutWaiting) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  EXPECT_EQ(place.phase, Phase::kRunning);
  EXPECT_EQ(s.attemptCount, 0);
  EXPECT_EQ(s.itemPos, 1);
  ASSERT_EQ(s.currentItem.size(), 1u);
  const std::string caption = BrailleTable::displayText(s.currentItem);
  EXPECT_EQ(sim.control("lblBC").caption(), caption);
  // The instructions still being said give way to the first item.
  const auto lines = sim.fresh();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("cut main"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("say async main"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find(BrailleTable::promptKey(s.currentItem)), std::string::npos);
  EXPECT_EQ(sim.runner.window()->braille().chord().dots, kSpaceChord);  // its release is ignored
  EXPECT_EQ(s.currentItem, std::string(1, char(s.lastItemCode)));
}

TEST(BrailleExercise, ASpaceBarHeldThroughTheRunsEndDoesNotBeginTheNextRun) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  ASSERT_EQ(place.phase, Phase::kRunning);
  // Pressed in the last moment of the run, let go after it has ended.
  s.ticksLeft = 1;
  sim.down(vk::kSpace);
  sim.runner.window()->timer(TimerId::kRun);
  ASSERT_EQ(place.phase, Phase::kWaiting);
  ASSERT_EQ(s.runSeconds, 120);
  sim.up(vk::kSpace);
  EXPECT_EQ(place.phase, Phase::kWaiting);
  EXPECT_TRUE(sim.control("cmdBegin").visible());
  // A press that begins after the run ended starts the next one.
  sim.press(vk::kSpace);
  EXPECT_EQ(place.phase, Phase::kRunning);
}

TEST(BrailleExercise, ARightChordClicksAndTheNextItemIsAnnouncedAtOnce) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  sim.setItem("m");
  EXPECT_EQ(sim.dots(), "b.bb..");
  sim.chord("FSJ");
  DrillState& s = sim.brailleDrill();
  EXPECT_EQ(s.correctCount, 1);
  EXPECT_EQ(s.attemptCount, 1);
  EXPECT_EQ(s.itemPos, 1);
  EXPECT_NE(s.currentItem, "m");
  const Heard heard = sim.heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "play async keyok");
  EXPECT_EQ(heard[1], BrailleTable::promptKey(s.currentItem));
  EXPECT_NE(sim.out.str().find("say sync main"), std::string::npos);  // heard to its end
  EXPECT_EQ(sim.control("lblBC").caption(), BrailleTable::displayText(s.currentItem));
  EXPECT_EQ(sim.asked(13), 1);
  EXPECT_EQ(sim.missed(13), 0);
}

TEST(BrailleExercise, AWrongChordBuzzesAndTheRightOneThenScoresNoPoint) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  sim.setItem("s");
  sim.chord("F");
  DrillState& s = sim.brailleDrill();
  EXPECT_EQ(sim.heard(), Heard{"play sync keybad"});
  EXPECT_EQ(s.currentItem, "s");
  EXPECT_EQ(s.tryNumber, 2);
  EXPECT_EQ(s.hesitationTicks, 2);
  sim.chord("J");  // another wrong try: not counted again
  sim.chord("DSJ");
  EXPECT_EQ(s.correctCount, 0);
  EXPECT_EQ(s.attemptCount, 1);
  EXPECT_NE(s.currentItem, "s");
  EXPECT_EQ(s.tryNumber, 1);
  EXPECT_EQ(sim.asked(14), 1);
  EXPECT_EQ(sim.missed(14), 1);
  EXPECT_EQ(sim.asked(1), 0);
}

TEST(BrailleExercise, TenFirstTriesAtSWithThreeMissesAreCounted) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  for (int i = 0; i < 10; ++i) {
    sim.setItem("s");
    if (i < 3) sim.chord("L");
    sim.chord("DSJ");
  }
  EXPECT_EQ(sim.asked(14), 10);
  EXPECT_EQ(sim.missed(14), 3);
  EXPECT_EQ(sim.brailleDrill().correctCount, 7);
}

TEST(BrailleExercise, TheNextItemIsAnnouncedWithItsOwnDotsAndTheScoreUpToDate) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  // What each repaint shows: the item's caption, the dots beside it and the score.
  struct Shown {
    std::string item, dots, score;
  };
  std::vector<Shown> shown;
  sim.tutor().form.setPainter([&](Form& f) {
    shown.push_back({f("lblBC").caption(), sim.dots(), f("lblScore").caption()});
  });
  for (int i = 0; i < 5; ++i) {
    shown.clear();
    sim.answer();
    // The new item is on the screen, whole, while it is announced: its own dots (not the cell
    // just typed, nor a blank cell) and the score with the answer just given.
    ASSERT_FALSE(shown.empty());
    const DrillState& s = sim.brailleDrill();
    std::string dots;
    for (int k = 0; k < 6; ++k)
      dots += (sim.tutor().braille.cellOf(s.currentItem) >> k) & 1 ? 'b' : '.';
    EXPECT_EQ(shown.front().item, BrailleTable::displayText(s.currentItem));
    EXPECT_EQ(shown.front().dots, dots) << "item " << i;
    EXPECT_EQ(shown.front().score,
              "Score: " + std::to_string(s.correctCount) + " / " + std::to_string(s.attemptCount))
        << "item " << i;
  }
}

TEST(BrailleExercise, TheNumberSignIsMetOnlyByItsOwnCell) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  sim.setItem("A");  // the number sign
  EXPECT_EQ(sim.dots(), "..bbbb");
  sim.chord("F");  // the letter a
  EXPECT_EQ(sim.heard(), Heard{"play sync keybad"});
  sim.chord("SJKL");
  EXPECT_NE(sim.brailleDrill().currentItem, "A");
  EXPECT_EQ(sim.heard().front(), "play sync keyok");  // still synchronous after the buzz

  sim.setItem("a");
  sim.chord("SJKL");
  EXPECT_EQ(sim.heard(), Heard{"play sync keybad"});
  EXPECT_EQ(sim.brailleDrill().currentItem, "a");
}

TEST(BrailleExercise, NonDotKeysOnlyResetTheCounters) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  sim.setItem("g");
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  for (int code : {int('A'), int(vk::kEnter), int('Q'), int(vk::kShift)}) {
    s.hesitationTicks = 7;
    place.idleTicks = 50;
    sim.control("txtperkins").setCaption("a");
    sim.press(code);
    EXPECT_EQ(s.hesitationTicks, 0) << code;
    EXPECT_EQ(place.idleTicks, 0) << code;
    EXPECT_EQ(sim.control("txtperkins").caption(), "") << code;
    EXPECT_EQ(s.currentItem, "g");
    EXPECT_EQ(s.tryNumber, 1);
    EXPECT_EQ(s.attemptCount, 0);
    EXPECT_EQ(s.correctCount, 0);
    EXPECT_EQ(place.phase, Phase::kRunning);
    EXPECT_TRUE(sim.heard().empty()) << code;
  }
  EXPECT_EQ(sim.asked(27), 0);
}

TEST(BrailleExercise, StartedOnTheReleaseAfterAPause) {
  Sim sim("seed 7\n" + waitingFor(2) + "key pause\n");
  sim.down(vk::kSpace);
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
  sim.up(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  EXPECT_EQ(place.phase, Phase::kRunning);
  EXPECT_EQ(s.attemptCount, 0);
  EXPECT_EQ(s.correctCount, 0);
  EXPECT_EQ(s.itemPos, 1);
  EXPECT_TRUE(sim.control("lblTime").visible());
  EXPECT_TRUE(sim.control("lblScore").visible());
  EXPECT_NE(sim.out.str().find("say sync main \""), std::string::npos);
  EXPECT_EQ(sim.control("lblBC").caption(), BrailleTable::displayText(s.currentItem));
}

TEST(BrailleHints, TheItemAfterTwoSecondsItsDotsTwoSecondsLaterEverySixSeconds) {
  Sim sim("seed 7\n" + waitingFor(2));
  sim.press(vk::kSpace);
  sim.setItem("m");
  const std::map<int, Heard> expected{{10, {"a_109"}}, {20, {"b_13"}},  {40, {"a_109"}},
                                      {50, {"b_13"}},  {70, {"a_109"}}, {80, {"b_13"}}};
  EXPECT_EQ(sim.ticks(85), expected);

  // An indicator is repeated by its own prompt and its own cell's dots.
  sim.setItem("D");
  EXPECT_EQ(sim.ticks(20), (std::map<int, Heard>{{10, {"br_38"}}, {20, {"b_38"}}}));

  // Every key release starts the wait again.
  sim.setItem("m");
  sim.ticks(9);
  sim.press('A');
  EXPECT_EQ(sim.ticks(10), (std::map<int, Heard>{{10, {"a_109"}}}));
}

TEST(BrailleTest, RightAndWrongChordsClickAlikeAndMoveOn) {
  Sim sim("seed 7\n" + waitingFor(3));
  sim.press(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  EXPECT_EQ(place.part, Part::kTest);
  sim.setItem("w");
  sim.chord("F");  // wrong
  Heard heard = sim.heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], "play async keyok");
  EXPECT_NE(s.currentItem, "w");
  EXPECT_EQ(s.correctCount, 0);
  EXPECT_EQ(s.attemptCount, 1);
  sim.setItem("w");
  sim.chord("DJKL");  // right
  heard = sim.heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], "play async keyok");
  EXPECT_EQ(s.correctCount, 1);
  EXPECT_EQ(s.attemptCount, 2);
  EXPECT_EQ(sim.asked(58), 2);
  EXPECT_EQ(sim.missed(58), 1);
}

TEST(BrailleTest, WithoutKeyClicksNothingIsPlayed) {
  Sim sim("seed 7\n" + waitingFor(3, false));
  sim.press(vk::kSpace);
  sim.heard();
  sim.answer();
  sim.answerWrongly();
  for (const std::string& e : sim.heard()) EXPECT_EQ(e.find("play"), std::string::npos) << e;
  EXPECT_EQ(sim.brailleDrill().attemptCount, 2);
}

TEST(BrailleRemedial, DrillsLikeTheExerciseButCountsNothing) {
  Sim sim("seed 7\n" + waitingFor(2));
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  place.part = Part::kRemedial;
  s.remedialKeys = "sw";
  sim.press(vk::kSpace);
  sim.setItem("s");
  sim.answerWrongly();
  EXPECT_EQ(sim.heard(), Heard{"play sync keybad"});
  sim.answer();
  EXPECT_EQ(s.correctCount, 0);
  EXPECT_EQ(s.attemptCount, 1);
  for (int cell = 0; cell < 64; ++cell) EXPECT_EQ(sim.asked(cell), 0) << cell;
}

struct ExamSim : Sim {
  explicit ExamSim(const std::string& word) : Sim("seed 7\n" + waitingFor(4)) {
    press(vk::kSpace);  // its release brings up the first word
    DrillState& s = brailleDrill();
    EXPECT_EQ(s.wordPos, 1);
    EXPECT_EQ(s.itemPos, 1);
    // The word under test in place of the drawn one, as if it had just come up.
    s.wordTable.blocks[1][1] = word;
    s.currentItem = std::string(1, char(std::tolower(word[0])));
    fresh();
  }
  const std::string& typed(int j) { return brailleDrill().wordTable.blocks[3][size_t(j)]; }
};

TEST(BrailleExam, TheSpaceBarsReleaseBringsUpTheFirstWord) {
  Sim sim("seed 7\n" + waitingFor(4));
  sim.press(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  const std::string& word = s.wordTable.blocks[1][1];
  ASSERT_FALSE(word.empty());
  EXPECT_EQ(s.wordPos, 1);
  EXPECT_EQ(sim.control("lblBC").caption(), word);
  EXPECT_FALSE(sim.control("lblScore").visible());
  EXPECT_NE(sim.out.str().find("say sync main \"" + word + "\"\n"), std::string::npos);
  EXPECT_EQ(s.currentItem, std::string(1, char(std::tolower(word[0]))));
}

TEST(BrailleExam, StartedOnTheReleaseAfterAPauseDictatesTheFirstWord) {
  Sim sim("seed 7\n" + waitingFor(4) + "key pause\n");
  sim.down(vk::kSpace);
  sim.up(vk::kSpace);
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  EXPECT_EQ(place.phase, Phase::kRunning);
  EXPECT_EQ(s.wordPos, 1);
  EXPECT_EQ(s.itemPos, 1);
  EXPECT_FALSE(sim.control("lblScore").visible());
  EXPECT_EQ(sim.control("lblBC").caption(), s.wordTable.blocks[1][1]);
}

TEST(BrailleExam, CatTypedAndEndedWithTheSpaceBar) {
  ExamSim sim("CAT");
  DrillState& s = sim.brailleDrill();
  sim.chord("FJ");
  EXPECT_EQ(s.currentItem, "a");
  EXPECT_EQ(sim.dots(), "b.....");
  EXPECT_EQ(s.hesitationTicks, 8);
  sim.chord("F");
  sim.chord("DSJK");
  EXPECT_EQ(s.currentItem, " ");
  EXPECT_EQ(sim.dots(), "......");
  EXPECT_TRUE(sim.heard().empty()) << "nothing is judged while typing";
  sim.press(vk::kSpace);
  EXPECT_EQ(sim.typed(1), "CAT");
  EXPECT_EQ(sim.typed(1), s.wordTable.blocks[1][1]);
  EXPECT_EQ(s.wordPos, 2);
  EXPECT_EQ(s.itemPos, 1);
  const std::string& next = s.wordTable.blocks[1][2];
  EXPECT_EQ(sim.heard(), Heard{next});
  EXPECT_EQ(sim.control("lblBC").caption(), next);
  // The exam's cells are counted for the remedial analysis: c, a and t each asked once.
  EXPECT_EQ(sim.asked(9), 1);
  EXPECT_EQ(sim.asked(1), 1);
  EXPECT_EQ(sim.asked(30), 1);
  EXPECT_EQ(sim.missed(30), 0);
}

TEST(BrailleExam, AWordCanBeEndedEarlyOrRunOn) {
  ExamSim sim("CAT");
  sim.chord("FJ");
  sim.press(vk::kSpace);
  EXPECT_EQ(sim.typed(1), "C");
  EXPECT_EQ(sim.brailleDrill().wordPos, 2);

  ExamSim more("AT");
  more.chord("F");
  more.chord("DSJK");
  more.chord("DSJK");  // a letter after the last one is kept
  EXPECT_EQ(more.typed(1), "ATT");
  EXPECT_EQ(more.brailleDrill().currentItem, " ");
}

TEST(BrailleExam, WrongAndUndefinedCellsAreKeptUnjudged) {
  ExamSim sim("DOG");
  sim.chord("FJ");  // c for d: kept, counted as a miss of d
  sim.chord("J");   // cell 8 has no text: nothing kept, but the word moves on
  EXPECT_EQ(sim.typed(1), "C");
  EXPECT_EQ(sim.brailleDrill().itemPos, 3);
  EXPECT_EQ(sim.brailleDrill().currentItem, "g");
  EXPECT_EQ(sim.missed(25), 1);
  EXPECT_EQ(sim.missed(21), 1);
  EXPECT_TRUE(sim.heard().empty());
}

TEST(BrailleExam, AnIndicatorIsNotTakenForTheLetterItBorrows) {
  ExamSim sim("AT");
  sim.chord("SJKL");  // the number sign where "a" is wanted
  EXPECT_NE(sim.typed(1), "A");
  EXPECT_EQ(sim.typed(1).size(), 1u);
  EXPECT_EQ(sim.missed(1), 1);
}

TEST(BrailleExam, LongWordsShrinkToFitTheLabel) {
  ExamSim sim("CAT");
  Control& bc = sim.control("lblBC");
  const double full = sim.control("block").height() / 40;
  DrillState& s = sim.brailleDrill();
  s.wordTable.blocks[1][2] = "CAT";
  sim.press(vk::kSpace);
  EXPECT_DOUBLE_EQ(bc.font().size, full);  // a short word keeps the full size
  s.wordTable.blocks[1][3] = "INTERNATIONALISATION";
  sim.press(vk::kSpace);
  EXPECT_EQ(bc.caption(), "INTERNATIONALISATION");
  EXPECT_LT(bc.font().size, full);
  const Font shown{bc.font().face, bc.font().size, bc.font().bold};
  EXPECT_LE(sim.tutor().form.textWidth(bc.caption(), shown), 0.85 * bc.width());
}

TEST(BrailleExam, TheNextLetterIsPromptedSoonAfterEachKey) {
  ExamSim sim("CAT");
  sim.chord("FJ");
  EXPECT_EQ(sim.ticks(12), (std::map<int, Heard>{{2, {"a_97"}}, {12, {"b_1"}}}));
  sim.chord("F");
  sim.chord("DSJK");
  EXPECT_EQ(sim.ticks(2), (std::map<int, Heard>{{2, {"k_space"}}}));
}

// The drills draw letters only in their one and two-minute runs.
std::set<std::string> drawnItems(int runSeconds, int items) {
  Sim sim("seed 11\n" + waitingFor(2));
  sim.brailleDrill().runSeconds = static_cast<int>(runSeconds);
  sim.press(vk::kSpace);
  std::set<std::string> drawn;
  for (int i = 0; i < items; ++i) {
    drawn.insert(sim.brailleDrill().currentItem);
    sim.answer();
  }
  EXPECT_EQ(sim.brailleDrill().correctCount, items);
  return drawn;
}

TEST(BrailleDraws, ShortRunsAskOnlyLettersTheLongestAlsoPunctuationAndIndicators) {
  for (int seconds : {60, 120}) {
    for (const std::string& item : drawnItems(seconds, 300))
      EXPECT_TRUE(item.size() == 1 && item[0] >= 'a' && item[0] <= 'z') << seconds << ": " << item;
  }
  const std::set<std::string> drawn = drawnItems(180, 600);
  for (const char* never : {"'", "/", "|", "("}) EXPECT_EQ(drawn.count(never), 0u) << never;
  for (const char* sometimes : {",", ";", ":", "!", "-", ".", "A", "B", "C", "D", "E", "z"})
    EXPECT_EQ(drawn.count(sometimes), 1u) << sometimes;
  EXPECT_EQ(drawn.size(), 26u + 6u + 5u);
}

TEST(BrailleShowDots, PaintsTheCellOfTheItem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r", "bbb.b."}, {"A", "..bbbb"}, {" ", "......"}, {"", "......"}, {"y", "b.bbbb"}};
  Sim sim(kOpenBraille);
  for (const auto& [item, painted] : cases) {
    sim.brailleDrill().currentItem = item;
    showBrailleDots(sim.tutor().form, sim.tutor().braille.cellOf(item));
    EXPECT_EQ(sim.dots(), painted) << '"' << item << '"';
  }
}

TEST(BrailleJourney, FromPracticeThroughTheExerciseAsHeard) {
  auto t = runSim(kOpenBraille +
                  "wait 40000\nkey space\nwait 15000\n"
                  "down f\ndown d\ndown s\nup f\nup d\nup s\n"
                  "key j\n"
                  "down esc\nup esc\nwait 40000\n"
                  "key space\nwait 20000\n"
                  "dump lblTime lblScore\n");
  EXPECT_TRUE(t.contains("[practice4]"));
  EXPECT_TRUE(t.contains("[ppromptb]"));
  EXPECT_TRUE(t.contains("say async main \"L\" [a_108]"));
  EXPECT_TRUE(t.contains("say async main \"Not defined\" [notdefined]"));
  EXPECT_TRUE(t.contains("[exercise4]"));
  EXPECT_TRUE(t.contains("dump lblTime visible=1"));
  EXPECT_TRUE(t.contains("dump lblScore visible=1 caption=\"Score: 0 / 0\""));
  // The learner who does nothing hears the item, then its dots.
  EXPECT_GE(t.count("[b_"), 1);
}

TEST(BrailleJourney, AWeakCellInTheExerciseIsDrilledInTheRemedialPart) {
  Sim sim("seed 5\n" + waitingFor(2));
  sim.press(vk::kSpace);
  // Seven first tries at "s", two of them wrong, and ten other items made right.
  for (int i = 0; i < 7; ++i) {
    sim.setItem("s");
    if (i < 2) sim.answerWrongly();
    sim.answer();
  }
  for (int i = 0; i < 10; ++i) {
    if (sim.brailleDrill().currentItem == "s") sim.setItem("t");
    sim.answer();
  }
  EXPECT_EQ(sim.asked(14), 7);
  EXPECT_EQ(sim.missed(14), 2);
  // Esc through the rest of the exercise, the test and the exam.
  for (int part = 2; part <= 4; ++part) {
    if (sim.session().phase == Phase::kWaiting) sim.press(vk::kSpace);
    sim.press(vk::kEscape);
    sim.ticks(1);
  }
  DrillState& s = sim.brailleDrill();
  TutorSession& place = sim.session();
  EXPECT_EQ(place.section, Section::kBraille);
  EXPECT_EQ(place.part, Part::kRemedial);
  EXPECT_EQ(s.remedialKeys, "s");
  EXPECT_NE(sim.out.str().find("[remedyd]"), std::string::npos);
  EXPECT_EQ(place.phase, Phase::kWaiting);
  EXPECT_EQ(sim.tutor().form.focus(), &sim.control("txtperkins"));
  // The remedial drill asks mostly for the weak cell.
  sim.press(vk::kSpace);
  int weak = 0;
  for (int i = 0; i < 40; ++i) {
    if (s.currentItem == "s") ++weak;
    sim.answer();
  }
  EXPECT_GE(weak, 12);
  EXPECT_EQ(s.correctCount, 40);
  EXPECT_EQ(sim.asked(14), 0);  // the remedial drill adds nothing to the counts
}

}  // namespace
}  // namespace tavrin
