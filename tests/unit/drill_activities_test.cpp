// The keyboard sections and the Braille section as activities on their own: keys, clicks and
// run ticks in, effects recorded. No window, speech engine or sound.
#include <gtest/gtest.h>

#include <string>

#include "braille/braille_activity.h"
#include "core/control_names.h"
#include "drill_fixture.h"
#include "lessons/keyboard_section.h"
#include "platform/key_codes.h"

namespace tavrin {
namespace {

struct DrillActivities : ::testing::Test, DrillFixture {
  DrillPlace place{section, part, phase, idleTicks, keyCount, coloursSwapped};
  Services services{settings, platform, capture, keys, history, random, platform, material};
  KeyboardSectionActivity keyboard{services, place, braille, prompts};
  BrailleActivity brailleSection{services, place, braille, prompts};

  // The shell's part of moving into a section: the place, then the activity comes in front.
  void enter(Activity& activity, Section where) {
    section = where;
    phase = Phase::kWaiting;
    activity.enter(effects);
  }
  bool said(const std::string& line) const { return effects.has(line); }
};

TEST_F(DrillActivities, APracticeLeftWithEscapeMovesOnToTheExerciseAtTheNextTick) {
  enter(keyboard, Section::kPunctuation);
  EXPECT_EQ(part, Part::kPractice);
  EXPECT_TRUE(capture.asked()) << "the keyboard sections ask for the keyboard";
  EXPECT_TRUE(said("prompt practice2 nowait"));
  EXPECT_EQ(keyboard.helpPrompt(), "help21");

  keyboard.click(control::kBeginButton, 0, effects);
  EXPECT_EQ(phase, Phase::kRunning);
  EXPECT_TRUE(said("prompt pprompt nowait"));
  effects.said.clear();
  keyboard.keyDown('Q', 0, effects);
  ASSERT_EQ(effects.said.size(), 1u);
  EXPECT_EQ(effects.said[0].rfind("key ", 0), 0u) << effects.said[0];

  keyboard.keyDown(vk::kEscape, 0, effects);
  EXPECT_EQ(phase, Phase::kSkip);
  effects.said.clear();
  keyboard.tick(TimerId::kRun, effects);
  EXPECT_EQ(part, Part::kExercise);
  EXPECT_EQ(phase, Phase::kWaiting);
  EXPECT_EQ(effects.said.front(), "cut") << "what was queued gives way";
  EXPECT_TRUE(said("prompt exercise2 nowait"));
  EXPECT_EQ(keyboard.helpPrompt(), "help22");
}

TEST_F(DrillActivities, TheShortcutsSectionTakesEscapeHelpAndLeavingOnlyOnASecondPress) {
  enter(keyboard, Section::kShortcuts);
  struct Case {
    int key;
    const char* name;
    const char* reminder;
    const char* acted;  // what the second press does
  } cases[] = {{vk::kSynEscape, "k240", "esc", ""},
               {vk::kSynF1, "k241", "F1", "prompt help31 nowait"},
               {vk::kSynF12, "k244", "F12", "move to 0"}};
  for (const Case& c : cases) {
    effects.said.clear();
    EXPECT_TRUE(keyboard.takesShellKey(c.key, 0, effects));
    EXPECT_EQ(effects.said, (std::vector<std::string>{std::string("key ") + c.name,
                                                      std::string("reminder ") + c.reminder}));
    effects.said.clear();
    EXPECT_TRUE(keyboard.takesShellKey(c.key, 0, effects));
    if (*c.acted) {
      EXPECT_TRUE(said(c.acted)) << c.name;
    }
    EXPECT_FALSE(said(std::string("key ") + c.name)) << "the second press acts at once";
  }
  EXPECT_EQ(phase, Phase::kSkip) << "the second Escape skips the part";
  // Another key between two presses starts the count again; other sections leave them be.
  keyboard.takesShellKey(vk::kSynEscape, 0, effects);
  EXPECT_FALSE(keyboard.takesShellKey('Q', 0, effects));
  effects.said.clear();
  keyboard.takesShellKey(vk::kSynEscape, 0, effects);
  EXPECT_TRUE(said("key k240"));
  section = Section::kLetters;
  EXPECT_FALSE(keyboard.takesShellKey(vk::kSynEscape, 0, effects));
}

TEST_F(DrillActivities, ABrailleChordIsEchoedOnItsFirstRelease) {
  enter(brailleSection, Section::kBraille);
  EXPECT_FALSE(capture.asked()) << "Braille leaves the keyboard to the desktop";
  EXPECT_TRUE(said("prompt practice4 nowait"));
  brailleSection.click(control::kBeginButton, 0, effects);
  EXPECT_TRUE(said("prompt ppromptb nowait"));
  effects.said.clear();

  // F and D are dots 1 and 2: "b". The second release completes nothing more.
  brailleSection.keyDown('F', 0, effects);
  brailleSection.keyDown('D', 0, effects);
  brailleSection.keyUp('F', 0, effects);
  brailleSection.keyUp('D', 0, effects);
  EXPECT_EQ(effects.screen()(control::kItem).caption(), "B");
  EXPECT_EQ(effects.said, (std::vector<std::string>{"repaint", "key a_98"}));
  EXPECT_EQ(brailleSection.chord().heldKeys, 0);
}

TEST_F(DrillActivities, AChordKeyLetGoWhilePausedDropsItsChord) {
  enter(brailleSection, Section::kBraille);
  brailleSection.click(control::kBeginButton, 0, effects);
  brailleSection.keyDown('F', 0, effects);
  brailleSection.keyDown('K', 0, effects);
  brailleSection.keyUpWhilePaused('F');
  EXPECT_EQ(brailleSection.chord().dots, 0);
  EXPECT_EQ(brailleSection.chord().heldKeys, dotBitOfKey('K'));
  // The next chord is the learner's alone.
  effects.said.clear();
  brailleSection.keyDown('J', 0, effects);
  brailleSection.keyUp('J', 0, effects);
  EXPECT_EQ(effects.screen()(control::kItem).caption(),
            BrailleTable::displayText(braille.text(dotBitOfKey('J'))));
}

}  // namespace
}  // namespace tavrin
