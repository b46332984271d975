// A learner's results through the simulator with a real history file: every spoken result is in
// the teacher's CSV with the very figures heard, a new best speed is praised once, and without
// a history the session sounds exactly as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "history/csv_export.h"
#include "in_process_sim.h"
#include "platform/sqlite/sqlite_history.h"

namespace tavrin {
namespace {
namespace fs = std::filesystem;

struct Figures {
  std::string right, answered, wpm, accuracy;
  bool operator==(const Figures&) const = default;
};

// Plays the running part until its time is up: every `wrongEvery`-th answer is wrong, and the
// learner takes `pauseMs` over each key.
void playRun(journey::InProcessSim& sim, int pauseMs, int wrongEvery) {
  for (int n = 1; sim.session().phase == Phase::kRunning; ++n) {
    const std::string item = sim.session().currentItem;
    std::string key = item == " " ? "space" : item;
    if (n % wrongEvery == 0) key = item == "q" ? "w" : "q";
    sim.run("key " + key + "\nwait " + std::to_string(pauseMs) + "\n");
  }
}

// Section 1 from the menu; practice left with Esc; the exercise's first run waits.
const char* kToExercise = "wait 1000\nkey down\nkey enter\nkey space\nkey esc\nwait 400\n";
// Esc skips the rest of the exercise, F12 goes back to the menu.
const char* kLeaveSection = "key esc\nwait 400\nkey f12\nwait 400\n";

std::vector<Figures> spokenResults(const std::string& transcript) {
  static const std::regex result(
      "You scored (\\d+) out of (\\d+)\\. Your speed was (\\d+) words per minute and your "
      "accuracy was (\\d+) percent");
  std::vector<Figures> all;
  for (std::sregex_iterator it(transcript.begin(), transcript.end(), result), end; it != end; ++it)
    all.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4]});
  return all;
}

std::string session(const std::string& historyLine, std::string* transcript) {
  journey::InProcessSim sim(historyLine + "seed 7\n" + kToExercise);
  sim.run("key space\n");
  playRun(sim, 700, 6);  // a first, slower run
  sim.run(kLeaveSection);
  sim.run(std::string(kToExercise).substr(10) + "key space\n");
  playRun(sim, 450, 8);  // faster and more accurate
  sim.run(kLeaveSection);
  sim.run(std::string(kToExercise).substr(10) + "key space\n");
  playRun(sim, 900, 3);  // slower again
  sim.run("wait 1000\n");
  *transcript = sim.out.str();
  return sim.err.str();
}

TEST(HistoryJourney, EverySpokenResultIsInTheCsvAndANewBestIsPraisedOnce) {
  char name[] = "/tmp/tavrin-journey-XXXXXX";
  const fs::path dir = ::mkdtemp(name);
  const std::string path = (dir / "history.sqlite3").string();
  std::string withHistory, without;
  EXPECT_EQ(session("history " + path + "\n", &withHistory), "");
  session("", &without);

  const std::vector<Figures> spoken = spokenResults(withHistory);
  ASSERT_EQ(spoken.size(), 3u);
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  std::istringstream csv(report::csvExport({*h}));
  std::string line;
  std::getline(csv, line);
  std::vector<Figures> kept;
  while (std::getline(csv, line)) {
    // learner,started,section,part,run_seconds,answered,right,wpm,accuracy_percent,mistakes
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
    ASSERT_GE(f.size(), 9u) << line;
    EXPECT_EQ(f[0], "Learner");
    EXPECT_EQ(f[2], "1");
    EXPECT_EQ(f[3], "exercise");
    EXPECT_EQ(f[4], "60");
    kept.push_back({f[6], f[5], f[7], f[8]});
  }
  EXPECT_EQ(kept, spoken);
  EXPECT_LT(std::stoi(spoken[0].wpm), std::stoi(spoken[1].wpm));
  // The wrong keys of a run are its mistakes.
  EXPECT_FALSE(h->runs.at(0).mistakes.empty());
  EXPECT_EQ(h->runs.at(0).mistakes[0].typed.size(), 1u);

  // Said once, synchronously, on the line right after the second run's result; never on the
  // first run of its kind, nor after a slower one.
  const std::string praise =
      "say sync main \"That's your best speed yet in this exercise.\" [bestyet2]";
  std::vector<std::string> lines;
  std::istringstream all(withHistory);
  for (std::string l; std::getline(all, l);) lines.push_back(l);
  std::vector<size_t> praised, results;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(praise) != std::string::npos) praised.push_back(i);
    if (lines[i].find("You scored") != std::string::npos) results.push_back(i);
  }
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(praised, std::vector<size_t>{results[1] + 1});

  // Without a history: the same session, word for word, up to where the praise would be; and
  // no praise at all.
  const size_t cut = withHistory.rfind('\n', withHistory.find(praise));
  EXPECT_EQ(without.substr(0, cut), withHistory.substr(0, cut));
  EXPECT_EQ(without.find("bestyet"), std::string::npos);
  fs::remove_all(dir);
}

// A straight spelling test answered with the same made-up word every time: the score heard at
// the end and the ten words missed are the test kept.
TEST(HistoryJourney, ASpellingTestKeepsTheScoreHeardAndTheWordsMissed) {
  char name[] = "/tmp/tavrin-journey-XXXXXX";
  const fs::path dir = ::mkdtemp(name);
  const std::string path = (dir / "history.sqlite3").string();
  journey::InProcessSim sim("history " + path +
                            "\nseed 5\nwait 1000\nkey down\nkey down\nkey down\nkey down\n"
                            "key down\nkey enter\nkey up\nkey enter\n");
  for (int q = 0; q < 10; ++q) sim.run("key z\nkey q\nkey enter\nwait 200\n");
  const std::string heard = sim.out.str();
  ASSERT_NE(heard.find("That's the end of the test. You scored 0 out of 10"), std::string::npos);
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->spellingTests.size(), 1u);
  const SpellingRecord& t = h->spellingTests[0];
  EXPECT_EQ(t.kind, 3);
  EXPECT_EQ(t.right, 0);
  ASSERT_EQ(t.missed.size(), 10u);
  for (const MissedWord& w : t.missed) {
    EXPECT_EQ(w.answer, "zq");
    // Each word missed was spelled out to the learner after "The correct spelling is".
    EXPECT_NE(heard.find("\"" + w.word + "\""), std::string::npos) << w.word;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin
