// Journeys through the settings screen: a learner changes key click, voice and speed by ear,
// and leaves with Escape or the save-and-exit row.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "in_process_sim.h"
#include "platform/posix/posix_settings_storage.h"
#include "settings/settings_activity.h"
#include "sim_session.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

using journey::runSim;

// From the start: Up twice reaches the menu's "Settings" line, Enter opens the screen.
const std::string kOpen = "wait 1000\nkey up\nkey up\nkey enter\nwait 100\n";
// One arrow key, then time for the screen's 20 ms timer to handle it.
std::string keys(const std::string& key, int times = 1) {
  std::string s;
  for (int i = 0; i < times; ++i) s += "key " + key + "\nwait 50\n";
  return s;
}
// Long enough for anything the screen queued to be heard.
const std::string kHearAll = "wait 12000\n";

std::string said(const std::string& text) {
  return "say async settings \"" + text + "\"";
}

TEST(SettingsJourney, OpeningGivesTheInstructionsInTheScreensOwnVoice) {
  auto t = runSim(kOpen + kHearAll);
  EXPECT_TRUE(
      t.contains(said("Use the up and down arrow keys to choose an option, then use the "
                      "right and left arrow keys to change the value")))
      << t.text;
}

TEST(SettingsJourney, FirstDownSaysKeyClickOn) {
  auto t =
      runSim(kOpen + keys("down") + kHearAll + "dump Settings.shpOption(0) Settings.shpBar(0)\n");
  EXPECT_TRUE(t.contains(said("Key click, On"))) << t.text;
  EXPECT_TRUE(t.contains("dump shpOption(0) visible=1 caption=\"\" back=255,0,0")) << t.text;
  EXPECT_TRUE(t.contains("dump shpBar(0) visible=1 caption=\"\" back=191,191,191")) << t.text;
}

TEST(SettingsJourney, FirstUpSelectsSaveAndExit) {
  auto t = runSim(kOpen + keys("up") + kHearAll + "dump Settings.cmdExit Settings.shpOption(2)\n");
  EXPECT_TRUE(t.contains(said("Save the settings and exit"))) << t.text;
  EXPECT_TRUE(t.contains("dump cmdExit visible=1 caption=\"Save && Exit\" back=255,0,0"));
  EXPECT_TRUE(t.contains("dump shpOption(2) visible=1 caption=\"\" back=255,255,255"));
}

TEST(SettingsJourney, RowsWrapBothWays) {
  auto t = runSim(kOpen + keys("down", 5) + kHearAll + keys("up", 2) + kHearAll);
  // Down five times: rows 1, 2, 3, 4 and round to 1, heard after the instructions. Up at once
  // (the engine is idle): row 4, heard at once; Up again: row 3, heard after it.
  auto settings = t.matching("say async settings");
  ASSERT_EQ(settings.size(), 4u) << t.text;
  EXPECT_NE(settings[1].find("\"Key click, On\""), std::string::npos) << t.text;
  EXPECT_NE(settings[2].find("\"Save the settings and exit\""), std::string::npos) << t.text;
  EXPECT_NE(settings[3].find("\"Speed, Normal\""), std::string::npos) << t.text;
}

TEST(SettingsJourney, KeyClickSwitchesAndSaysTheOptionAndItsValue) {
  auto t = runSim(kOpen + keys("down") + keys("right") + kHearAll + "dump Settings.lblKeyclick\n" +
                  keys("left") + kHearAll);
  EXPECT_TRUE(t.contains(said("Key click, Off"))) << t.text;
  EXPECT_TRUE(t.contains("dump lblKeyclick visible=1 caption=\"Off\""));
  // Switched on again: the left key itself no longer clicked, the announcement says "On".
  auto settings = t.matching("say async settings");
  EXPECT_NE(settings.back().find("\"Key click, On\""), std::string::npos) << t.text;
}

TEST(SettingsJourney, SpeedStopsAtVeryFastAndVerySlow) {
  auto fast = runSim("settings Speed=4\n" + kOpen + keys("down", 3) + keys("right") + kHearAll +
                     "dump Settings.lblSpeed\n");
  EXPECT_TRUE(fast.contains(said("Very fast"))) << fast.text;
  EXPECT_TRUE(fast.contains("dump lblSpeed visible=1 caption=\"Very fast\""));

  auto slow = runSim("settings Speed=0\n" + kOpen + keys("down", 3) + keys("left") + kHearAll +
                     "dump Settings.lblSpeed\n");
  EXPECT_TRUE(slow.contains(said("Very slow"))) << slow.text;
  EXPECT_TRUE(slow.contains("dump lblSpeed visible=1 caption=\"Very slow\""));
}

TEST(SettingsJourney, VoiceWrapsBothWays) {
  auto t =
      runSim("voices 3\n" + kOpen + keys("down", 2) + kHearAll + keys("left") + kHearAll +
             "dump Settings.lblVoice\n" + keys("right") + kHearAll + "dump Settings.lblVoice\n");
  EXPECT_TRUE(t.contains(said("Voice, Virtual voice 1"))) << t.text;
  // Left from the first voice: the last; Right from the last: the first again.
  EXPECT_TRUE(t.contains(said("Virtual voice 3"))) << t.text;
  EXPECT_TRUE(t.contains("dump lblVoice visible=1 caption=\"2 Virtual voice 3\""));
  EXPECT_TRUE(t.contains(said("Virtual voice 1")));
  EXPECT_TRUE(t.contains("dump lblVoice visible=1 caption=\"0 Virtual voice 1\""));
}

TEST(SettingsJourney, WithNoVoiceInstalledLeftGivesBuiltIn) {
  auto t = runSim("voices 0\n" + kOpen + keys("down", 2) + keys("left") + kHearAll +
                  "dump Settings.lblVoice\n");
  EXPECT_TRUE(t.contains(said("Built-in"))) << t.text;
  EXPECT_TRUE(t.contains("dump lblVoice visible=1 caption=\"Built-in\""));
}

TEST(SettingsJourney, AStoredBuiltInVoiceShowsAsBuiltInVoice) {
  auto t = runSim("settings Voice=-1\n" + kOpen + "dump Settings.lblVoice\n");
  EXPECT_TRUE(t.contains("dump lblVoice visible=1 caption=\"Built-in voice\"")) << t.text;
}

TEST(SettingsJourney, ASecondMoveReplacesTheWaitingAnnouncementWithoutCuttingTheCurrentOne) {
  auto t = runSim(kOpen + keys("down") + keys("down") + kHearAll);
  auto settings = t.matching("say async settings");
  ASSERT_EQ(settings.size(), 2u) << t.text;
  EXPECT_NE(settings[0].find("Use the up and down"), std::string::npos);
  EXPECT_NE(settings[1].find("\"Voice, Virtual voice 1\""), std::string::npos);
  EXPECT_FALSE(t.contains("Key click, On"));
  // The announcement waited for the instructions to be heard in full.
  const long started = std::stol(settings[0]), next = std::stol(settings[1]);
  const long length = 60 * long(std::string("Use the up and down arrow keys to choose an option, "
                                            "then use the right and left arrow keys to change "
                                            "the value")
                                    .size());
  EXPECT_GE(next - started, length);
}

TEST(SettingsJourney, EachKeyClicksUnlessKeyClickIsOff) {
  auto on = runSim(kOpen + keys("down") + keys("down") + kHearAll);
  // The menu's Up, Up, Enter and the screen's two Downs.
  EXPECT_EQ(on.count("play async keyok"), 5) << on.text;
  auto off = runSim("settings Keyclick=Off\n" + kOpen + keys("down", 3) + keys("left") +
                    keys("up", 2) + kHearAll + keys("esc") + "wait 3000\n");
  EXPECT_EQ(off.count("play"), 0) << off.text;
}

TEST(SettingsJourney, EscapeReturnsToTheMainMenuWhichSaysMainMenu) {
  auto t =
      runSim(kOpen + keys("down") + keys("esc") + "wait 3000\n" + keys("down") + "wait 3000\n");
  EXPECT_TRUE(t.contains("say sync main \"Main menu\"")) << t.text;
  // The menu answers again.
  EXPECT_TRUE(t.contains("[section1]")) << t.text;
  // Nothing more from the settings screen once it has gone.
  auto settings = t.matching("say async settings");
  ASSERT_FALSE(settings.empty());
  const long lastSettings = std::stol(settings.back());
  const long mainMenu = std::stol(t.matching("\"Main menu\"")[0]);
  EXPECT_LE(lastSettings, mainMenu);
}

// State checks through the simulator in-process.
struct InProcess : journey::InProcessSim {
  SettingsActivity& screen() { return runner.window()->settings(); }
  MemorySettingsStorage& store() { return runner.platform().memoryStorage(); }
  bool settingsInFront() { return tutor().process.activeScreen == kSettingsScreenName; }
};

TEST(SettingsState, EnterOnTheFirstThreeRowsDoesNothing) {
  InProcess sim;
  sim.run(kOpen);
  ASSERT_TRUE(sim.settingsInFront());
  EXPECT_EQ(sim.tutor().session.section, Section::kSettings);
  for (int row = 1; row <= 3; ++row) {
    sim.run(keys("down") + keys("enter"));
    EXPECT_EQ(sim.screen().selectedRow(), row);
    EXPECT_TRUE(sim.settingsInFront());
  }
  EXPECT_EQ(sim.store().saves, 0);
  sim.run(keys("down") + keys("enter"));
  EXPECT_FALSE(sim.settingsInFront());
  EXPECT_EQ(sim.store().saves, 1);
}

TEST(SettingsState, EscapeOnAnyRowSavesAndReturns) {
  for (int row = 0; row <= 4; ++row) {
    InProcess sim;
    sim.run(kOpen + keys("down", row) + keys("esc"));
    EXPECT_EQ(sim.store().saves, 1) << row;
    EXPECT_FALSE(sim.settingsInFront()) << row;
    EXPECT_EQ(sim.tutor().session.section, Section::kMenu) << row;
    EXPECT_FALSE(sim.tutor().timers().isEnabled(TimerId::kSettingsEngine)) << row;
  }
}

// Nothing to handle or say: the screen's timer sleeps, and the next key is answered at once.
TEST(SettingsState, TheTimerSleepsWhileNothingWaitsAndWakesForAKey) {
  InProcess sim;
  sim.run(kOpen + kHearAll);
  ASSERT_TRUE(sim.settingsInFront());
  EXPECT_FALSE(sim.tutor().timers().isEnabled(TimerId::kSettingsEngine));
  sim.fresh();
  sim.run("key down\n");
  const auto said = sim.heard();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "Key click, On");
  sim.run(keys("down") + kHearAll);
  EXPECT_EQ(sim.screen().selectedRow(), 2);
  EXPECT_FALSE(sim.tutor().timers().isEnabled(TimerId::kSettingsEngine));
}

TEST(SettingsState, ChangesAreHeardAtOnceSavedAndGivenToTheMainVoice) {
  InProcess sim;
  sim.run(kOpen + keys("down") + keys("right") + keys("down") + keys("left") + keys("down") +
          keys("right"));
  auto* engine = dynamic_cast<SimSpeechEngine*>(sim.screen().engine());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->voice(), 2);  // the last of three
  EXPECT_EQ(engine->rate(), 2);   // Fast
  sim.run(keys("esc"));
  const Settings& saved = sim.store().stored;
  EXPECT_EQ(saved.keyClick, "Off");
  EXPECT_EQ(saved.voiceIndex, 2);
  EXPECT_EQ(saved.speed, 3);
  auto* main = dynamic_cast<SimSpeechEngine*>(sim.tutor().engine.get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->voice(), 2);
  EXPECT_EQ(main->rate(), 2);
  EXPECT_FALSE(sim.tutor().keyClickOn());
}

TEST(SettingsState, ASaveThatFailsKeepsTheSettingsAndSaysSo) {
  InProcess sim;
  sim.run(kOpen + keys("down", 3) + keys("left"));
  sim.store().failSaves = true;
  sim.run(keys("esc") + "wait 5000\n");
  EXPECT_FALSE(sim.settingsInFront());
  EXPECT_EQ(sim.tutor().process.settings.speed, 1);
  const std::string t = sim.out.str();
  EXPECT_NE(t.find("say sync main \"Main menu\""), std::string::npos) << t;
  EXPECT_NE(t.find("\"The settings could not be saved.\" [saveerror]"), std::string::npos) << t;
}

// The real store, with its folder beneath a regular file: no one, not even the super-user, can
// create it.
TEST(SettingsState, AFolderNoOneCanWriteKeepsTheSettingsForTheSessionAndSaysSo) {
  char name[] = "/tmp/tavrin-settings-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const std::filesystem::path folder = name;
  std::ofstream(folder / "file") << "a regular file\n";
  PosixStoreOptions options;
  options.procRoot = (folder / "no-proc").string();
  options.sysRoot = (folder / "no-sys").string();
  options.userConfigFolder = (folder / "file" / "config").string();
  PosixSettingsStorage store(options);
  InProcess sim;
  sim.runner.platform().useSettingsStorage(&store);
  sim.run(kOpen + keys("down", 3) + keys("left") + keys("esc") + "wait 5000\n");
  EXPECT_FALSE(sim.settingsInFront());
  const std::string t = sim.out.str();
  EXPECT_NE(t.find("\"The settings could not be saved.\" [saveerror]"), std::string::npos) << t;
  // Still slow for the rest of the session.
  EXPECT_EQ(sim.tutor().process.settings.speed, 1);
  auto* main = dynamic_cast<SimSpeechEngine*>(sim.tutor().engine.get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->rate(), -2);
  std::filesystem::remove_all(folder);
}

TEST(SettingsState, OpeningAgainStartsWithNoRowAndTheInstructions) {
  InProcess sim;
  sim.run(kOpen + keys("down", 2) + keys("esc") + "wait 3000\n" + keys("up", 2) + keys("enter"));
  ASSERT_TRUE(sim.settingsInFront());
  EXPECT_EQ(sim.screen().selectedRow(), 0);
  sim.run(kHearAll);
  const std::string t = sim.out.str();
  size_t first = t.find("Use the up and down");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(t.find("Use the up and down", first + 1), std::string::npos) << t;
}

}  // namespace
}  // namespace tavrin
