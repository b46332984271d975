// A random walk through the real tutor logic: any key code, modifiers, key-ups, chords, clicks,
// waits and pauses, the desktop's answers about the keyboard capture and its requests to close
// the window, starting in every section under every answer, with the session's invariants
// checked after every event. TAVRIN_WALK_EVENTS and TAVRIN_WALK_SEED change the length and the
// first seed (`make soak` runs a long walk with a random seed). A broken invariant names a
// tavrin-sim script that replays the session up to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/control_names.h"
#include "core/key_capture.h"
#include "lessons/drill_selection.h"
#include "shell/desktop_capture.h"
#include "tools/script_runner.h"

namespace tavrin {
namespace {

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// The state of the drill in front: the Braille section's there, else the keyboard sections'.
const DrillState& frontDrillState(MainWindow& w) {
  return w.tutor().session.section == Section::kBraille ? w.braille().state()
                                                        : w.keyboardSection().state();
}

// Returns an empty string when every invariant holds, else what broke.
std::string checkInvariants(MainWindow& w) {
  const Tutor& t = w.tutor();
  const TutorSession& place = t.session;
  const DrillState& s = frontDrillState(w);
  const int menuLine = w.mainMenu().line();
  const SpellingState& spelling = w.spelling().state();
  std::ostringstream why;
  if (number(place.section) < 0 || number(place.section) > 7)
    why << "section " << number(place.section) << "; ";
  if (number(place.part) < 0 || number(place.part) > 5)
    why << "part " << number(place.part) << "; ";
  const bool phaseOk = place.phase == Phase::kMenu || place.phase == Phase::kWaiting ||
                       place.phase == Phase::kRunning || place.phase == Phase::kSkip;
  if (!phaseOk) why << "phase " << static_cast<int>(place.phase) << "; ";
  if (spelling.question < 0 || spelling.question > 11)
    why << "spelling.question " << spelling.question << "; ";
  if (spelling.line < -1 || spelling.line > 2) why << "spelling.line " << spelling.line << "; ";
  if (spelling.score < 0 || spelling.score > 10) why << "spelling.score " << spelling.score << "; ";
  if (menuLine < -1 || menuLine > 6) why << "menu line " << menuLine << "; ";
  if (place.whoIsLearning.line < -1) why << "learner line " << place.whoIsLearning.line << "; ";
  for (int v : {s.correctCount, place.keyCount, s.itemPos, s.tryNumber, s.hesitationTicks,
                s.drawsSinceSpace, s.runSeconds, s.wordPos, s.shortcutPending})
    if (v < 0) why << "a count went negative (" << v << "); ";
  if (s.attemptCount < -1) why << "attemptCount " << s.attemptCount << "; ";
  if (place.idleTicks < 0) why << "idleTicks " << place.idleTicks << "; ";
  if (s.currentItem.size() > 200) why << "currentItem grew to " << s.currentItem.size() << "; ";
  if (spelling.typedWord.size() > 20) why << "typedWord " << spelling.typedWord.size() << "; ";
  if (spelling.askedList.size() > 401) why << "askedList " << spelling.askedList.size() << "; ";
  for (const auto& row : s.confusionCounts)
    for (int c : row)
      if (c < 0) {
        why << "a confusion count went negative; ";
        return why.str();
      }
  // The desktop's question stands only while the desktop is asking, in a keyboard section, and
  // leaves nothing of itself behind when it goes (an ending tutor shows nothing more).
  if (place.ending) return why.str();
  const bool keyboardSection = t.process.hookRedirect && place.section >= Section::kLetters &&
                               place.section <= Section::kShortcuts;
  const CaptureState capture = t.platform.keyboard().captureState();
  if (place.desktop.questionShown && (!keyboardSection || capture != CaptureState::kPending))
    why << "the desktop's question shown with the capture " << captureStateName(capture)
        << (keyboardSection ? "" : " outside the keyboard sections") << "; ";
  if (!place.desktop.questionShown &&
      t.form(control::kPartText).caption().find("Your desktop asks") != std::string::npos)
    why << "the desktop's question left in the part's text; ";
  return why.str();
}

// What the tutor was like before an event, for the invariants that compare.
struct BeforeEvent {
  bool closeIsAltF4 = false;
  int64_t closeAskedAtMs = -1;
  int64_t now = 0;
  int lastItemCode = 0;
};

BeforeEvent before(ScriptRunner& runner) {
  const Tutor& t = runner.window()->tutor();
  return {closeRequestIsAltF4(t), t.session.desktop.closeAskedAtMs, runner.platform().now(),
          runner.window()->keyboardSection().state().lastItemCode};
}

// A close request always ends the tutor, except the first in a while in a keyboard section
// without the capture (the drilled Alt+F4, which the desktop turned into one).
std::string checkCloseRequest(ScriptRunner& runner, const BeforeEvent& b) {
  const bool ended = !runner.window() || runner.window()->ending();
  const bool second = b.closeAskedAtMs >= 0 && b.now - b.closeAskedAtMs <= kCloseAgainMs;
  if (!b.closeIsAltF4 || second)
    return ended ? ""
                 : (second ? "a second close request within 5 s did not end the tutor"
                           : "a close request did not end the tutor");
  if (ended) return "the first close request in a keyboard section without the capture left";
  if (runner.window()->tutor().session.desktop.closeAskedAtMs != b.now)
    return "a close request taken as Alt+F4 was not remembered";
  return "";
}

// Without the capture, the desktop's own shortcuts are never asked for in section 3's
// exercise, test or remedial part: the desktop would act on them.
std::string checkDrawnShortcut(MainWindow& w, const BeforeEvent& b) {
  const Tutor& t = w.tutor();
  const TutorSession& place = t.session;
  const DrillState& s = w.keyboardSection().state();
  if (place.section != Section::kShortcuts || place.phase != Phase::kRunning ||
      place.part == Part::kPractice || s.lastItemCode == b.lastItemCode || s.currentItem.empty() ||
      t.platform.keyboard().grabbed())
    return "";
  const Shortcut& asked = t.keys.shortcut(static_cast<unsigned char>(s.currentItem[0]) - 32);
  if (!desktopKeeps(asked.keyCode)) return "";
  return "asked for " + asked.label + ", which the desktop keeps, without the capture";
}

const char* kModifiers[] = {"", " shift", " ctrl", " alt", " shift ctrl", " ctrl alt", " rshift"};
const char* kClickable[] = {"kbd", "lblMenu", "cmdBegin"};
const char* kCaptureAnswers[] = {"granted", "pending", "refused", "unavailable"};

std::string randomEvent(std::mt19937_64& rng) {
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
  // The desktop's doings are rarer than keys: a close request mostly ends the walk's session.
  switch (pick(400)) {
    case 0:
      return "close";
    case 1:
    case 2:
    case 3:
    case 4:
      return std::string("capture ") + kCaptureAnswers[pick(4)];
    default:
      break;
  }
  std::string mods = kModifiers[pick(7)];
  switch (pick(20)) {
    case 0:
      return "wait " + std::to_string(pick(3001));
    case 1:
      return "wait " + std::to_string(pick(250));
    case 2:
      return "key pause";
    case 3:
      return "down " + std::to_string(100 + pick(156)) + mods;  // held: chords
    case 4:
      return "up " + std::to_string(100 + pick(156)) + mods;
    case 5: {
      const char* c = kClickable[pick(3)];
      return std::string("click ") + c + (c[0] == 'c' ? "" : "(" + std::to_string(pick(95)) + ")");
    }
    case 6:
    case 7: {
      // The keys that steer: arrows, Enter, space, Esc, F1, F12 and the Braille dots.
      const char* keys[] = {"up", "down", "enter", "space", "esc",  "f1",    "f12",  "f",  "d",
                            "s",  "j",    "k",     "l",     "left", "right", "back", "tab"};
      return std::string("key ") + keys[pick(17)] + mods;
    }
    default: {
      // Any key code 0..255 (two or more digits name a code).
      int code = pick(256);
      return "key " + (code < 10 ? "0" + std::to_string(code) : std::to_string(code)) + mods;
    }
  }
}

// The walk's session since the tutor last started, as a tavrin-sim script that replays it.
class Session {
 public:
  Session(std::ostream& transcript, std::ostream& errors, uint64_t seed)
      : runner_(std::make_unique<ScriptRunner>(transcript, errors)) {
    handle("seed " + std::to_string(seed));
  }
  ScriptRunner& runner() { return *runner_; }
  void handle(const std::string& line) {
    script_.push_back(line);
    runner_->handleLine(line);
  }
  // Opens section `section` from the menu so every section and part gets walked, with the
  // desktop answering the capture as `answer` (0..3, kCaptureAnswers) at first.
  void openSection(int section, int answer) {
    handle(std::string("capture ") + kCaptureAnswers[answer]);
    handle("wait 600");
    for (int i = 0; i < section; ++i) handle("key down");
    handle("key enter");
  }
  // Writes the script to a file for tavrin-sim and names the file.
  std::string saveScript(const std::string& name) const {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path);
    for (const std::string& line : script_) out << line << '\n';
    return path;
  }

 private:
  std::unique_ptr<ScriptRunner> runner_;
  std::vector<std::string> script_;
};

// The walk runs in shards so that the test runner can spread it over the cores.
constexpr int kShards = 5;

class RandomWalk : public ::testing::TestWithParam<int> {};

TEST_P(RandomWalk, InvariantsHoldUnderAnyInput) {
  const char* eventsText = std::getenv("TAVRIN_WALK_EVENTS");
  const char* seedText = std::getenv("TAVRIN_WALK_SEED");
  const long total = (eventsText ? std::atol(eventsText) : 1000000) / kShards;
  const uint64_t firstSeed =
      (seedText ? std::strtoull(seedText, nullptr, 10) : 1) + uint64_t(GetParam()) * 100000;
  const long perSeed = 20000;
  NullBuffer nullBuffer;
  std::ostream transcript(&nullBuffer);
  long done = 0;
  for (uint64_t seed = firstSeed; done < total; ++seed) {
    std::mt19937_64 rng(seed);
    std::ostringstream errors;
    auto session = std::make_unique<Session>(transcript, errors, seed);
    session->openSection(int(seed % 6), int(seed / 6 % 4));
    std::string last;
    for (long i = 0; i < perSeed && done < total; ++i, ++done) {
      std::string event = randomEvent(rng);
      if (!session->runner().window() || session->runner().window()->ending()) {
        // The learner left the programme: start it again.
        session = std::make_unique<Session>(transcript, errors, seed + uint64_t(i));
        session->openSection(int(i % 6), int(i / 6 % 4));
      }
      ScriptRunner& runner = session->runner();
      const BeforeEvent b = before(runner);
      session->handle(event);
      if (!runner.window()) continue;
      std::string broken = event == "close" ? checkCloseRequest(runner, b) : "";
      if (broken.empty())
        broken = checkInvariants(*runner.window()) + checkDrawnShortcut(*runner.window(), b);
      if (!broken.empty())
        FAIL() << "seed " << seed << " event " << i << " (" << event << ", after " << last
               << "): " << broken << "\nreplay: tavrin-sim < "
               << session->saveScript("random_walk_" + std::to_string(seed) + ".txt");
      last = event;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomWalk, ::testing::Range(0, kShards));

}  // namespace
}  // namespace tavrin
