// Practice in the keyboard sections: every key pressed is named and lit.
#include <gtest/gtest.h>

#include "sim_session.h"

namespace tavrin {
namespace {

using journey::runSim;

// Opens section `n` from the menu and starts practice.
std::string practice(int section, const std::string& keys) {
  std::string s = "wait 40000\n";
  for (int i = 0; i < section; ++i) s += "key down\n";
  s += "key enter\nwait 20000\nkey space\nwait 12000\n" + keys + "wait 100\n";
  return s;
}

std::string lastSaid(const journey::Transcript& t) {
  auto said = t.matching(" say ");
  return said.empty() ? "" : said.back();
}

// Whether the nth dump of `control` shows it lit red.
bool litInDump(const journey::Transcript& t, const std::string& control, int nth) {
  auto lines = t.matching("dump " + control + " ");
  return lines.size() > size_t(nth) && lines[nth].find("back=255,0,0") != std::string::npos;
}

struct NameCase {
  int section;
  const char* keys;
  const char* heard;
};

TEST(PracticeJourney, EveryKeyIsNamed) {
  const NameCase cases[] = {
      {1, "key q\n", "\"Q\" [a_113]"},
      {1, "key q shift\n", "\"Capital Q\" [capitalq]"},
      {1, "key capslock\nkey q\n", "\"Capital Q\" [capitalq]"},
      {1, "key capslock\nkey q shift\n", "\"Capital Q\" [capitalq]"},
      {1, "key capslock\nkey capslock\nkey q\n", "\"Q\" [a_113]"},
      {2, "key 1 shift\n", "\"Exclamation mark\" [a_33]"},
      {2, "key 3 shift\n", "\"pound sign\" [k_pound]"},
      {2, "key ; shift\n", "\"Colon\" [a_58]"},
      {1, "key ctrl\n", "\"Control\" [k_ctrl]"},
      {1, "key 110\n", "\"Full stop\" [a_46]"},
      {3, "key tab\n", "\"tab\" [k_tab]"},
      {3, "key up\n", "\"arrow up\" [k_cursorup]"},
      {1, "key win\n", "\"windows button\" [k_win]"},
      {1, "key a ctrl rshift\n", "\"Capital A\" [capital"},
  };
  for (const NameCase& c : cases) {
    auto t = runSim(practice(c.section, c.keys));
    EXPECT_NE(lastSaid(t).find(c.heard), std::string::npos)
        << "section " << c.section << ": " << c.keys << " -> " << lastSaid(t);
  }
}

TEST(PracticeJourney, TheKeyAndItsModifiersAreLitUntilTheNextKey) {
  auto t = runSim(practice(1,
                           "key q shift\ndump kbd(20) kbd(41) kbd(53) kbd(15)\n"
                           "key w\ndump kbd(20) kbd(41) kbd(16)\n"));
  auto lit = [&](const std::string& control, int nth) { return litInDump(t, control, nth); };
  EXPECT_TRUE(lit("kbd(15)", 0));  // Q
  EXPECT_TRUE(lit("kbd(41)", 0));
  EXPECT_TRUE(lit("kbd(53)", 0));
  EXPECT_FALSE(lit("kbd(20)", 0));
  EXPECT_FALSE(lit("kbd(41)", 1));
  EXPECT_TRUE(lit("kbd(16)", 0));  // W
}

TEST(PracticeJourney, CapsStaysLitBesideEveryKeyWhileItsFlagIsOn) {
  // Caps Lock lit with Q and W (named as capitals), and with Shift alone; off after the second
  // press, and W is no longer lit with it.
  auto t = runSim(practice(1,
                           "key capslock\nkey q\ndump kbd(28) kbd(15)\nkey shift\ndump kbd(28)\n"
                           "key capslock\nkey w\ndump kbd(28) kbd(16)\n"));
  auto lit = [&](const std::string& control, int nth) { return litInDump(t, control, nth); };
  EXPECT_TRUE(lit("kbd(28)", 0)) << t.text;
  EXPECT_TRUE(lit("kbd(15)", 0));
  EXPECT_TRUE(lit("kbd(28)", 1));
  EXPECT_FALSE(lit("kbd(28)", 2));
  EXPECT_TRUE(lit("kbd(16)", 0));
  EXPECT_TRUE(t.contains("\"Capital Q\" [capitalq]"));
}

// The menu switches Caps Lock off, and practice knows it: back in practice Q is a small letter
// and Caps is not lit.
TEST(PracticeJourney, CapsLockSwitchedOffByTheMenuIsOffInPracticeToo) {
  auto t = runSim(practice(1,
                           "key capslock\nkey f12\nwait 3000\nkey down\nkey enter\nwait 20000\n"
                           "key space\nwait 12000\nkey q\ndump kbd(28) kbd(15)\n"));
  EXPECT_NE(lastSaid(t).find("\"Q\" [a_113]"), std::string::npos) << lastSaid(t);
  EXPECT_FALSE(litInDump(t, "kbd(28)", 0));
  EXPECT_TRUE(litInDump(t, "kbd(15)", 0));
}

// Keys typed faster than their names can be said: a name not yet begun gives way to the next
// key's, a name being said is finished, and help asked for in between is heard in full.
TEST(PracticeJourney, StaleKeyNamesAreDroppedButNothingElse) {
  auto t = runSim(practice(1, "key q\nkey w\nkey e\nkey f1\nkey r\nkey t\nwait 20000\n"));
  EXPECT_EQ(t.matching(" drop main "),
            (std::vector<std::string>{t.matching(" drop main \"W\"").at(0),
                                      t.matching(" drop main \"E\"").at(0),
                                      t.matching(" drop main \"R\"").at(0)}))
      << t.text;
  EXPECT_EQ(t.count("[help11]"), 1);
  EXPECT_EQ(t.count(" drop main \"Q\""), 0);
  EXPECT_EQ(t.count(" drop main \"T\""), 0);
  // Nothing said since the first key is cut short.
  EXPECT_EQ(t.text.find(" cut ", t.text.find("[a_113]")), std::string::npos) << t.text;
}

TEST(PracticeJourney, RightShiftDropsControlAndAlt) {
  auto t = runSim(practice(1, "key a ctrl rshift\ndump kbd(54) kbd(61) kbd(53)\n"));
  EXPECT_EQ(t.count("back=255,0,0"), 1) << t.text;  // only the Shift buttons 53 ... and 41
}

TEST(PracticeJourney, AKeyWithNoRecordSpeaksNothingAndLightsButtonZero) {
  // Key code 1 has no record.
  auto t = runSim(practice(1, "key 01\ndump kbd(0)\n"));
  EXPECT_EQ(t.count("72000 say"), 0) << t.text;
  EXPECT_NE(t.matching("dump kbd(0)")[0].find("back=255,0,0"), std::string::npos);
}

TEST(PracticeJourney, OtherKeysAtTheBeginPromptAskForTheSpaceBar) {
  auto t = runSim("wait 40000\nkey down\nkey enter\nwait 20000\nkey a\nwait 100\n");
  EXPECT_NE(lastSaid(t).find("\"Press the space bar to begin\" [press]"), std::string::npos);
  EXPECT_FALSE(t.contains("[pprompt]"));
}

TEST(PracticeJourney, SectionThreeShowsOnlyThreeParts) {
  auto t = runSim("wait 40000\nkey down\nkey down\nkey down\nkey enter\ndump lblBar\n");
  auto bars = t.matching("dump lblBar");
  ASSERT_EQ(bars.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(bars[i].find(i < 3 ? "visible=1" : "visible=0"), std::string::npos) << bars[i];
}

TEST(PracticeJourney, SectionScreenCaptionsReadLikeAKeyboard) {
  auto t = runSim("wait 40000\nkey down\nkey enter\ndump kbd\n");
  auto caption = [&](int button) {
    auto line = t.matching("dump kbd(" + std::to_string(button) + ") ")[0];
    auto start = line.find("caption=\"") + 9;
    return line.substr(start, line.find('"', start) - start);
  };
  EXPECT_EQ(caption(0), "`");
  EXPECT_EQ(caption(15), "Q");
  EXPECT_EQ(caption(13), "Back");
  EXPECT_EQ(caption(58), "Alt Gr");
  EXPECT_EQ(caption(55), "\u00b7");  // the transcript is UTF-8
  EXPECT_EQ(caption(41), "Shift");
  EXPECT_EQ(caption(40), "#");
  EXPECT_EQ(caption(42), "\\\\");
  auto us = runSim("layout us\nwait 40000\nkey down\nkey enter\ndump kbd(39) kbd(40) kbd(42)\n");
  EXPECT_NE(us.text.find("dump kbd(39) visible=1 caption=\"'\""), std::string::npos);
  EXPECT_NE(us.text.find("dump kbd(40) visible=1 caption=\"\\\\\""), std::string::npos);
  EXPECT_NE(us.text.find("dump kbd(42) visible=1 caption=\"\\\\\""), std::string::npos);
}

}  // namespace
}  // namespace tavrin
