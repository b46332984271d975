// Journeys where the desktop has its say: the keyboard capture granted, asked about, refused or
// not to be had, a close request that is the drilled Alt+F4, a layout switched mid-lesson, and
// the section 3 keys that must act at once on a second visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_sim.h"
#include "sim_session.h"

namespace tavrin {
namespace {

using journey::runSim;
using journey::Transcript;

const std::string kSectionThree = "wait 1000\nkey down\nkey down\nkey down\nkey enter\n";
const std::string kSectionOne = "wait 1000\nkey down\nkey enter\n";

long timeOf(const std::string& line) {
  return std::stol(line);
}

// The time of the first line holding `fragment` at or after line `from`; -1 when none does.
long firstAfter(const Transcript& t, const std::string& fragment, size_t from = 0) {
  for (size_t i = from; i < t.lines.size(); ++i)
    if (t.lines[i].find(fragment) != std::string::npos) return timeOf(t.lines[i]);
  return -1;
}

TEST(SectionThreeTwoPress, ASecondVisitStillAsksForTwoPresses) {
  auto t = runSim(kSectionThree + "key space\nwait 500\nkey f12\nkey f12\nwait 3000\n" +
                  "key down\nkey down\nkey down\nkey enter\nkey space\nwait 500\n" +
                  "# one F12 on the second visit is only named\n"
                  "key f12\nwait 500\n");
  EXPECT_EQ(t.count("[menu]"), 1) << t.text;
  EXPECT_EQ(t.count("[k244]"), 2);
  EXPECT_FALSE(t.contains("exit"));

  // The second press returns to the menu; it never leaves the programme.
  auto twice = runSim(kSectionThree + "key f12\nkey f12\nwait 3000\n" +
                      "key down\nkey down\nkey down\nkey enter\nwait 500\nkey f12\nkey f12\n"
                      "wait 3000\n");
  EXPECT_EQ(twice.count("[menu]"), 2) << twice.text;
  EXPECT_FALSE(twice.contains("[goodbye]"));
  EXPECT_FALSE(twice.contains("exit"));

  // Escape likewise: after a skip, one press on the next visit only names it.
  auto escape = runSim(kSectionThree + "key esc\nkey esc\nwait 1000\nkey f12\nkey f12\n" +
                       "wait 3000\nkey down\nkey down\nkey down\nkey enter\nkey esc\nwait 1000\n");
  EXPECT_EQ(escape.count("[k240]"), 2) << escape.text;
  EXPECT_EQ(escape.count("[exercise3]"), 1);
}

// F12 twice in section 3 is back at the menu within two seconds of the second press, however
// much was queued before: here the practice instructions, the longest help there is and the
// names of a few keys pressed meanwhile.
TEST(SectionThreeTwoPress, F12TwiceIsBackAtTheMenuWhateverWasQueued) {
  auto t = runSim(kSectionThree +
                  "key space\nwait 100\nkey f1\nkey f1\nkey tab\nkey up\nkey win\nkey f1\n"
                  "key f12\nkey f12\nwait 3000\n");
  ASSERT_TRUE(t.contains("[help31]")) << t.text;
  const long named = firstAfter(t, "[k244]");
  const long back = firstAfter(t, "[menu]");
  ASSERT_GE(named, 0);
  ASSERT_GE(back, 0) << t.text;
  // No time passes between the script's two presses: the first one's name is answered at once.
  EXPECT_LE(back - named, 2000) << t.text;
  EXPECT_TRUE(t.contains("say sync main \"Returning to the main menu\" [menu]"));
}

// GNOME asks the learner before it lets the tutor have the shortcut keys: the learner hears the
// question first, sees it in large print, and is never told to press Escape meanwhile.
TEST(DesktopQuestion, TheQuestionIsHeardFirstAndTheAnswerGoesOn) {
  journey::InProcessSim sim("capture pending\n" + kSectionThree);
  auto lines = sim.fresh();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  const size_t asked = all.find("[capture_asked]");
  ASSERT_NE(asked, std::string::npos) << all;
  EXPECT_NE(all.find("capture pending"), std::string::npos);
  // What was queued (the section's instructions) is cut so that the question comes first.
  EXPECT_LT(all.rfind("cut main", asked), asked);
  const std::string shown = sim.control("lblPart").caption();
  EXPECT_NE(shown.find("Press Enter to allow it"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("scape"), std::string::npos) << shown;
  EXPECT_TRUE(sim.control("lblPart").visible());

  // Idle long enough for the practice prompt ("press the escape key when you are ready"): not
  // while the question is up.
  sim.run("wait 40000\n");
  for (const auto& l : sim.fresh()) EXPECT_EQ(l.find("[pprompt]"), std::string::npos) << l;

  sim.run("capture granted\nwait 100\n");
  auto after = sim.fresh();
  std::string rest;
  for (const auto& l : after) rest += l + "\n";
  EXPECT_NE(rest.find("capture granted"), std::string::npos);
  EXPECT_NE(rest.find("[capture_granted]"), std::string::npos) << rest;
  EXPECT_NE(rest.find("[practice3]"), std::string::npos) << rest;
  EXPECT_NE(sim.control("lblPart").caption().find("escape key"), std::string::npos);
  // Granted: the keys are the tutor's, and Escape is named before it acts.
  sim.run("key space\nkey esc\nwait 200\n");
  std::string named;
  for (const auto& l : sim.fresh()) named += l + "\n";
  EXPECT_NE(named.find("[k240]"), std::string::npos) << named;
}

// The learner said no (or GNOME remembered a no): said once a start, with what a teacher does;
// the exercise and test leave out what the desktop keeps, and practice says which.
TEST(DesktopQuestion, ARefusalIsToldOnceAndSectionThreeLeavesOutWhatTheDesktopKeeps) {
  journey::InProcessSim sim("seed 5\ncapture refused\n" + kSectionThree);
  sim.run("key space\nwait 200\n");
  std::string heard;
  for (const auto& l : sim.fresh()) heard += l + "\n";
  EXPECT_NE(heard.find("capture refused"), std::string::npos) << heard;
  EXPECT_NE(heard.find("[capture_refused]"), std::string::npos);
  EXPECT_NE(heard.find("Settings: Applications, Tavrin, Inhibit Shortcuts"), std::string::npos);
  EXPECT_NE(heard.find("[desktop_keeps]"), std::string::npos) << heard;

  // Exercise then test: none of the desktop's own shortcuts is ever asked for.
  sim.run("key esc\nwait 1000\nkey space\n");
  std::vector<std::string> asked;
  for (int part = 0; part < 2; ++part) {
    for (int i = 0; i < 200; ++i) {
      asked.push_back(sim.control("lblBC").caption());
      sim.run("key 77\nwait 50\n");  // a wrong key each time: the test moves on at every press
      sim.run("key 77\nkey 77\nkey 77\nkey 77\n");
    }
    sim.run("key esc\nwait 1000\nkey space\n");
  }
  ASSERT_GT(asked.size(), 300u);
  for (const std::string& item : asked)
    for (const char* kept : {"Win", "Alt-Tab", "Alt-Esc", "Ctrl-Esc", "Alt-F4"})
      EXPECT_NE(item, kept);

  // Back at the menu (the section's last part left) and in again: the refusal is not told a
  // second time.
  sim.run("wait 3000\nkey down\nkey down\nkey down\nkey enter\nwait 500\n");
  std::string again;
  for (const auto& l : sim.fresh()) again += l + "\n";
  EXPECT_EQ(again.find("[capture_refused]"), std::string::npos) << again;
}

// A capture the desktop could not give at once is still given back on leaving the section: a
// desktop that answers later (SDL grabs once the window has the focus; another program lets the
// keyboard go) must not hand the keyboard to the tutor at the menu, nor ask the learner there.
TEST(DesktopQuestion, WhatWasAskedIsGivenBackWhateverTheAnswer) {
  for (const char* answer : {"unavailable", "refused", "pending"}) {
    journey::InProcessSim sim(std::string("capture ") + answer + "\n" + kSectionThree);
    sim.run("wait 500\nkey f12\nkey f12\nwait 3000\n");
    std::string all;
    for (const auto& l : sim.fresh()) all += l + "\n";
    EXPECT_NE(all.find("grab off"), std::string::npos) << answer << "\n" << all;
    // The desktop answers anew at the menu: the tutor hears nothing of it.
    sim.run("capture pending\nwait 500\ncapture granted\nwait 500\n");
    for (const auto& l : sim.fresh()) EXPECT_EQ(l.find("capture"), std::string::npos) << l;
    EXPECT_FALSE(sim.tutor().session.desktop.questionShown) << answer;
  }
}

// Without the capture the desktop turns Alt+F4 into a close request. In a keyboard section,
// where Alt+F4 is drilled, the first one asks; a second one within five seconds leaves.
TEST(CloseRequest, WithoutTheCaptureAlt4AsksFirstInAKeyboardSection) {
  auto t = runSim("capture refused\n" + kSectionThree + "key space\nwait 500\nclose\nwait 6000\n" +
                  "close\nwait 1000\nclose\nwait 500\n");
  EXPECT_EQ(t.count("[close_asks]"), 2) << t.text;
  EXPECT_TRUE(t.contains("[quit]"));
  EXPECT_TRUE(t.contains("exit"));

  // The same desktop at the menu: a close request closes at once.
  auto menu = runSim("capture refused\nwait 1000\nclose\n");
  EXPECT_FALSE(menu.contains("[close_asks]"));
  EXPECT_TRUE(menu.contains("exit"));

  // With the capture granted Alt+F4 reaches the tutor as its own key: a close request is the
  // desktop's own, and is obeyed.
  auto granted = runSim(kSectionThree + "key space\nwait 500\nclose\n");
  EXPECT_FALSE(granted.contains("[close_asks]"));
  EXPECT_TRUE(granted.contains("exit"));
}

// Ctrl+Esc that reaches the tutor as itself (no capture) is a shortcut, never Escape.
TEST(CloseRequest, CtrlEscapeWithoutTheCaptureIsNeverEscape) {
  for (const std::string& where : {std::string(""), std::string("key space\nwait 200\n")}) {
    auto t = runSim("capture refused\n" + kSectionOne + where + "key esc ctrl\nwait 1000\n" +
                    "key esc alt\nwait 1000\n");
    EXPECT_FALSE(t.contains("[exercise1]")) << where << t.text;
    auto plain = runSim("capture refused\n" + kSectionOne + where + "key esc\nwait 1000\n");
    EXPECT_TRUE(plain.contains("[exercise1]")) << where << plain.text;
  }
}

// The learner switches from a United Kingdom to a United States layout mid-lesson: from the
// next key the names and the on-screen keyboard are the new layout's.
TEST(LayoutSwitch, KeyNamesAndTheKeyboardFollowFromTheNextKey) {
  journey::InProcessSim sim(kSectionOne + "key space\nwait 200\nkey 222\nwait 500\n");
  std::string before;
  for (const auto& l : sim.fresh()) before += l + "\n";
  EXPECT_NE(before.find("[a_35]"), std::string::npos) << before;  // "#" beside Enter
  EXPECT_EQ(sim.control("kbd", 40).caption(), "#");
  sim.run("layout us\nkey 222\nwait 500\n");
  std::string after;
  for (const auto& l : sim.fresh()) after += l + "\n";
  EXPECT_NE(after.find("[a_39]"), std::string::npos) << after;  // the apostrophe
  EXPECT_EQ(sim.control("kbd", 39).caption(), "'");
  EXPECT_EQ(sim.control("kbd", 40).caption(), "\\");
  EXPECT_TRUE(sim.lit(39));
  // Letters keep their capitals on the section screen.
  EXPECT_EQ(sim.control("kbd", 15).caption(), "Q");
}

}  // namespace
}  // namespace tavrin
