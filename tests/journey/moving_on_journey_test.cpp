// Keys that move the learner on are answered at once, whatever is still queued to be said: the
// longest help there is, asked for three times over, gives way, and the new screen is drawn
// before anything is said of it synchronously.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/control_names.h"
#include "in_process_sim.h"

namespace tavrin {
namespace {

using journey::InProcessSim;

// The longest help paragraphs: F1 three times over.
const std::string kLongHelp = "key f1\nkey f1\nkey f1\n";
const std::string kMenuOnBraille = "wait 1000\nkey down\nkey down\nkey down\nkey down\n";
const std::string kPractice = "wait 1000\nkey down\nkey enter\nkey space\n";
const std::string kSpellingMenu =
    "wait 1000\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\n";

struct MovingOn {
  std::string name;
  std::string before;  // to the place, with the long speech queued
  std::string action;  // the key that moves on (and the time its answer may take to come)
  std::string answer;  // the prompt key (or literal text) of the answer
  // What the screen must show when the answer is said; none for an answer that waits for
  // nothing.
  std::function<bool(Tutor&)> shown;
};

bool visible(Tutor& t, std::string_view name, int index = -1) {
  return t.form(name, index).visible();
}

std::vector<MovingOn> cases() {
  return {
      {"EnterOnAMenuLine", kMenuOnBraille + kLongHelp, "key enter\n", "practice4", nullptr},
      {"EscapeToTheNextPart", kPractice + kLongHelp, "key esc\nwait 400\n", "exercise1", nullptr},
      {"LeavingSettings", kMenuOnBraille + kLongHelp + "key down\nkey down\nkey enter\nwait 200\n",
       "key esc\nwait 100\n", "Main menu",
       [](Tutor& t) { return !visible(t, control::kMenuHighlight); }},
      {"BeginningASpellingTest", kSpellingMenu + kLongHelp + "key down\n", "key enter\n", "q1",
       [](Tutor& t) { return t.form(control::kClock).caption() == "Q. 1"; }},
      {"EscapeAtTheSpellingMenu", kSpellingMenu + kLongHelp, "key esc\n", "menu",
       [](Tutor& t) { return visible(t, control::kMenuPicture); }},
      {"SkippingASpellingQuestion", kSpellingMenu + "key down\nkey enter\n" + kLongHelp,
       "key esc\n", "passed", [](Tutor& t) { return visible(t, control::kMenuHighlight); }},
      {"Pause", kPractice + kLongHelp, "key pause\n", "paused", nullptr},
      {"TheKeyThatResumes", kPractice + kLongHelp + "key pause\n", "key a\n", "resumed",
       [](Tutor& t) { return !visible(t, control::kPausePicture); }},
      {"TheSpaceBarThatResumesAtTheBeginButton",
       kPractice + "key esc\nwait 400\n" + kLongHelp + "key pause\n", "key space\n", "resumed",
       [](Tutor& t) { return !visible(t, control::kPausePicture); }},
  };
}

void PrintTo(const MovingOn& c, std::ostream* os) {
  *os << c.name;
}

class MovingOnJourney : public ::testing::TestWithParam<MovingOn> {};

TEST_P(MovingOnJourney, TheAnswerIsHeardWithinASecondAndItsScreenIsDrawnFirst) {
  const MovingOn& c = GetParam();
  InProcessSim sim(c.before);
  Tutor& tutor = sim.tutor();
  const std::vector<int64_t>& starts = sim.runner.platform().sayStarts();
  // Every repaint: how many things had been said by then, and whether it showed the new state.
  std::vector<std::pair<size_t, bool>> drawn;
  tutor.form.setPainter(
      [&](Form&) { drawn.emplace_back(starts.size(), c.shown ? c.shown(tutor) : true); });
  sim.heard();
  const size_t saidBefore = starts.size();
  const int64_t pressed = sim.runner.platform().now();
  sim.run(c.action);
  const std::vector<journey::Said> heard = sim.heard();
  size_t index = saidBefore;
  const journey::Said* answer = nullptr;
  for (const journey::Said& s : heard) {
    if ((s.key.empty() ? s.text : s.key) == c.answer) {
      answer = &s;
      break;
    }
    ++index;
  }
  ASSERT_NE(answer, nullptr) << c.answer << " was not said:\n" << sim.out.str();
  EXPECT_LE(answer->heardFrom - pressed, 1000) << c.answer << " waited behind earlier speech";
  if (!c.shown) return;
  ASSERT_TRUE(answer->sync);
  // The last drawing before the answer was said shows the new state.
  const std::pair<size_t, bool>* last = nullptr;
  for (const auto& d : drawn)
    if (d.first <= index) last = &d;
  ASSERT_NE(last, nullptr) << "nothing was drawn before " << c.answer;
  EXPECT_TRUE(last->second) << "the screen drawn while " << c.answer << " is said is the old one";
}

INSTANTIATE_TEST_SUITE_P(Keys, MovingOnJourney, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
