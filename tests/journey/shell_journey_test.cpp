// A learner starts the tutor, walks the menu by ear, asks for help, pauses, idles and leaves.
#include <gtest/gtest.h>

#include <sstream>

#include "sim_session.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;

// The welcome is long; waiting it out keeps later timings simple.
const std::string kAfterWelcome = "wait 40000\n";

std::string lastSpoken(const journey::Transcript& t) {
  auto said = t.matching(" say ");
  return said.empty() ? "" : said.back();
}

TEST(MenuJourney, StartingWithNoSettingsClicksAndWelcomes) {
  std::ostringstream out, err;
  ScriptRunner runner(out, err);
  runner.handleLine("wait 600");
  runner.handleLine("key down");
  auto& engine = static_cast<SimSpeechEngine&>(*runner.window()->tutor().engine);
  EXPECT_EQ(engine.rate(), 0);
  EXPECT_EQ(engine.voice(), 0);
  EXPECT_EQ(runner.window()->tutor().process.settings.keyClick, "On");
  EXPECT_NE(out.str().find("500 say async main"), std::string::npos);
  EXPECT_NE(out.str().find("play async keyok"), std::string::npos);
}

TEST(MenuJourney, StoredSettingsApplyAtStart) {
  std::ostringstream out, err;
  ScriptRunner runner(out, err);
  runner.handleLine("settings Keyclick=off Voice=7 Speed=4");
  runner.handleLine("wait 600");
  auto& tutor = runner.window()->tutor();
  auto& engine = static_cast<SimSpeechEngine&>(*tutor.engine);
  EXPECT_EQ(tutor.process.settings.keyClick, "On");  // only "Off" switches clicks off
  EXPECT_EQ(tutor.process.settings.voiceIndex, 0);   // beyond the three installed voices
  EXPECT_EQ(engine.rate(), 4);
}

struct MenuCase {
  const char* keys;
  const char* heard;  // prompt key in the last spoken line
};

TEST(MenuJourney, ArrowsWrapAndPageKeysRepeatTheLine) {
  const MenuCase cases[] = {
      {"key down\n", "[section1]"},
      {"key right\n", "[section1]"},
      {"key space\n", "[section1]"},
      {"key up\n", "[exit]"},
      {"key left\n", "[exit]"},
      {"key pgup\n", "[exit]"},
      {"key home\n", "[exit]"},
      {"key end\n", "[exit]"},
      {"key pgdn\n", "[exit]"},
      {"key up\nkey down\n", "[section1]"},  // down from Exit wraps to line 0
      {"key down\nkey up\n", "[exit]"},      // up from line 0 wraps to Exit
      {"key down\nkey down\nkey home\n", "[section2]"},
      {"key down\nkey down\nkey down\nkey down\n", "[section4]"},
  };
  for (const MenuCase& c : cases) {
    auto t = runSim(kAfterWelcome + c.keys);
    EXPECT_NE(lastSpoken(t).find(c.heard), std::string::npos) << c.keys << lastSpoken(t);
  }
  auto settings = runSim(kAfterWelcome + "key up\nkey up\n");
  EXPECT_NE(lastSpoken(settings).find("say async main \"Settings\""), std::string::npos);
}

TEST(MenuJourney, EnterOnNothingOnlyClicks) {
  auto t = runSim(kAfterWelcome + "key enter\nwait 100\n");
  EXPECT_EQ(t.count("play async keyok"), 1);
  EXPECT_EQ(t.count(" say "), 1);  // the welcome alone
  EXPECT_FALSE(t.contains("grab on"));
}

TEST(MenuJourney, NoClicksWhenKeyClickIsOff) {
  auto t = runSim("settings Keyclick=Off\n" + kAfterWelcome + "key down\nkey enter\n");
  EXPECT_FALSE(t.contains("keyok"));
}

// A converted Escape (240) still on its way when the learner lands on the menu skips nothing:
// the menu goes on answering.
TEST(MenuJourney, ASkipArrivingAtTheMenuLeavesItAnswering) {
  auto t = runSim(kAfterWelcome + "key 240\nkey down\n");
  EXPECT_NE(lastSpoken(t).find("[section1]"), std::string::npos) << t.text;
}

TEST(HelpJourney, HelpAtTheMenuFollowsTheHighlightedLine) {
  EXPECT_TRUE(runSim(kAfterWelcome + "key f1\n").contains("[help0]"));
  EXPECT_TRUE(runSim(kAfterWelcome + "key up\nkey f1\n").contains("[help0]"));
  EXPECT_TRUE(runSim(kAfterWelcome + "key down\nkey down\nkey down\nkey down\nkey f1\n")
                  .contains("[help40]"));
  // In section 1 practice (the capture turns F1 into 241).
  EXPECT_TRUE(runSim(kAfterWelcome + "key down\nkey enter\nkey space\nkey f1\nwait 100\n")
                  .contains("[help11]"));
}

TEST(PauseJourney, PauseAndHelpWhilePausedOnlyResume) {
  auto t = runSim(kAfterWelcome + "key pause\nkey f1\nwait 100\n");
  EXPECT_TRUE(t.contains("[paused]"));
  EXPECT_TRUE(t.contains("[resumed]"));
  EXPECT_FALSE(t.contains("[help0]"));
  auto twice = runSim(kAfterWelcome + "key pause\nkey pause\nwait 100\n");
  EXPECT_EQ(twice.count("[paused]"), 1);
  EXPECT_TRUE(twice.contains("say sync main \"resumed\" [resumed]"));
}

TEST(PauseJourney, PausePictureCoversTheScreenUntilAKey) {
  auto t = runSim(kAfterWelcome + "key pause\ndump Image2\nkey down\ndump Image2\n");
  auto dumps = t.matching("dump Image2");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_NE(dumps[0].find("visible=1"), std::string::npos);
  EXPECT_NE(dumps[0].find("width=28800 height=16200"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[1].find("visible=0"), std::string::npos);
}

TEST(IdleJourney, OneMinuteSnoresAndTwoMinutesPause) {
  // The idle count starts again at the last key.
  auto t = runSim(kAfterWelcome + "key down\nwait 65000\n");
  auto events = t.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_TRUE(t.contains("play sync snore"));
  EXPECT_TRUE(
      t.contains("say sync main \"If you need some help, just press function key F1.\" [wakey]"));
  EXPECT_FALSE(t.contains("[paused]"));
  auto longer = runSim(kAfterWelcome + "key down\nwait 125000\n");
  EXPECT_EQ(longer.count("[wakey]"), 1);
  EXPECT_EQ(longer.count("[paused]"), 1);
}

TEST(IdleJourney, PracticeReminderOnlyInTheFirstTwoSections) {
  auto one = runSim(kAfterWelcome + "key down\nkey enter\nkey space\nwait 40000\n");
  EXPECT_EQ(one.count("[pprompt]"), 2);  // the practice start, then the reminder
  auto three =
      runSim(kAfterWelcome + "key down\nkey down\nkey down\nkey enter\nkey space\nwait 40000\n");
  EXPECT_EQ(three.count("[pprompt]"), 1);
}

TEST(IdleJourney, TheSpaceBarThatBeginsPracticeCountsAsActivity) {
  // Begun 25 seconds into the section: the reminder waits a full 30 seconds from the begin key,
  // not from the last key before it.
  auto early = runSim(kAfterWelcome + "key down\nkey enter\nwait 25000\nkey space\nwait 20000\n");
  EXPECT_EQ(early.count("[pprompt]"), 1) << early.text;
  auto later = runSim(kAfterWelcome + "key down\nkey enter\nwait 25000\nkey space\nwait 31000\n");
  EXPECT_EQ(later.count("[pprompt]"), 2) << later.text;
}

TEST(LeaveJourney, F12InASectionReturnsToTheMenuInFull) {
  auto t = runSim(kAfterWelcome + "key down\nkey enter\nwait 20000\nkey f12\nkey down\n");
  auto back = t.matching("[menu]");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NE(back[0].find("say sync main \"Returning to the main menu\""), std::string::npos);
  EXPECT_TRUE(t.contains("grab off"));
  EXPECT_TRUE(lastSpoken(t).find("[section1]") != std::string::npos);
}

// Leaving does not wait behind what is still being said: the welcome, or a section's opening
// words, give way to "menu" and "goodbye".
TEST(LeaveJourney, F12CutsShortWhatIsStillBeingSaid) {
  auto t = runSim("wait 3000\nkey down\nkey enter\nwait 2000\nkey f12\nkey down\nkey f12\n");
  const auto time = [](const std::string& line) { return std::stoll(line); };
  // The first cut is Enter's, which opened the section during the welcome.
  const auto cuts = t.matching(" cut main");
  ASSERT_EQ(cuts.size(), 3u) << t.text;
  EXPECT_EQ(time(cuts[1]), time(t.matching("[menu]").at(0)));
  EXPECT_EQ(time(cuts[2]), time(t.matching("[goodbye]").at(0)));
  EXPECT_TRUE(t.contains("say sync main \"Returning to the main menu\" [menu]"));
  EXPECT_LT(time(t.matching(" exit").at(0)), 9000);
}

TEST(LeaveJourney, ACloseRequestCutsShortAndSaysGoodbye) {
  auto t = runSim("wait 3000\nclose\nkey down\n");
  EXPECT_NE(t.text.find("3000 cut main\n3000 say sync main \"Goodbye\" [quit]"), std::string::npos)
      << t.text;
  EXPECT_TRUE(t.contains(" exit"));
  EXPECT_EQ(t.count("[section1]"), 0);
}

TEST(LeaveJourney, ExitLineSaysGoodbyeAndEnds) {
  auto t = runSim(kAfterWelcome + "key up\nkey enter\nkey down\n");
  EXPECT_TRUE(t.contains("say sync main \"Leaving the programme. Goodbye.\" [goodbye]"));
  EXPECT_TRUE(t.contains(" exit"));
  EXPECT_EQ(t.count("[section1]"), 0);
}

TEST(ColourJourney, F4SwapsLabelsOnlyInASection) {
  auto menu = runSim(kAfterWelcome + "dump Label4\nkey f4\ndump Label4\n");
  auto atMenu = menu.matching("dump Label4");
  ASSERT_EQ(atMenu.size(), 2u);
  EXPECT_EQ(atMenu[0].substr(atMenu[0].find("dump")), atMenu[1].substr(atMenu[1].find("dump")));

  auto section = runSim(kAfterWelcome +
                        "key down\nkey enter\nkey space\nkey f4\ndump Label4 lblPart\n"
                        "key f4\ndump Label4 lblPart\n");
  auto swapped = section.matching("dump Label4");
  auto part = section.matching("dump lblPart");
  ASSERT_EQ(swapped.size(), 2u);
  EXPECT_NE(swapped[0].find("back=255,255,255 fore=0,0,128"), std::string::npos) << swapped[0];
  EXPECT_NE(part[0].find("back=255,255,0 fore=0,0,0"), std::string::npos) << part[0];
  EXPECT_NE(swapped[1].find("back=0,0,128 fore=255,255,255"), std::string::npos) << swapped[1];
  EXPECT_NE(part[1].find("back=0,0,0 fore=255,255,0"), std::string::npos) << part[1];
}

TEST(MenuJourney, ClickOnAMenuLineOpensIt) {
  auto t = runSim(kAfterWelcome + "click lblMenu(1)\nwait 100\n");
  EXPECT_TRUE(t.contains("grab on"));
  EXPECT_TRUE(t.contains("[practice2]"));
}

TEST(MenuJourney, ClickWhilePausedOnlyResumes) {
  auto t = runSim(kAfterWelcome + "key pause\nclick lblMenu(1)\nwait 100\n");
  EXPECT_TRUE(t.contains("[resumed]"));
  EXPECT_FALSE(t.contains("[practice2]"));
}

}  // namespace
}  // namespace tavrin
