// Journeys through the timed runs of the keyboard sections: what a learner hears and sees while
// drilling, hesitating, and moving from run to run and part to part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/key_catalogue.h"
#include "in_process_sim.h"
#include "lessons/drill_selection.h"
#include "lessons/remedial.h"
#include "platform/key_codes.h"
#include "platform/ui/colour.h"
#include "screens/section_screen.h"
#include "sim_session.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;

// Opens a keyboard section from the menu and leaves practice, so that the exercise waits for
// the space bar. Esc is pressed twice in section 3.
std::string toExercise(int section) {
  std::string s = "wait 1000\n";
  for (int i = 0; i < section; ++i) s += "key down\n";
  s += "key enter\nkey space\nkey esc\n";
  if (section == 3) s += "key esc\n";
  return s + "wait 400\n";
}

// The shared in-process harness, with the helpers these journeys need.
struct Sim : journey::InProcessSim {
  using InProcessSim::InProcessSim;
  std::vector<std::string> freshSpoken() { return heardKeys(); }
  std::vector<std::string> freshSounds() {
    std::vector<std::string> sounds;
    for (const auto& l : fresh())
      if (auto p = l.find(" play "); p != std::string::npos) sounds.push_back(l.substr(p + 1));
    return sounds;
  }
  // Ticks `n` times; tick number -> what was said, for the ticks that said something.
  std::map<int, std::vector<std::string>> ticks(int n) {
    std::map<int, std::vector<std::string>> said;
    for (int i = 1; i <= n; ++i)
      if (auto s = tick(); !s.empty()) said[i] = s;
    return said;
  }
  // Makes `item` the item just presented (as a new draw would leave it).
  void setItem(const std::string& item) {
    DrillState& s = drill();
    TutorSession& place = session();
    s.currentItem = item;
    s.lastItemCode = static_cast<int>(std::toupper(static_cast<unsigned char>(item[0])));
    if (place.section == Section::kPunctuation || place.section == Section::kShortcuts)
      s.lastItemCode = static_cast<unsigned char>(item[0]);
    s.hesitationTicks = 0;
    s.tryNumber = 1;
    fresh();
  }
  // The script key that answers the current section-1 item.
  std::string keyFor(const std::string& item) { return item == " " ? "space" : item; }
  std::string wrongKeyFor(const std::string& item) { return item == "q" ? "w" : "q"; }
  void answer(bool right) {
    const std::string item = drill().currentItem;
    run("key " + (right ? keyFor(item) : wrongKeyFor(item)) + "\n");
  }
  int64_t now() { return runner.platform().now(); }
  // A key straight to the window, with no script time around it: the run timer does not get
  // the chance to catch up on ticks a spoken prompt held back.
  void press(int code, int modifiers = 0) {
    runner.window()->keyDown(code, modifiers);
    runner.window()->keyUp(code, modifiers);
  }
};

using Timeline = std::map<int, std::vector<std::string>>;

TEST(HesitationTimeline, LetterFInSectionOne) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("f");
  Timeline expected{{6, {"a_102"}},  {11, {"left"}}, {16, {"index"}}, {21, {"home"}},
                    {46, {"a_102"}}, {51, {"left"}}, {56, {"index"}}, {61, {"home"}}};
  EXPECT_EQ(sim.ticks(62), expected);
}

TEST(HesitationTimeline, ThePoundSignIsNamedByItsKeysPrompt) {
  Sim sim(toExercise(2) + "key space\n");
  sim.setItem("\xA3");
  Timeline expected{{6, {"k_pound"}}, {11, {"k_shift"}}, {16, {"a_51"}}};
  EXPECT_EQ(sim.ticks(16), expected);
}

TEST(HesitationTimeline, ExclamationMarkInSectionTwoNeedsShift) {
  Sim sim(toExercise(2) + "key space\n");
  sim.setItem("!");
  Timeline expected{{6, {"a_33"}},    {11, {"k_shift"}}, {16, {"a_49"}},   {21, {"left"}},
                    {26, {"little"}}, {31, {"number"}},  {56, {"a_33"}},   {61, {"k_shift"}},
                    {66, {"a_49"}},   {71, {"left"}},    {76, {"little"}}, {81, {"number"}}};
  EXPECT_EQ(sim.ticks(85), expected);
}

TEST(HesitationTimeline, LetterAForALearnerWhoNeverPresses) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("a");
  Timeline expected{
      {6, {"a_97"}}, {11, {"left"}}, {16, {"little"}}, {21, {"home"}}, {46, {"a_97"}}};
  EXPECT_EQ(sim.ticks(50), expected);
  // The hints themselves, as heard.
  EXPECT_NE(sim.out.str().find("\"little finger\" [little]"), std::string::npos);
  EXPECT_NE(sim.out.str().find("\"home row\" [home]"), std::string::npos);
}

TEST(HesitationTimeline, SpaceBarAsksForTheThumbs) {
  Sim sim(toExercise(2) + "key space\n");
  sim.setItem(" ");
  Timeline expected{{6, {"a_32"}}, {11, {"thumbs"}}, {46, {"a_32"}}, {51, {"thumbs"}}};
  EXPECT_EQ(sim.ticks(55), expected);
}

TEST(HesitationTimeline, AfterAWrongKeyTheItemComesOnTheFourthTick) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("f");
  sim.run("key j\n");
  sim.fresh();
  EXPECT_EQ(sim.ticks(5), (Timeline{{4, {"a_102"}}}));
}

TEST(HesitationTimeline, ShortcutsRepeatEveryFourSecondsAndSoonAfterAMistake) {
  Sim sim(toExercise(3) + "key space\n");
  sim.setItem(std::string(1, char(32 + 16)));  // entry 16, Shift-Enter
  EXPECT_EQ(sim.ticks(41), (Timeline{{20, {"k_shift", "k_enter"}}, {40, {"k_shift", "k_enter"}}}));
  sim.press(vk::kEnter);  // Enter without Shift: wrong
  EXPECT_EQ(sim.drill().hesitationTicks, 28);
  sim.fresh();
  EXPECT_EQ(sim.ticks(3), (Timeline{{2, {"k_shift", "k_enter"}}}));
  EXPECT_NE(sim.out.str().find("say sync main \"shift\" [k_shift]"), std::string::npos);
}

TEST(RunClock, OneMinuteRunShowsTheClockAndEndsOnItsThreeHundredthTick) {
  Sim sim(toExercise(1) + "key space\n");
  sim.tick();
  EXPECT_EQ(sim.control("lblTime").caption(), "01:00");
  EXPECT_EQ(sim.control("lblScore").caption(), "Score: 0 / 0");
  for (int i = 2; i <= 297; ++i) sim.tick();
  EXPECT_EQ(sim.control("lblTime").caption(), "00:01");
  sim.tick();
  EXPECT_EQ(sim.control("lblTime").caption(), "00:00");
  sim.tick();
  EXPECT_EQ(sim.control("lblTime").caption(), "00:00");
  EXPECT_EQ(sim.session().phase, Phase::kRunning);
  auto said = sim.tick();  // the 300th
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
  EXPECT_EQ(sim.drill().runSeconds, 120);
  EXPECT_EQ(said, std::vector<std::string>{"exer2min"});
}

// The learner begins while the exercise's instructions are still being said: they give way at
// once, the first letter follows the space bar, and the minute is counted from it.
TEST(RunClock, TheSpaceBarCutsTheInstructionsShortAndTheRunCountsFromTheFirstItem) {
  // A key half way keeps the idle prompts, which hold the clock, away.
  auto t = runSim(toExercise(1) + "wait 2000\nkey space\nwait 30000\nkey 1\nwait 35000\n");
  const auto time = [](const std::string& line) { return std::stoll(line); };
  // The cuts: Enter at the menu, the space bar beginning practice, Escape moving on to the
  // exercise, and the space bar beginning it.
  const auto cut = t.matching(" cut main");
  ASSERT_EQ(cut.size(), 4u) << t.text;
  const auto items = t.matching("[a_");
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(time(items[0]), time(cut[3]));
  EXPECT_LT(t.text.rfind(" cut main"), t.text.find("[a_"));
  // No item or hint had been said before; the run ends a minute after the first item.
  const auto next = t.matching("[exer2min]");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_GE(time(next[0]) - time(items[0]), 60000);
  EXPECT_LT(time(next[0]) - time(items[0]), 60400);
}

TEST(RunClock, PauseFreezesTheClockAndTheHints) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("f");
  sim.ticks(3);
  const std::string clock = sim.control("lblTime").caption();
  const int left = sim.drill().ticksLeft;
  sim.press(vk::kPause);
  sim.fresh();
  EXPECT_TRUE(sim.ticks(40).empty());
  EXPECT_EQ(sim.drill().ticksLeft, left);
  EXPECT_EQ(sim.control("lblTime").caption(), clock);
  sim.press('X');  // only resumes
  EXPECT_EQ(sim.freshSpoken(), std::vector<std::string>{"resumed"});
  EXPECT_EQ(sim.drill().attemptCount, 0);
  // Three ticks were gone before the pause: the letter comes on the third tick after it.
  EXPECT_EQ(sim.ticks(3), (Timeline{{3, {"a_102"}}}));
}

TEST(ExerciseJudging, ShiftedLetterIsRightInTheExerciseAndWrongInTheTest) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("a");
  sim.run("key a shift\n");
  EXPECT_EQ(sim.freshSounds(), std::vector<std::string>{"play async keyok"});
  EXPECT_EQ(sim.drill().correctCount, 1);
  EXPECT_EQ(sim.drill().attemptCount, 1);

  sim.run("key esc\nwait 400\nkey space\n");  // on to the test
  ASSERT_EQ(sim.session().part, Part::kTest);
  sim.setItem("a");
  sim.run("key a shift\n");
  EXPECT_TRUE(sim.freshSounds().empty());
  EXPECT_EQ(sim.drill().correctCount, 0);
  EXPECT_EQ(sim.drill().attemptCount, 1);
  sim.setItem("a");
  sim.run("key a\n");
  EXPECT_EQ(sim.drill().correctCount, 1);
  EXPECT_EQ(sim.drill().attemptCount, 2);
}

TEST(ExerciseJudging, WrongWrongRightCountsOneAttemptAndNoPoint) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("f");
  sim.run("key j\n");
  // The answer is lit after a wrong key.
  EXPECT_TRUE(sim.lit(32));
  EXPECT_FALSE(sim.lit(35));
  sim.run("key k\nkey f\n");
  EXPECT_EQ(sim.freshSounds(), (std::vector<std::string>{"play async keybad", "play async keybad",
                                                         "play async keyok"}));
  const DrillState& s = sim.drill();
  EXPECT_EQ(s.attemptCount, 1);
  EXPECT_EQ(s.correctCount, 0);
  // Only the first press is recorded: f expected (button 32), j pressed (button 35).
  EXPECT_EQ(s.confusionCounts[32][35], 1);
  EXPECT_EQ(s.confusionCounts[32][36], 0);
  EXPECT_EQ(s.confusionCounts[32][32], 0);
  EXPECT_NE(s.currentItem, "f");
}

TEST(ExerciseJudging, FourWrongKeysThenAnyKeyMovesOnSilently) {
  Sim sim(toExercise(1) + "key space\n");
  sim.setItem("f");
  sim.run("key j\nkey j\nkey j\nkey j\n");
  EXPECT_EQ(sim.freshSounds().size(), 4u);
  EXPECT_EQ(sim.drill().tryNumber, 5);
  sim.run("key f\n");  // even the right key
  EXPECT_TRUE(sim.freshSounds().empty());
  EXPECT_EQ(sim.drill().correctCount, 0);
  EXPECT_EQ(sim.drill().attemptCount, 1);
  EXPECT_EQ(sim.drill().tryNumber, 1);
  EXPECT_NE(sim.drill().currentItem, "f");
}

TEST(ExerciseJudging, KeyClickOffStillBuzzes) {
  Sim sim("settings Keyclick=Off\n" + toExercise(1) + "key space\n");
  sim.setItem("f");
  sim.run("key f\n");
  EXPECT_TRUE(sim.freshSounds().empty());
  EXPECT_EQ(sim.drill().correctCount, 1);
  sim.setItem("g");
  sim.run("key h\n");
  EXPECT_EQ(sim.freshSounds(), std::vector<std::string>{"play async keybad"});
}

TEST(ExerciseJudging, ModifierAloneAnswersNothing) {
  Sim sim(toExercise(2) + "key space\n");
  sim.setItem("!");
  sim.run("key shift\nkey ctrl\nkey alt\n");
  EXPECT_TRUE(sim.freshSounds().empty());
  EXPECT_EQ(sim.drill().attemptCount, 0);
  sim.run("key 1 shift ctrl\n");  // the caption "1" is compared: wrong
  EXPECT_EQ(sim.drill().tryNumber, 2);
  sim.run("key 1 shift\n");
  EXPECT_EQ(sim.drill().attemptCount, 1);
  EXPECT_EQ(sim.drill().correctCount, 0);
  EXPECT_EQ(sim.drill().tryNumber, 1);
}

TEST(ExerciseJudging, SectionTwoRecordsAWrongCharacterInColumnZero) {
  Sim sim(toExercise(2) + "key space\nwait 100\n");
  sim.setItem("!");
  sim.run("key 1\n");  // "1" instead of "!"
  EXPECT_EQ(sim.drill().confusionCounts[1][0], 1);
  sim.setItem(" ");
  sim.run("key q\n");  // a space was expected: the key actually pressed
  EXPECT_EQ(sim.drill().confusionCounts[57][15], 1);
}

TEST(ExerciseJudging, SectionThreeRightShiftDropsCtrlInTheExerciseOnly) {
  const std::string shiftEnter(1, char(32 + 16));
  Sim sim(toExercise(3) + "key space\n");
  sim.setItem(shiftEnter);
  sim.run("key enter ctrl shift\n");  // the left Shift: judged as Ctrl+Shift+Enter
  EXPECT_EQ(sim.drill().tryNumber, 2);
  sim.run("key enter ctrl rshift\n");  // the right Shift drops Ctrl
  EXPECT_EQ(sim.drill().tryNumber, 1);
  EXPECT_EQ(sim.drill().attemptCount, 1);

  sim.run("key esc\nkey esc\nwait 400\nkey space\n");  // on to the test
  ASSERT_EQ(sim.session().part, Part::kTest);
  sim.setItem(shiftEnter);
  sim.run("key enter ctrl rshift\n");
  EXPECT_EQ(sim.drill().correctCount, 0);
  sim.setItem(shiftEnter);
  sim.run("key enter shift\n");
  EXPECT_EQ(sim.drill().correctCount, 1);
  EXPECT_EQ(sim.drill().attemptCount, 2);
}

TEST(ExerciseJudging, KeysHeldUpBySpokenShortcutsAreAllJudgedInOrder) {
  Sim sim(toExercise(3) + "key space\n");
  const Shortcut* shortcut = nullptr;
  for (int i = 0; i < 12; ++i) {
    sim.drillStep([&](Drill& d) { shortcut = &shortcutOfItem(d); });
    const Shortcut& sc = *shortcut;
    std::string line = "key " + std::to_string(sc.keyCode);
    if (sc.modifiers & mod::kShift) line += " shift";
    if (sc.modifiers & mod::kCtrl) line += " ctrl";
    if (sc.modifiers & mod::kAlt) line += " alt";
    sim.run(line + "\n");
  }
  EXPECT_EQ(sim.drill().attemptCount, 12);
  EXPECT_EQ(sim.drill().correctCount, 12);
}

TEST(BeginPrompt, SectionThreeEscapeAndF12ActOnlyOnTheSecondPress) {
  // A key between the Esc that left practice and the next one: the next is announced first.
  Sim sim(toExercise(3) + "key x\n");
  sim.run("key esc\nwait 400\n");  // announced only
  EXPECT_EQ(sim.session().part, Part::kExercise);
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
  sim.run("key esc\nwait 400\n");
  EXPECT_EQ(sim.session().part, Part::kTest);
  sim.run("key f12\nwait 400\n");
  EXPECT_EQ(sim.session().section, Section::kShortcuts);
  sim.run("key f12\nwait 400\n");
  EXPECT_EQ(sim.session().section, Section::kMenu);
  EXPECT_FALSE(sim.runner.window()->ending());
}

TEST(BeginPrompt, HelpIsSaidOnce) {
  Sim sim(toExercise(1));
  sim.fresh();
  sim.run("key f1\n");
  EXPECT_EQ(sim.freshSpoken(), std::vector<std::string>{"help12"});
  EXPECT_EQ(sim.session().phase, Phase::kWaiting);
}

TEST(ItemPresentation, ItemsAreLitShownAndSpoken) {
  Sim sim(toExercise(2) + "key space\n");
  sim.fresh();
  sim.drill().currentItem = "&";
  sim.drillStep(presentItem);
  EXPECT_EQ(sim.control("lblBC").caption(), "&&");
  EXPECT_TRUE(sim.lit(7) && sim.lit(41) && sim.lit(53));
  EXPECT_EQ(sim.freshSpoken(), std::vector<std::string>{"a_38"});
}

// Every character the remedial analysis can add in sections 1 and 2 (each key the drills ask
// for, found weak) is announced by a prompt of its own, lights the key that types it on the
// learner's keyboard, with both Shift keys when it is shifted, and that key is judged right and
// counted as a right press of that key. On a United States keyboard "#" is Shift+3.
TEST(ItemPresentation, EveryRemedialCharacterIsSpokenLitAndJudgedRight) {
  for (const auto& [layout, section] :
       {std::pair{"uk", 1}, std::pair{"uk", 2}, std::pair{"us", 1}, std::pair{"us", 2}}) {
    Sim sim("layout " + std::string(layout) + "\n" + toExercise(section) + "key space\n");
    Tutor& t = sim.tutor();
    DrillState& s = sim.drill();
    TutorSession& place = t.session;
    std::set<char> added;
    for (int code = 32; code <= 122; ++code) {
      const int button = t.keys.character(code).button;
      if (button <= 0 || (section == 1 && code != ' ' && !std::isupper(code))) continue;
      for (auto& row : s.confusionCounts) row.fill(0);
      s.confusionCounts[size_t(button)][size_t(button)] = 2;
      s.confusionCounts[size_t(button)][0] = 2;
      // Enough right presses elsewhere for a remedial exercise.
      const size_t other = button == 57 ? 15 : 57;
      s.confusionCounts[other][other] = 100;
      s.runCompleted = true;
      s.wordPos = 0;  // no exam words to fold in
      sim.drillStep(findWeakKeys);
      added.insert(s.remedialKeys.begin(), s.remedialKeys.end());
    }
    ASSERT_GE(added.size(), section == 1 ? 27u : 70u);
    place.section = section == 1 ? Section::kLetters : Section::kPunctuation;
    place.part = Part::kRemedial;
    place.phase = Phase::kRunning;
    for (const char c : added) {
      const std::string item(1, section == 1 ? char(std::tolower(c)) : c);
      const std::string name =
          std::string(layout) + " section " + std::to_string(section) + " item '" + item + "'";
      clearKeys(t.form);
      sim.fresh();
      s.currentItem = item;
      s.tryNumber = 1;
      sim.drillStep(presentItem);
      const auto said = sim.heard();
      ASSERT_EQ(said.size(), 1u) << name;
      EXPECT_FALSE(said[0].key.empty() || said[0].text.empty()) << name << " is not announced";
      const auto key = t.keys.keyOfCharacter(item == " " ? "Space" : item);
      ASSERT_TRUE(key) << name;
      const bool shifted = key->shifted && section == 2;
      std::vector<int> lit{t.keys.record(key->keyCode).button};
      if (shifted) lit.insert(lit.end(), {41, 53});
      std::sort(lit.begin(), lit.end());
      EXPECT_EQ(sim.litButtons(), lit) << name;
      const int right = s.correctCount;
      const auto button = size_t(t.keys.record(key->keyCode).button);
      const int counted = s.confusionCounts[button][button];
      if (item == " ")
        sim.run("key space\n");  // the on-screen space bar answers nothing: a real key
      else
        sim.press(key->keyCode, shifted ? mod::kShift : 0);
      EXPECT_EQ(s.correctCount, right + 1) << name << " typed with its key is judged wrong";
      EXPECT_EQ(s.confusionCounts[button][button], counted + 1) << name << " is counted elsewhere";
    }
  }
}

TEST(ItemPresentation, SectionThreeLightsTheShortcutOutsideTheTestOnly) {
  Sim sim(toExercise(3) + "key space\n");
  Tutor& t = sim.tutor();
  auto present = [&](int part) {
    t.session.part = static_cast<Part>(part);
    sim.drill().currentItem = std::string(1, char(32 + 26));  // entry 26, Ctrl-S
    for (int b = 0; b <= 88; ++b) sim.control("kbd", b).setBackColour(colours::kButtonFace);
    sim.fresh();
    sim.drillStep(presentItem);
  };
  present(2);
  EXPECT_EQ(sim.control("lblBC").caption(), "Ctrl-S");
  EXPECT_TRUE(sim.lit(30) && sim.lit(54) && sim.lit(61));
  auto lines = sim.fresh();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("say sync main \"Control\" [k_ctrl]"), std::string::npos) << lines[0];
  EXPECT_NE(lines.back().find("say async main"), std::string::npos) << lines.back();
  present(3);
  EXPECT_FALSE(sim.lit(30) || sim.lit(54) || sim.lit(61));
}

// Each section 3 item asks for the keyboard again, but never lets it go between items: a
// desktop that asks the learner (GNOME, without an installed desktop file) would ask at every
// item.
TEST(ItemPresentation, SectionThreeItemsKeepTheKeyboard) {
  Sim sim(toExercise(3));
  sim.fresh();
  sim.run("key space\nkey 77\nkey 77\nkey 77\nkey 77\nkey 77\nkey 77\n");
  for (const auto& line : sim.fresh()) EXPECT_EQ(line.find("grab off"), std::string::npos) << line;
  EXPECT_TRUE(sim.tutor().capture.asked());
  EXPECT_TRUE(sim.tutor().keyboard().grabbed());
}

TEST(RunResults, HundredAnsweredNinetyRightInAMinuteIsTwentyWordsAndNinetyPercent) {
  Sim sim(toExercise(1) + "key space\n");
  for (int i = 0; i < 100; ++i) {
    if (i % 10 == 0) sim.answer(false);
    sim.answer(true);
    sim.run("wait 250\n");
  }
  sim.fresh();
  sim.run("wait 40000\n");
  const std::string text = sim.out.str();
  EXPECT_NE(text.find("say sync main \"That's the end of the exercise\" [endofexercise]"),
            std::string::npos);
  EXPECT_NE(text.find("say sync main \"You scored 90 out of 100. Your speed was 20 words per "
                      "minute and your accuracy was 90 percent\""),
            std::string::npos);
  EXPECT_EQ(sim.control("lblScore").caption(), "Score: 90 / 100 @ 20 wpm");
  EXPECT_EQ(sim.control("lblBC").caption(), "90 %");
  EXPECT_EQ(sim.drill().runSeconds, 120);
}

// Esc forty seconds into a two-minute run: reported only with more than 50 answered.
struct EscCase {
  int right, wrongAtEnd;
  const char* sentence;  // empty: nothing reported
};

class EscapeAfterFortySeconds : public ::testing::TestWithParam<EscCase> {};

TEST_P(EscapeAfterFortySeconds, ReportsOnlyAboveFiftyAnswered) {
  const EscCase c = GetParam();
  Sim sim(toExercise(1) + "key space\nkey shift\nwait 30000\nkey shift\nwait 30500\n");
  ASSERT_EQ(sim.drill().runSeconds, 120);
  sim.run("key space\n");
  const int64_t start = sim.now();
  for (int i = 0; i < c.right; ++i) {
    sim.answer(true);
    sim.run("wait 150\n");
  }
  for (int i = 0; i < c.wrongAtEnd; ++i) sim.answer(false);
  sim.run("wait " + std::to_string(start + 40100 - sim.now()) + "\n");
  EXPECT_EQ(sim.drill().secondsLeft, 80);
  sim.fresh();
  sim.run("key esc\nwait 200\n");
  auto said = sim.freshSpoken();
  if (*c.sentence) {
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], "endofexercise");
    EXPECT_EQ(said[1], c.sentence);
  } else {
    ASSERT_EQ(said.size(), 1u);
  }
  EXPECT_EQ(said.back(), "test1");
  EXPECT_EQ(sim.session().part, Part::kTest);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EscapeAfterFortySeconds,
    ::testing::Values(EscCase{51, 0,
                              "You scored 51 out of 51. Your speed was 15 words per minute and "
                              "your accuracy was 100 percent"},
                      EscCase{50, 0, ""},
                      // A wrong try at the item left open counts it once more.
                      EscCase{50, 1,
                              "You scored 50 out of 52. Your speed was 16 words per minute and "
                              "your accuracy was 96 percent"}));

// Starts a run and lets it run out, with a modifier pressed now and then so that the idle timer
// never pauses the tutor (a modifier alone answers nothing). Spoken shortcuts hold the clock,
// and held-up ticks are not made up, so the run is watched rather than timed.
void runOut(Sim& sim, std::vector<int>* lengths = nullptr) {
  if (lengths) lengths->push_back(sim.drill().runSeconds);
  sim.run("key space\n");
  for (int i = 0; i < 400 && sim.session().phase == Phase::kRunning; ++i) {
    sim.run("wait 5000\n");
    if (sim.session().phase == Phase::kRunning) sim.run("key shift\n");
  }
}

// The part introductions, run announcements and section endings heard, in order.
std::vector<std::string> introductions(const std::string& transcript) {
  static const std::vector<std::string> kKeys = {
      "exercise1", "exercise2", "exercise3", "test1",   "test2", "test3",        "exam1",
      "exam2",     "exer2min",  "exer3min",  "remedya", "menu",  "endofexercise"};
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

TEST(PartOrder, SectionOneRunsEveryRunOfEveryPartThenTheRemedialAnalysis) {
  Sim sim(toExercise(1));
  std::vector<int> lengths;
  for (int run = 0; run < 9; ++run) runOut(sim, &lengths);
  EXPECT_EQ(lengths, (std::vector<int>{60, 120, 180, 60, 120, 180, 60, 120, 180}));
  const std::string text = sim.out.str();
  EXPECT_EQ(introductions(text),
            (std::vector<std::string>{"exercise1", "exer2min", "exer3min", "test1", "exer2min",
                                      "exer3min", "exam1", "exer2min", "exer3min", "remedya"}))
      << text;
  // The test and exam introductions follow a run that ran out of time: heard in full.
  EXPECT_NE(text.find("say sync main \"This is the test."), std::string::npos);
  EXPECT_NE(text.find("say sync main \"This is the exam."), std::string::npos);
  // Nothing was answered, so nothing was reported; the analysis found too little and the
  // section went back to the menu.
  EXPECT_EQ(sim.session().section, Section::kMenu);
  EXPECT_EQ(sim.session().phase, Phase::kMenu);
  EXPECT_TRUE(sim.control("lblMenu", 0).visible());
  EXPECT_NE(text.rfind("grab off"), std::string::npos);
}

TEST(PartOrder, SectionTwoSkipsPartsWithEsc) {
  auto t =
      runSim(toExercise(2) +
             "key esc\nwait 400\nkey space\nwait 20000\nkey shift\nwait 20000\nkey shift\n" +
             "wait 20300\n" + "key esc\nwait 400\nkey esc\nwait 400\nwait 1000\ndump lblMenu(0)\n");
  EXPECT_EQ(introductions(t.text),
            (std::vector<std::string>{"exercise2", "test2", "exer2min", "exam2", "remedya"}))
      << t.text;
  // Introductions after Esc are queued, not waited for.
  EXPECT_TRUE(t.contains("say async main \"This is the test."));
  EXPECT_TRUE(t.contains("dump lblMenu(0) visible=1"));
}

TEST(PartOrder, SectionThreeEndsAfterItsTest) {
  Sim sim(toExercise(3));
  std::vector<int> lengths;
  runOut(sim, &lengths);
  sim.run("key x\nkey esc\nkey esc\nwait 400\n");
  for (int run = 0; run < 3; ++run) runOut(sim, &lengths);
  EXPECT_EQ(lengths, (std::vector<int>{60, 60, 120, 180}));
  const std::string text = sim.out.str();
  EXPECT_EQ(introductions(text), (std::vector<std::string>{"exercise3", "exer2min", "test3",
                                                           "exer2min", "exer3min", "menu"}))
      << text;
  EXPECT_NE(text.find("say sync main \"Returning to the main menu\" [menu]"), std::string::npos);
  EXPECT_EQ(sim.session().section, Section::kMenu);
  EXPECT_FALSE(sim.tutor().capture.asked());

  // Esc twice at the test's begin prompt goes back to the menu at once.
  Sim esc(toExercise(3) + "key x\nkey esc\nkey esc\nwait 400\nkey esc\nkey esc\nwait 400\n");
  EXPECT_EQ(introductions(esc.out.str()), (std::vector<std::string>{"exercise3", "test3", "menu"}));
}

TEST(PartOrder, PartBarAndTextsFollowThePart) {
  Sim sim(toExercise(1) + "key esc\nwait 400\n");
  EXPECT_EQ(sim.session().part, Part::kTest);
  EXPECT_EQ(sim.control("lblPart").caption(),
            "Test: feedback at the end.\rPress the escape key to cancel");
  EXPECT_EQ(sim.control("Label5").caption(), "Press a key when I say it");
  EXPECT_EQ(sim.control("lblBar", 2).backColour(), colours::kYellow);
  EXPECT_EQ(sim.control("lblBar", 1).backColour(), colours::kWhite);
  EXPECT_TRUE(sim.control("cmdBegin").visible());
  EXPECT_EQ(sim.drill().ticksLeft, 300);
  sim.run("key esc\nwait 400\n");
  EXPECT_EQ(sim.control("lblPart").caption(),
            "Exam: type words, feedback at the end.\rPress the escape key to cancel");
  EXPECT_EQ(sim.control("Label5").caption(), "Type the word followed by the space bar");
}

}  // namespace
}  // namespace tavrin
