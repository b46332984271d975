// Writes the histories of a small sample class through the real store: six weeks of runs in
// sections 1, 2 and 4 that grow faster and more accurate, with mistakes and spelling tests.
// Usage: sample_class FOLDER  (writes FOLDER/<learner>.sqlite3 and prints the paths)
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/result_history.h"
#include "platform/sqlite/sqlite_history.h"

namespace {

struct Learner {
  const char* file;
  const char* name;
  double startWpm;
  double gainPerWeek;
  int startAccuracy;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_class FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Learner learners[] = {{"amira", "Amira Haddad", 9, 2.5, 82},
                              {"tom", "Tom O'Neill", 14, 1.2, 88},
                              {"priya", "Priya Shah", 6, 3.0, 76}};
  const char* letters = "asdfghjkl;qwertyuiopzxcvbnm";
  const int cells[] = {1, 3, 9, 25, 17, 11, 27, 19, 10, 26};  // a b c d e f g h i j
  const char* cellTexts[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  const char* words[][2] = {{"receive", "recieve"},
                            {"weird", "wierd"},
                            {"necessary", "neccessary"},
                            {"separate", "seperate"},
                            {"rhythm", "rythm"}};
  // Monday 5 January 2026, 09:00 UTC.
  constexpr int64_t kStart = 1767603600000;
  for (const Learner& l : learners) {
    const std::string path = folder + "/" + l.file + ".sqlite3";
    tavrin::SqliteHistoryStore store(path, l.name);
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(l.name)));
    std::uniform_real_distribution<double> noise(-2.0, 2.0);
    for (int day = 0; day < 42; ++day) {
      if (day % 7 == 5 || day % 7 == 6 || random() % 4 == 0) continue;  // weekends, days off
      const double weeks = day / 7.0;
      int64_t t = kStart + int64_t(day) * 86400000 + int64_t(random() % 7) * 1800000;
      const int section = day % 3 == 2 ? 2 : day % 5 == 4 ? 4 : 1;
      for (int part : {2, 3}) {
        for (int seconds : {60, 120, 180}) {
          tavrin::RunRecord r;
          r.started = tavrin::isoUtc(t);
          r.section = section;
          r.part = part;
          r.runSeconds = seconds;
          const double wpm = std::max(2.0, l.startWpm + l.gainPerWeek * weeks + noise(random) -
                                               (section == 2   ? 3
                                                : section == 4 ? 5
                                                               : 0));
          r.wpm = int(wpm + 0.5);
          r.answered = int(wpm * 5 * seconds / 60);
          r.accuracy = std::min(100, int(l.startAccuracy + 2.2 * weeks + noise(random)));
          r.right = r.answered * r.accuracy / 100;
          const int misses = r.answered - r.right;
          for (int m = 0; m < misses && m < 6; ++m) {
            tavrin::Mistake mk;
            if (section == 4) {
              const int c = int(random() % 10);
              mk.expected = cellTexts[c];
              mk.expectedCell = cells[c];
              mk.typed = cellTexts[(c + 1) % 10];
            } else {
              // Every learner slips on the same few keys, each their own way.
              const int k = int(random() % (m < 3 ? 5 : 27));
              mk.expected = std::string(1, letters[k]);
              mk.typed = std::string(1, letters[(k + 1) % 27]);
            }
            mk.count = 1 + int(random() % 3);
            r.mistakes.push_back(mk);
          }
          if (!store.keepRun(r)) return 1;
          t += int64_t(seconds + 40) * 1000;
        }
      }
      if (day % 4 == 1) {
        tavrin::SpellingRecord s;
        s.started = tavrin::isoUtc(t);
        s.kind = 1 + day % 3;
        s.right = std::min(10, 5 + int(weeks) + int(random() % 3));
        for (int w = 0; w < s.outOf - s.right; ++w)
          s.missed.push_back({words[(day + w) % 5][0], words[(day + w) % 5][1]});
        if (!store.keepSpellingTest(s)) return 1;
      }
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
