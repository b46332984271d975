// A learner's results through the simulator with a real history file: every spoken result is in
// the teacher's CSV with the very figures heard, a new best speed is praised once, a teacher's
// target is met once, results that cannot be kept are said once and counted at the end, exams
// keep their mistakes, and without a history the session sounds exactly as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <numeric>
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
    const std::string item = sim.drill().currentItem;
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

// The transcript's lines, and the indexes of those that hold `what`.
std::vector<std::string> linesOf(const std::string& transcript) {
  std::vector<std::string> lines;
  std::istringstream all(transcript);
  for (std::string l; std::getline(all, l);) lines.push_back(l);
  return lines;
}
std::vector<size_t> linesWith(const std::vector<std::string>& lines, const std::string& what) {
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(what) != std::string::npos) at.push_back(i);
  return at;
}

struct Scratch {
  fs::path dir;
  Scratch() {
    char name[] = "/tmp/tavrin-journey-XXXXXX";
    dir = ::mkdtemp(name);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string operator/(const std::string& n) const { return (dir / n).string(); }
};

// The history's folder cannot be made (a file is in its place): the learner hears once, right
// after the first score, that results cannot be kept; the error output names the file and the
// fault once; and when the tutor ends, it says how many results were lost.
TEST(HistoryJourney, ResultsThatCannotBeKeptAreSaidOnceAndCountedAtTheEnd) {
  Scratch scratch;
  std::ofstream(scratch / "data") << "a file where the history's folder should be";
  const std::string path = scratch / "data/history.sqlite3";
  journey::InProcessSim sim("history " + path + "\nseed 7\n" + kToExercise + "key space\n");
  playRun(sim, 700, 6);
  sim.run("key space\n");
  playRun(sim, 700, 6);
  sim.run("wait 1000\nclose\nwait 2000\n");

  const std::vector<std::string> lines = linesOf(sim.out.str());
  const std::vector<size_t> results = linesWith(lines, "You scored");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(linesWith(lines, "[notkept]"), std::vector<size_t>{results[0] + 1});
  EXPECT_NE(lines.at(results[0] + 1)
                .find("say sync main \"Your results cannot be kept at the moment.\" [notkept]"),
            std::string::npos);
  EXPECT_EQ(sim.err.str(), "tavrin: cannot keep results in the history " + path + ": its folder " +
                               (scratch / "data") +
                               " cannot be made (not a directory); they wait and are tried again "
                               "after each run\n" +
                               "tavrin: 2 results of this session could not be kept in the "
                               "history " +
                               path + " and are lost\n");
}

// A teacher set a target for section 1. A slow run does not meet it; the first run that does
// hears "You reached your target" after its score, and no run after it; the history keeps when
// it was reached.
TEST(HistoryJourney, TheFirstRunToMeetTheTargetHearsItOnce) {
  Scratch scratch;
  const std::string path = scratch / "history.sqlite3";
  {
    SqliteHistoryStore store(path, "Learner");
    ASSERT_TRUE(store.setTarget(1, Target{12, 80, "2026-01-01T08:00:00Z", ""}));
  }
  journey::InProcessSim sim("history " + path + "\nseed 7\n" + kToExercise + "key space\n");
  playRun(sim, 1500, 2);  // about 8 words per minute, half of them wrong
  sim.run("key space\n");
  playRun(sim, 450, 8);  // the target met
  sim.run("key space\n");
  playRun(sim, 400, 10);  // met again, and faster
  EXPECT_EQ(sim.err.str(), "");

  const std::vector<std::string> lines = linesOf(sim.out.str());
  const std::vector<size_t> results = linesWith(lines, "You scored");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(linesWith(lines, "[target]"), std::vector<size_t>{results[1] + 1});
  EXPECT_NE(lines.at(results[1] + 1).find("say sync main \"You reached your target.\""),
            std::string::npos);
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->runs.size(), 3u);
  EXPECT_LT(h->runs[0].wpm, 12);
  EXPECT_GE(h->runs[1].wpm, 12);
  EXPECT_GE(h->runs[1].accuracy, 80);
  EXPECT_EQ(h->targets.at(1).reachedAt, h->runs[1].started);
}

// A section 1 exam typed with the second letter of every word wrong: the run keeps what was
// asked for and typed instead, as the other runs do, and its keys add up to the score heard.
TEST(HistoryJourney, AnExamKeepsItsMistakesAndKeys) {
  Scratch scratch;
  const std::string path = scratch / "history.sqlite3";
  journey::InProcessSim sim(
      "history " + path +
      "\nseed 3\nwait 1000\nkey down\nkey enter\nkey space\nkey esc\nwait 400\nkey esc\nwait "
      "400\nkey esc\nwait 400\nkey space\n");
  ASSERT_EQ(sim.session().part, Part::kExam);
  while (sim.session().phase == Phase::kRunning) {
    std::string word = sim.control("lblBC").caption();
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word.size() > 1) word[1] = word[1] == 'q' ? 'z' : 'q';
    for (char c : word + " ") {
      if (sim.session().phase != Phase::kRunning) break;
      sim.run(std::string("key ") + (c == ' ' ? "space" : std::string(1, c)) + "\nwait 350\n");
    }
  }
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->runs.size(), 1u);
  const RunRecord& exam = h->runs[0];
  EXPECT_EQ(exam.part, 4);
  ASSERT_FALSE(exam.mistakes.empty());
  for (const Mistake& m : exam.mistakes) {
    EXPECT_TRUE(m.typed == "q" || m.typed == "z") << m.expected << ">" << m.typed;
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(m.expected[0]))) << m.expected;
  }
  EXPECT_TRUE(exam.keysCounted);
  const int asked = std::accumulate(exam.keys.begin(), exam.keys.end(), 0,
                                    [](int n, const KeyTally& k) { return n + k.asked; });
  const int missed = std::accumulate(exam.keys.begin(), exam.keys.end(), 0,
                                     [](int n, const KeyTally& k) { return n + k.missed; });
  EXPECT_EQ(asked, exam.answered);
  EXPECT_EQ(missed, exam.answered - exam.right);
  for (const KeyTally& k : exam.keys) EXPECT_EQ(k.medianMs, 350) << k.expected;
}

// The Braille exam typed as chords, the second letter of every word made as the wrong cell: the
// run keeps the cells asked for and made instead, and its cells add up to the score heard (the
// space bar that ends each word is counted in the score, but is no cell).
TEST(HistoryJourney, ABrailleExamKeepsItsCells) {
  Scratch scratch;
  const std::string path = scratch / "history.sqlite3";
  journey::InProcessSim sim("history " + path +
                            "\nseed 5\nwait 1000\nkey down\nkey down\nkey down\nkey down\nkey "
                            "enter\nkey esc\nwait 400\nkey esc\nwait 400\nkey esc\nwait 400\n"
                            "key space\n");
  ASSERT_EQ(sim.session().section, Section::kBraille);
  ASSERT_EQ(sim.session().part, Part::kExam);
  auto chord = [&](int cell) {
    std::string keys;
    for (int dot = 1; dot <= 6; ++dot)
      if (cell & (1 << (dot - 1))) keys += "fdsjkl"[dot - 1];
    std::string script;
    for (char k : keys) script += std::string("down ") + k + "\n";
    for (char k : keys) script += std::string("up ") + k + "\n";
    sim.run(script + "wait 400\n");
  };
  int wordsEnded = 0;
  while (sim.session().phase == Phase::kRunning) {
    const std::string word = sim.control("lblBC").caption();
    for (size_t i = 0; i < word.size() && sim.session().phase == Phase::kRunning; ++i) {
      const std::string letter(1, static_cast<char>(std::tolower(word[i])));
      const int cell = sim.tutor().braille.cellOf(letter);
      chord(i == 1 ? (cell == 1 ? 3 : 1) : cell);  // a or b in place of the second letter
    }
    if (sim.session().phase != Phase::kRunning) break;
    sim.run("key space\nwait 400\n");
    ++wordsEnded;
  }
  auto h = readHistoryFile(path, nullptr);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->runs.size(), 1u);
  const RunRecord& exam = h->runs[0];
  EXPECT_EQ(exam.section, 4);
  EXPECT_EQ(exam.part, 4);
  ASSERT_FALSE(exam.mistakes.empty());
  for (const Mistake& m : exam.mistakes) {
    EXPECT_GT(m.expectedCell, 0) << m.expected;
    EXPECT_TRUE(m.typed == "A" || m.typed == "B") << m.expected << ">" << m.typed;
  }
  int asked = 0, missed = 0;
  for (const KeyTally& k : exam.keys) {
    EXPECT_GT(k.expectedCell, 0) << k.expected;
    EXPECT_EQ(k.medianMs, 400) << k.expected;
    asked += k.asked;
    missed += k.missed;
  }
  EXPECT_EQ(asked + wordsEnded, exam.answered);
  EXPECT_EQ(missed, exam.answered - exam.right);
}

}  // namespace
}  // namespace tavrin
