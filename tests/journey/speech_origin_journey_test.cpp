// Which speech answers the learner and which comes unasked: the sound output keeps answers
// prompt and lets unasked speech wake the machine less, so every screen must mark it right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_sim.h"

namespace tavrin {
namespace {

using journey::Said;
using Marks = std::vector<std::string>;

struct Sim : journey::InProcessSim {
  using InProcessSim::InProcessSim;
  // What was said since the last look: the prompt key (or text) of an answer, and of unasked
  // speech the same with "~" before it.
  Marks marked() {
    Marks out;
    for (const Said& s : heard())
      out.push_back((s.unasked ? "~" : "") + (s.key.empty() ? s.text : s.key));
    return out;
  }
};

// The welcome, hints, idle prompts and the pause they lead to come unasked; what a key or the
// end of a part it asked for brings is an answer, also when a timer says it.
TEST(SpeechOriginJourney, OnlyWhatNoKeyAskedForComesUnasked) {
  Sim sim("wait 1000\n");
  EXPECT_EQ(sim.marked(), Marks{"~welcome"});
  sim.run("key down\nwait 3000\n");
  EXPECT_EQ(sim.marked(), Marks{"section1"});

  // Section 1: the exercise begins with its first item; the learner hesitates.
  sim.run("key enter\nkey space\nkey esc\nwait 400\n");
  sim.marked();
  sim.run("key space\nwait 6000\n");
  EXPECT_EQ(sim.marked(), (Marks{"a_100", "~a_100", "~left", "~middle", "~home"}));
  // Esc ends the part at the run timer's next tick: the results answer it.
  sim.run("key esc\nwait 400\n");
  EXPECT_EQ(sim.marked(), Marks{"test1"});

  // Two minutes without a key: the tutor wakes the learner, then pauses; F1 resumes.
  sim.run("wait 125000\n");
  EXPECT_EQ(sim.marked(), (Marks{"~wakey", "~paused"}));
  sim.run("key f1\nwait 500\n");
  EXPECT_EQ(sim.marked(), Marks{"resumed"});
}

// The settings screen answers its keys from its own 20 ms timer: still answers, the voice
// samples among them.
TEST(SpeechOriginJourney, SettingsAnswerFromTheirTimerAreAnswers) {
  Sim sim("wait 1000\nkey up\nkey up\n");
  sim.heard();
  sim.run("key enter\nwait 100\nkey down\nwait 50\nkey down\nwait 50\nkey right\nwait 12000\n");
  const std::vector<Said> said = sim.heard();
  ASSERT_EQ(said.size(), 2u);  // the instructions, then the voice chosen
  for (const Said& s : said) EXPECT_FALSE(s.unasked) << s.text;
  EXPECT_EQ(said.back().text, "Virtual voice 2");
}

}  // namespace
}  // namespace tavrin
