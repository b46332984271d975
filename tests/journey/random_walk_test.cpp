// A random walk through the real tutor logic: any key code, modifiers, key-ups, chords, clicks,
// waits and pauses, starting in every section, with the session's invariants checked after
// every event. TAVRIN_WALK_EVENTS and TAVRIN_WALK_SEED change the length and the first seed
// (`make soak` runs a long walk with a random seed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>

#include "tools/script_runner.h"

namespace tavrin {
namespace {

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// Returns an empty string when every invariant holds, else what broke.
std::string checkInvariants(const Tutor& t) {
  const TutorSession& s = t.session;
  std::ostringstream why;
  if (number(s.section) < 0 || number(s.section) > 7)
    why << "section " << number(s.section) << "; ";
  if (number(s.part) < 0 || number(s.part) > 5) why << "part " << number(s.part) << "; ";
  const bool phaseOk = s.phase == Phase::kMenu || s.phase == Phase::kWaiting ||
                       s.phase == Phase::kRunning || s.phase == Phase::kSkip;
  if (!phaseOk) why << "phase " << static_cast<int>(s.phase) << "; ";
  if (s.spellQuestion < 0 || s.spellQuestion > 11)
    why << "spellQuestion " << s.spellQuestion << "; ";
  if (s.menuIndex < -1 || s.menuIndex > 6) why << "menuIndex " << s.menuIndex << "; ";
  for (int v : {s.correctCount, s.keyCount, s.itemPos, s.tryNumber, s.hesitationTicks,
                s.drawsSinceSpace, s.runSeconds, s.wordPos, s.shortcutPending})
    if (v < 0) why << "a count went negative (" << v << "); ";
  if (s.attemptCount < -1) why << "attemptCount " << s.attemptCount << "; ";
  if (s.idleTicks < 0) why << "idleTicks " << s.idleTicks << "; ";
  if (s.currentItem.size() > 200) why << "currentItem grew to " << s.currentItem.size() << "; ";
  if (s.typedWord.size() > 20) why << "typedWord " << s.typedWord.size() << "; ";
  if (s.askedList.size() > 401) why << "askedList " << s.askedList.size() << "; ";
  for (const auto& row : s.confusionCounts)
    for (int c : row)
      if (c < 0) {
        why << "a confusion count went negative; ";
        return why.str();
      }
  return why.str();
}

const char* kModifiers[] = {"", " shift", " ctrl", " alt", " shift ctrl", " ctrl alt", " rshift"};
const char* kClickable[] = {"kbd", "lblMenu", "cmdBegin"};

std::string randomEvent(std::mt19937_64& rng) {
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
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

// Opens section `section` from the menu so every section and part gets walked.
void openSection(ScriptRunner& runner, int section) {
  runner.handleLine("wait 600");
  for (int i = 0; i < section; ++i) runner.handleLine("key down");
  runner.handleLine("key enter");
}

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
    auto runner = std::make_unique<ScriptRunner>(transcript, errors);
    runner->handleLine("seed " + std::to_string(seed));
    openSection(*runner, int(seed % 6));
    std::string last;
    for (long i = 0; i < perSeed && done < total; ++i, ++done) {
      std::string event = randomEvent(rng);
      if (!runner->window() || runner->window()->ending()) {
        // The learner left the programme: start it again.
        runner = std::make_unique<ScriptRunner>(transcript, errors);
        runner->handleLine("seed " + std::to_string(seed + i));
        openSection(*runner, int(i % 6));
      }
      runner->handleLine(event);
      if (!runner->window()) continue;
      std::string broken = checkInvariants(runner->window()->tutor());
      ASSERT_TRUE(broken.empty()) << "seed " << seed << " event " << i << " (" << event
                                  << ", after " << last << "): " << broken;
      last = event;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomWalk, ::testing::Range(0, kShards));

}  // namespace
}  // namespace tavrin
