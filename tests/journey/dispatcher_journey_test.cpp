// Journeys through the key dispatcher: what a learner hears for the global keys.
#include <gtest/gtest.h>

#include <sstream>

#include "in_process_sim.h"
#include "sim_session.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;

TEST(DispatcherJourney, WelcomeComesHalfASecondAfterStart) {
  auto t = runSim("wait 1000\n");
  auto welcome = t.matching("[welcome]");
  ASSERT_EQ(welcome.size(), 1u);
  EXPECT_EQ(welcome[0].rfind("500 say async main ", 0), 0u) << welcome[0];
}

TEST(DispatcherJourney, KeyCodeZeroActsAsEnter) {
  // Down highlights "Letter keys"; key code 0 opens it like Enter.
  auto t = runSim("wait 1000\nkey down\nkey 00\nwait 100\n");
  EXPECT_TRUE(t.contains("[section1]"));
  EXPECT_TRUE(t.contains("grab on"));
  EXPECT_TRUE(t.contains("[practice1]"));
}

TEST(DispatcherJourney, OnScreenSpaceBarIsDroppedWhileARealOneIsNamed) {
  auto t = runSim(
      "wait 1000\nkey down\nkey enter\nkey space\nwait 3000\n"
      "# practice is running: the on-screen space bar says nothing, the real one is named\n"
      "click kbd(57)\nwait 100\nkey space\nwait 100\n");
  EXPECT_TRUE(t.contains("[pprompt]"));
  EXPECT_EQ(t.count("[a_32]"), 1) << t.text;
}

TEST(DispatcherJourney, SectionThreeEscapeActsOnlyOnTheSecondPress) {
  auto t = runSim(
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n"
      "key esc\nwait 100\n");
  EXPECT_TRUE(t.contains("say async main \"Escape\" [k240]"));
  EXPECT_TRUE(t.contains("[esc]"));
  EXPECT_FALSE(t.contains("[exercise3]"));

  auto twice = runSim(
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n"
      "key esc\nkey esc\nwait 300\n");
  EXPECT_EQ(twice.count("[k240]"), 1);
  EXPECT_TRUE(twice.contains("[exercise3]")) << twice.text;
}

TEST(DispatcherJourney, SectionThreeAnotherKeyBetweenEscapesAnnouncesAgain) {
  auto t = runSim(
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n"
      "key esc\nkey a\nkey esc\nwait 300\n");
  EXPECT_EQ(t.count("[k240]"), 2) << t.text;
  EXPECT_FALSE(t.contains("[exercise3]"));
}

TEST(DispatcherJourney, SectionThreeEscapeWithShiftSkipsAtOnce) {
  auto t = runSim(
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n"
      "key esc shift\nwait 300\n");
  EXPECT_FALSE(t.contains("[k240]"));
  EXPECT_TRUE(t.contains("[exercise3]")) << t.text;
}

// A desktop that has not (yet) granted the capture keeps its shortcuts, and the keys that do
// reach the tutor arrive as themselves: Escape moves on at once, as without a capture.
TEST(DispatcherJourney, SectionThreeKeysArriveUnconvertedWhileTheDesktopWithholdsTheCapture) {
  const std::string inSectionThree =
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n";
  auto withheld = runSim(inSectionThree + "capture withheld\nkey esc\nkey esc\nwait 300\n");
  EXPECT_TRUE(withheld.contains("grab on"));
  EXPECT_FALSE(withheld.contains("[k240]"));
  EXPECT_TRUE(withheld.contains("[exercise3]")) << withheld.text;

  auto grantedLater =
      runSim(inSectionThree + "capture withheld\ncapture granted\nkey esc\nwait 300\n");
  EXPECT_TRUE(grantedLater.contains("say async main \"Escape\" [k240]")) << grantedLater.text;
  EXPECT_FALSE(grantedLater.contains("[exercise3]"));
}

TEST(DispatcherJourney, SectionThreeF12TwiceReturnsToTheMenu) {
  auto t = runSim(
      "wait 1000\nkey down\nkey down\nkey down\nkey enter\nkey space\nwait 100\n"
      "key f12\nkey f12\nwait 100\n");
  EXPECT_TRUE(t.contains("[k244]"));
  EXPECT_TRUE(t.contains("say sync main \"Returning to the main menu\" [menu]")) << t.text;
  EXPECT_TRUE(t.contains("grab off"));
}

TEST(DispatcherJourney, F12AtTheMenuSaysGoodbyeInFullThenEnds) {
  auto t = runSim("wait 1000\nkey f12\nkey down\n");
  ASSERT_TRUE(t.contains("[goodbye]"));
  EXPECT_TRUE(t.contains("exit"));
  EXPECT_FALSE(t.contains("[section1]"));
  // The goodbye is synchronous: the program ends only after it has been heard.
  const std::string bye = t.matching("[goodbye]")[0];
  const std::string end = t.matching(" exit")[0];
  long said = std::stol(bye), ended = std::stol(end);
  EXPECT_GE(ended - said, 60 * long(std::string("Leaving the programme. Goodbye.").size()));
}

TEST(DispatcherJourney, PauseThenAnyKeyOnlyResumes) {
  auto t = runSim("wait 1000\nkey pause\nkey down\nwait 100\nkey down\n");
  EXPECT_TRUE(t.contains("[paused]"));
  EXPECT_TRUE(t.contains("say sync main \"resumed\" [resumed]"));
  // The first Down only resumed; the second highlights line 0.
  EXPECT_EQ(t.count("[section1]"), 1) << t.text;
}

using InProcess = journey::InProcessSim;

TEST(DispatcherState, KeyCountCountsMenuKeysAndRestartsAtTheBeginButton) {
  InProcess sim;
  sim.run("wait 600\nkey down\nkey up\nkey down\n");
  EXPECT_EQ(sim.session().keyCount, 3);
  sim.run("key enter\nkey space\n");
  // The begin button handled the space bar: the run begins counting from 0.
  EXPECT_EQ(sim.session().keyCount, 0);
  EXPECT_EQ(sim.session().phase, Phase::kRunning);
}

TEST(DispatcherState, KeyCodesOutsideTheTablesAreIgnored) {
  InProcess sim;
  sim.run("wait 600\n");
  sim.runner.window()->keyDown(300, 0);
  sim.runner.window()->keyDown(-5, 0);
  EXPECT_EQ(sim.session().keyCount, 0);
}

TEST(DispatcherState, KeyCountSaturates) {
  InProcess sim;
  sim.run("wait 600\n");
  sim.session().keyCount = 32766;
  sim.runner.window()->keyDown(36, 0);
  sim.runner.window()->keyDown(36, 0);
  EXPECT_EQ(sim.session().keyCount, 32767);
}

}  // namespace
}  // namespace tavrin
