// A sample class of four learners over six school weeks, Monday 5 January to Friday 13 February
// 2026, each with a story a teacher must be told: Amira grows steadily and reaches her target,
// Tom stopped practising nine days before the end, Priya's accuracy falls over the last two
// weeks, Sam has only just begun (section 3). Their runs carry mistakes, keys asked and their
// times, teachers' lists and targets; spelling tests too.
//
// Usage: sample_class FOLDER
// Writes FOLDER/<learner>.sqlite3 through the real store and prints their paths, one a line.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/result_history.h"
#include "platform/sqlite/sqlite_history.h"

namespace {

using tavrin::KeyTally;
using tavrin::LearnerHistory;
using tavrin::Mistake;
using tavrin::RunRecord;
using tavrin::SpellingRecord;

// Monday 5 January 2026, 09:00 UTC.
constexpr int64_t kStart = 1767603600000;
constexpr int kDays = 40;  // to Friday 13 February
// When the teacher set the targets: before the first run.
constexpr const char* kTargetsSet = "2026-01-05T08:00:00Z";

struct Learner {
  const char* file;
  const char* name;
  double startWpm, gainPerWeek;
  double startAccuracy;
  int lastDay;      // the last day practised
  int firstDay;     // the first
  int fallFromDay;  // accuracy falls from this day on (kDays: never)
  bool shortcuts;   // section 3 only
};

const Learner kLearners[] = {{"amira", "Amira Haddad", 9, 2.5, 82, 39, 0, kDays, false},
                             {"tom", "Tom O'Neill", 14, 1.2, 88, 30, 0, kDays, false},
                             {"priya", "Priya Shah", 6, 2.0, 80, 39, 0, 26, false},
                             {"sam", "Sam Okafor", 8, 1.0, 85, 39, 35, kDays, true}};

const char* kLetters = "asdfghjkl;qwertyuiopzxcvbnm";
const char* kShortcuts[] = {"Ctrl-S", "Ctrl-C", "Ctrl-V", "Alt-Tab", "F1", "Home", "End", "PgUp"};
const int kCells[] = {1, 3, 9, 25, 17, 11, 27, 19, 10, 26};  // a b c d e f g h i j
const char* kCellTexts[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
const char* kWords[][2] = {{"receive", "recieve"},
                           {"weird", "wierd"},
                           {"necessary", "neccessary"},
                           {"separate", "seperate"},
                           {"rhythm", "rythm"}};

// The items of a run: what is asked, how often it is missed (weak keys more), how long it takes.
struct Item {
  std::string text;
  int cell = 0;
  double missWeight = 1;
  int ms = 800;
};

std::vector<Item> itemsOf(int section) {
  std::vector<Item> items;
  if (section == 4) {
    for (int c = 0; c < 10; ++c)
      items.push_back({kCellTexts[c], kCells[c], c == 3 ? 4.0 : 1, 1300});
  } else if (section == 3) {
    for (const char* s : kShortcuts) items.push_back({s, 0, 1, 1400});
  } else {
    for (const char* k = kLetters; *k; ++k) {
      const char c = *k;
      // q and z are missed often and slow; p is slow.
      items.push_back({std::string(1, c), 0, c == 'q' || c == 'z' ? 6.0 : 1,
                       c == 'q' || c == 'z' || c == 'p' ? 1700 : 750});
    }
    if (section == 2)
      for (const char* s : {"!", "?", "@", "\xC2\xA3"}) items.push_back({s, 0, 2, 1200});
  }
  return items;
}

RunRecord makeRun(const Learner& l, std::mt19937& random, int day, int64_t at, int section,
                  int part, int seconds) {
  std::uniform_real_distribution<double> noise(-1.5, 1.5);
  const double weeks = (day - l.firstDay) / 7.0;
  RunRecord r;
  r.started = tavrin::isoUtc(at);
  r.section = section;
  r.part = part;
  r.runSeconds = seconds;
  const double slower = section == 2 ? 3 : section == 4 ? 5 : section == 3 ? 2 : 0;
  const double wpm = std::max(
      2.0, l.startWpm + l.gainPerWeek * weeks + noise(random) - slower - (part == 4 ? 2 : 0));
  r.wpm = int(wpm + 0.5);
  r.answered = int(wpm * 5 * seconds / 60);
  double accuracy = l.startAccuracy + 2.0 * std::min(weeks, 4.0) + noise(random);
  if (day >= l.fallFromDay) accuracy -= 0.75 * (day - l.fallFromDay);
  r.accuracy = std::clamp(int(accuracy + 0.5), 40, 100);
  r.right = r.answered * r.accuracy / 100;
  if (part == 4 && section == 1 && day % 2 == 0) r.list = "Year 7 words";

  // The answers spread over the items, the misses over the weak ones more.
  const std::vector<Item> items = itemsOf(section);
  std::vector<int> asked(items.size()), missed(items.size());
  for (int a = 0; a < r.answered; ++a) ++asked[random() % items.size()];
  double weights = 0;
  for (const Item& it : items) weights += it.missWeight;
  for (int m = 0; m < r.answered - r.right; ++m) {
    double pick = std::uniform_real_distribution<double>(0, weights)(random);
    size_t i = 0;
    while (i + 1 < items.size() && (pick -= items[i].missWeight) > 0) ++i;
    ++missed[i];
    asked[i] = std::max(asked[i], missed[i]);
  }
  r.keysCounted = true;
  for (size_t i = 0; i < items.size(); ++i) {
    if (asked[i] == 0) continue;
    const Item& it = items[i];
    const int ms = int(it.ms * (1.15 - 0.03 * std::min(weeks, 5.0)) + int(random() % 120));
    r.keys.push_back({it.text, it.cell, asked[i], missed[i], ms});
    if (missed[i] == 0) continue;
    Mistake mk;
    mk.expected = it.text;
    mk.expectedCell = it.cell;
    mk.count = missed[i];
    if (it.cell > 0) {
      mk.typed = kCellTexts[(i + 1) % 10];
    } else {
      const size_t next = (i + 1) % items.size();
      mk.typed = items[next].text;
    }
    r.mistakes.push_back(mk);
  }
  return r;
}

LearnerHistory makeLearner(const Learner& l) {
  LearnerHistory h;
  h.learner = l.name;
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(l.name)));
  for (int day = l.firstDay; day <= std::min(l.lastDay, kDays - 1); ++day) {
    const int weekday = day % 7;
    if (weekday >= 5 || (day != l.lastDay && day != l.firstDay && random() % 5 == 0)) continue;
    int64_t t = kStart + int64_t(day) * 86400000 + int64_t(random() % 8) * 1800000;
    const int section = l.shortcuts ? 3 : day % 3 == 2 ? 2 : day % 5 == 4 ? 4 : 1;
    std::vector<std::pair<int, int>> runs;  // part, seconds
    for (int part : {2, 3})
      for (int seconds : {60, 120, 180}) runs.emplace_back(part, seconds);
    // Fridays end with an exam and a remedial run (no exam in section 3).
    if (weekday == 4 && !l.shortcuts) runs.insert(runs.end(), {{4, 60}, {5, 60}});
    for (const auto& [part, seconds] : runs) {
      h.runs.push_back(makeRun(l, random, day, t, section, part, seconds));
      t += int64_t(seconds + 40) * 1000;
    }
    if (day % 4 == 1) {
      SpellingRecord s;
      s.started = tavrin::isoUtc(t);
      s.kind = 1 + day % 3;
      s.right = std::min(10, 5 + day / 7 + int(random() % 3));
      for (int w = 0; w < s.outOf - s.right; ++w)
        s.missed.push_back({kWords[(day + w) % 5][0], kWords[(day + w) % 5][1]});
      if (day % 8 == 1) s.list = "Science words";
      h.spellingTests.push_back(s);
    }
  }
  if (l.file == std::string("amira")) h.targets[1] = {20, 90, kTargetsSet, ""};
  if (l.file == std::string("priya")) h.targets[1] = {25, 95, kTargetsSet, ""};
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_class FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Learner& l : kLearners) {
    const LearnerHistory h = makeLearner(l);
    const std::string path = folder + "/" + l.file + ".sqlite3";
    tavrin::SqliteHistoryStore store(path, l.name);
    for (const auto& [section, target] : h.targets)
      if (!store.setTarget(section, target)) return 1;
    for (const RunRecord& r : h.runs)
      if (!store.keepRun(r)) return 1;
    for (const SpellingRecord& s : h.spellingTests)
      if (!store.keepSpellingTest(s)) return 1;
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
